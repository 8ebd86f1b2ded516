#include "rules/gametext.h"

#include <cstring>

#include "a_lib/a_util.h"
#include "newlib/CExecl.h"

char popup_message[kGameMessageSize];

namespace {

char game_texts[kGameTextSlots][kGameTextSize];

struct HintTable {
  const char* name;
  int size;  // bytes of a slot, the terminating zero included
  char slots[kHintSlots][64];
};
HintTable hints[kHintFiles] = {
    {"kfhint_base.txt", 64, {}},
    {"kfhint_key.txt", 16, {}},
    {"equiphint_base.txt", 64, {}},
    {"medichint_base.txt", 64, {}},
};

StatusRecord status_table[kMaxStatusRows];

void LoadHintFile(HintTable* hint) {
  for (auto& slot : hint->slots) slot[0] = 0;
  std::string path = MsgPath(hint->name);
  CExecl table;
  table.Open(path.c_str());
  // Line 0 is a header; the numbers count up from 0, and one smaller than the line before the
  // current one ends the list.
  for (int row = 1; table.SetRow(row); ++row) {
    int n = table.ReadInt(row);
    if (n < row - 1) break;
    if (n >= kHintSlots) {
      a_log("%s line %d: no hint slot %d", path.c_str(), row, n);
      continue;
    }
    CopyField(hint->slots[n], hint->size, table.ReadText(row));
  }
  table.Close();
}

}  // namespace

void load_game_texts() {
  for (auto& slot : game_texts) slot[0] = 0;
  std::string path = MsgPath("gamestr.ini");
  CExecl table;
  table.Open(path.c_str());
  // Line 0 is a header; a later line with the same number replaces the text.
  for (int row = 1; table.SetRow(row); ++row) {
    int n = table.ReadInt(row);
    if (n < 1 || n >= kGameTextSlots) {
      a_log("%s line %d: no text slot %d", path.c_str(), row, n);
      continue;
    }
    CopyField(game_texts[n], kGameTextSize, table.ReadText(row));
  }
  table.Close();
}

const char* game_text(int n) {
  return n >= 0 && n < kGameTextSlots ? game_texts[n] : "";
}

std::string game_message(int n) {
  char message[kGameMessageSize] = "";
  std::string path = MsgPath("gamemsg.ini");
  CExecl table;
  table.Open(path.c_str());
  // No header: every line from line 0 on is a message, and the last line with n wins. A line
  // whose first cell is not a number holds no message.
  for (int row = 0; table.SetRow(row); ++row) {
    int number;
    if (table.TryReadInt(row, &number) && number == n)
      CopyField(message, kGameMessageSize, table.ReadText(row));
  }
  table.Close();
  return message;
}

void load_game_message(int n) {
  CopyField(popup_message, kGameMessageSize, game_message(n).c_str());
}

void load_hint_texts() {
  for (auto& hint : hints) LoadHintFile(&hint);
}

const char* hint_text(HintFile file, int n) {
  if (file < 0 || file >= kHintFiles || n < 0 || n >= kHintSlots) return "";
  return hints[file].slots[n];
}

void load_status_table() {
  std::memset(status_table, 0, sizeof(status_table));
  std::string path = DataPath("statusdata.txt");
  CExecl table;
  table.Open(path.c_str());
  // Line 0 is a header; line k + 1 is record k. Missing lines read as zeros and empty names.
  int rows = Edition().status_rows < kMaxStatusRows ? Edition().status_rows : kMaxStatusRows;
  for (int k = 0; k < rows; ++k) {
    int row = k + 1;
    table.SetRow(row);
    table.ReadInt(row);
    CopyField(status_table[k].name, sizeof(status_table[k].name), table.ReadText(row));
    for (auto& value : status_table[k].values) value = table.ReadInt(row);
  }
  table.Close();
}

const StatusRecord& status_record(int k) {
  static const StatusRecord empty = {};
  return k >= 0 && k < Edition().status_rows && k < kMaxStatusRows ? status_table[k] : empty;
}

std::string chinese_numeral(int value) {
  // Game texts 71..80 are the digits 0..9, game text 81 the numeral ten.
  auto digit = [](int64_t d) { return std::string(game_text(71 + static_cast<int>(d))); };
  const std::string ten = game_text(81);
  int64_t v = value < 0 ? -static_cast<int64_t>(value) : value;
  if (v == 10) return "  " + ten;
  if (v < 10) return "  " + digit(v);
  int64_t tens = v / 10 % 10, units = v % 10;
  return (tens == 1 ? ten : digit(tens)) + (units == 0 ? ten : digit(units));
}
