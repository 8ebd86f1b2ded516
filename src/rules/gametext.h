// The game's text files: the numbered game texts and game messages, the hint texts of the item
// and skill panels, the status table, and the Chinese numerals of the years.
//
// The files are tables in Big5 under the edition's message folder ("plusmsg\", the status table
// under "plusdata\"). A missing file leaves its texts empty; a line whose number has no slot is
// left out with a log line; texts longer than their slot are cut at a character boundary.
#pragma once

#include <cstdint>
#include <string>

#include "newlib/edition.h"

// Game texts "gamestr.ini": slots 1..127 of at most 63 bytes.
constexpr int kGameTextSlots = 128;
constexpr int kGameTextSize = 64;
// Game messages "gamemsg.ini": at most 127 bytes.
constexpr int kGameMessageSize = 128;

// Empties every slot and reads "gamestr.ini"; at start-up.
void load_game_texts();
// The text of slot n; "" for an empty slot or a number without a slot.
const char* game_text(int n);

// The message text of the popup windows: load_game_message puts message n there.
extern char popup_message[kGameMessageSize];
void load_game_message(int n);
// A copy of message n ("" when no line holds it). The file is read anew at each look-up and the
// last line with the number wins.
std::string game_message(int n);

// The hint files of the panels.
enum HintFile {
  kKfHintBase,     // "kfhint_base.txt": base sentences of the skill panels, 63 bytes
  kKfHintKey,      // "kfhint_key.txt": key words of the skill panels, 15 bytes
  kEquipHintBase,  // "equiphint_base.txt": base sentences of the equipment panels, 63 bytes
  kMedicHintBase,  // "medichint_base.txt": base sentences of the medicine panels, 63 bytes
  kHintFiles
};
constexpr int kHintSlots = 256;  // slots per hint file
// Empties and reads the four hint files; part of loading the game data.
void load_hint_texts();
// The text of slot n of a hint file; "" for an empty slot or a number without a slot.
const char* hint_text(HintFile file, int n);

// The status table "statusdata.txt": record k is status effect (buffer code) k.
struct StatusRecord {
  char name[20];      // at most 19 bytes
  int32_t values[5];  // columns 2..6: worth, hate value, end effect, class, unused
};
// Empties the table and reads its rows (the edition's status rows); part of loading the game
// data.
void load_status_table();
// Record k; an empty record for a code outside the edition's status rows.
const StatusRecord& status_record(int k);

// The value written with the Chinese numerals of the game texts 71..81, as years are written.
std::string chinese_numeral(int value);
