// The loaders of table rows over arbitrary bytes. The first byte chooses the table, the rest
// is that table's file (read through the table reader as the game reads it, the other files
// of the loader missing); then the records the loader filled are checked: every text ends
// within its field, every index the game looks things up with is in range, and the counts
// stay within their arrays.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "battle/figures.h"
#include "battle/reach.h"
#include "battle/stage.h"
#include "campaign/gamestate.h"
#include "campaign/startmenu.h"
#include "campaign/world.h"
#include "common/fuzz_files.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/gametext.h"
#include "rules/items.h"
#include "rules/skills.h"
#include "scripts/keywords.h"
#include "scripts/sequences.h"

namespace {

// Takes the array by reference so that N is its real size; a plain pointer would lose it. The
// search stops at N bytes, so a field without a zero fails the check instead of being read past
// its end.
template <size_t N>
void Terminated(const char (&field)[N]) {
  fuzz::Check(std::memchr(field, 0, N) != nullptr);
}

// For texts that come as a pointer, where the caller must supply the field size. The pointer must
// not be null, and the length must be below the size to leave room for the ending zero.
void Text(const char* text, size_t size) {
  fuzz::Check(std::strlen(text) < size);
}

// Accepts -1 beside the real skill indices, so any other negative value fails.
void SkillList(const int32_t* list, int n) {
  for (int i = 0; i < n; ++i) fuzz::Check(list[i] >= -1 && list[i] < kSkillSlots);
}

// Both ends are included. Records not in use are skipped, so nothing is promised about their
// contents. Equipment must be -1 throughout, because the loaders checked here hand out no pieces.
void CheckRoster(int first, int last) {
  for (int c = first; c <= last; ++c) {
    const ManRecord& man = roster[c];
    if (!man.inUse) continue;
    Terminated(man.name);
    SkillList(man.skills, kManSkills);
    SkillList(man.battleSkills, kManBattleSkills);
    for (int32_t i : man.equip) fuzz::Check(i == -1);
  }
}

void CheckRosterTables() {
  characters.LoadRoster();
  CheckRoster(0, kRosterSlots - 1);
  // The comparison is byte for byte over the whole roster, so after loading the template must
  // match it in unused records too.
  fuzz::Check(std::memcmp(rosterTemplate, roster, sizeof roster) == 0);
}

void CheckSkillTables() {
  skills.LoadSkills();
  for (int k = 0; k < kSkillSlots; ++k) Terminated(SkillRecord(k).name);
}

// The count must respect both the edition's number of types and the array's size. Each record's
// typeNumber must equal its own index, so a row that is left out or out of order may not shift the
// numbering.
void CheckEquipment() {
  LoadEquipment();
  const int count = EquipmentTypeCount();
  fuzz::Check(count >= 0 && count <= Edition().equipment && count <= kMaxEquipment);
  for (int t = 0; t < count; ++t) {
    const EquipRecord& e = equipTypes[t];
    Terminated(e.name);
    fuzz::Check(e.typeNumber == t);
    fuzz::Check(e.type == -1 || SlotOfType(e.type) >= 0);
    fuzz::Check(e.owner >= -1 && e.owner < kRosterSlots);
  }
}

void CheckMedicines() {
  LoadMedicines();
  for (const MedicRecord& m : medicines) Terminated(m.name);
}

void CheckMaterials() {
  LoadMaterials();
  for (const MaterialRecord& m : materials) {
    Terminated(m.name);
    Terminated(m.description);
  }
}

void CheckRecipes() {
  const int count = LoadRecipes();
  fuzz::Check(count >= 0 && count <= kRecipes);
  for (const MakeBookRecord& r : recipes) {
    Terminated(r.name);
    for (int32_t m : r.ingredient) fuzz::Check(m >= -1 && m < kMaterials);
  }
}

void CheckMedicineMessages() {
  LoadMedicineMessages();
  // Asks for one number below the first message and one past the last; both must still give a
  // readable, ended text.
  for (int n = -1; n <= kMedicineMessages; ++n) Text(MedicineMessage(n), kMedicineMessageBytes);
}

// The results are dropped because the lookups themselves are the test: levels -1 and kMaxLevelRows
// lie just outside the rows and must not lead to a read outside the tables.
void CheckLevels() {
  LoadLevelTables();
  for (int level = -1; level <= kMaxLevelRows; ++level) {
    LevelConstantsOf(level);
    LevelSkillPoints(level);
  }
}

// Checks that the frame numbers computed from a figure's counts and directions stay below that
// figure's own total, for each action and weapon.
void CheckFigures() {
  LoadFigureTables();
  for (const FigureRecord& f : figures) {
    const int total = FigureFrameTotal(f);
    fuzz::Check(total >= 0);
    for (int a = 0; a < kFigureActions; ++a) {
      fuzz::Check(f.directions[a] >= 0 && f.directions[a] <= kFacings);
      for (int w = 0; w < kWeaponKinds; ++w) {
        fuzz::Check(f.frameCount[a][w] >= 0 && f.frameDelay[a][w] >= 0);
        // With no frames or no directions there is no picture to ask for, and a count of 0 would
        // make the last frame below -1.
        if (f.frameCount[a][w] == 0 || f.directions[a] == 0) continue;
        // All facings are asked for, even when the action has fewer directions than kFacings, so
        // FigureFrame must map the surplus ones to frames that exist. Only the first and last
        // frame are tried: a count of 5 gives 0 and 4, a count of 1 gives 0 twice.
        for (int facing = 0; facing < kFacings; ++facing)
          for (int frame : {0, f.frameCount[a][w] - 1}) {
            const int at = FigureFrame(f, a, w, facing, frame);
            fuzz::Check(at >= 0 && at < total);
          }
      }
    }
    for (int32_t t : f.takeoffFrames) fuzz::Check(t >= 0);
  }
}

// Covers the square of offsets from -kRangeSize to kRangeSize, both ends included. The level is
// not examined; only the lookup's bounds are tested.
void CheckRange() {
  LoadRangeTable();
  for (int dy = -kRangeSize; dy <= kRangeSize; ++dy)
    for (int dx = -kRangeSize; dx <= kRangeSize; ++dx) RangeLevel(dx, dy);
}

// Loads stage 0 with the real level growth as callback, so growth also runs on fuzzed levels. The
// AI records are checked for every stage slot, in use or not, unlike the roster records, so unused
// slots must hold valid values as well.
void CheckStage() {
  LoadStageCharacters(0, [](int c, int r) { attributes.GrowLevel(c, r); });
  CheckRoster(kFirstStageCharacter, kRosterSlots - 1);
  for (int c = kFirstStageCharacter; c < kRosterSlots; ++c) {
    const StageCharacterAI& ai = stageCharacterAI[c];
    fuzz::Check(ai.side >= 0 && ai.side <= 2);
    fuzz::Check(ai.weaponKind >= 0 && ai.weaponKind <= 2);
    fuzz::Check(ai.startPosition >= -1 && ai.startPosition < kEnemyPositions);
    for (int32_t p : ai.route) fuzz::Check(p >= -1 && p < kSpecPositions);
    for (const UnitBuffer& b : ai.buffers) fuzz::Check(b.code >= -1 && b.code < kBufferCodes);
  }
  const int level = AverageEnemyLevel(0);
  fuzz::Check(level >= 0);
}

// Checks all pages and lines, not just those below page_count, so the reader must leave the unused
// part of the structure with valid counts and ended texts.
void CheckPictureText() {
  for (int picture : {0, 1, 7}) {
    PictureText text;
    ReadPictureText("data\\end0.txt", picture, &text);
    fuzz::Check(text.page_count >= 0 && text.page_count <= kPictureTextPages);
    for (int page = 0; page < kPictureTextPages; ++page) {
      fuzz::Check(text.line_count[page] >= 0 && text.line_count[page] <= kPictureTextLines);
      for (const auto& line : text.lines[page]) Terminated(line);
    }
  }
}

void CheckGameTexts() {
  load_game_texts();
  for (int n = -1; n <= kGameTextSlots; ++n) Text(game_text(n), kGameTextSize);
}

// Takes each message both ways, as a returned string and through the shared popup_message buffer,
// with numbers that include a negative one and a large one.
void CheckGameMessages() {
  for (int n : {-1, 0, 1, 2, 50, 1000}) {
    fuzz::Check(game_message(n).size() < kGameMessageSize);
    load_game_message(n);
    Terminated(popup_message);
  }
}

// Goes through every hint file although only one holds fuzzed bytes; the others are missing and
// must still give ended texts. The key hints have a field of 16 bytes, the other files 64.
void CheckHints() {
  load_hint_texts();
  for (int file = 0; file < kHintFiles; ++file)
    for (int n = -1; n <= kHintSlots; ++n)
      Text(hint_text(static_cast<HintFile>(file), n), file == kKfHintKey ? 16 : 64);
}

void CheckStatus() {
  load_status_table();
  for (int k = -1; k <= kMaxStatusRows; ++k) Terminated(status_record(k).name);
}

void CheckTips() {
  TipList tips;
  read_tips(&tips);
  fuzz::Check(tips.count >= 0 && tips.count <= kTipCount);
  // Entries past the count are checked too, so they must also contain an ending zero.
  for (const auto& tip : tips.text) Terminated(tip);
}

// The world map's nodes: names within their field, and the searches over any roads end with a
// length within 0 .. "no way".
void CheckWorld() {
  load_map_nodes();
  for (const MapNode& n : mapNodes) Terminated(n.name);
  bool reachable[kCities];
  for (int node : {0, kStartCity, kMapNodes - 1}) reachable_from_node(node, reachable);
  // The targets include the last city and the last map node, so the distance search is tried
  // beyond the cities as well.
  for (int to : {0, kCities - 1, kMapNodes - 1}) {
    const int d = road_distance(kStartCity, to);
    fuzz::Check(d >= 0 && d <= kNoRoute);
  }
}

// The stage scripts' keyword list: at most 48 texts within their field, and a keyword with a
// text matches itself (the first position of an equal text).
void CheckKeywords() {
  LoadKeywords();
  fuzz::Check(KeywordCount() >= 0 && KeywordCount() <= kKeywords);
  for (int k = 0; k < kKeywords; ++k) {
    const char* text = KeywordText(k);
    Text(text, kKeywordBytes + 1);
    // An empty text marks a position without a keyword and need not match itself.
    if (!*text) continue;
    // If positions 2 and 5 hold the same text, asking with that of 5 may give 2, which is why the
    // texts are compared and not the positions.
    const int m = MatchKeyword(text);
    fuzz::Check(m >= 0 && m <= k && !std::strcmp(KeywordText(m), text));
  }
}

// The check takes no arguments: it calls the game's own loader, which finds the fuzzed bytes by
// their path. The path must therefore be exactly the one that loader opens.
struct Table {
  const char* path;  // where the fuzzed file goes
  void (*check)();
};

// The position in this list is what an input's first byte selects, so inserting, removing or
// reordering rows changes the table that stored inputs reach. Several rows share a check because
// one loader reads several files.
const Table kTables[] = {
    {"plusdata\\mandata.txt", CheckRosterTables},
    {"plusdata\\mankfdata.txt", CheckRosterTables},
    {"plusdata\\manbattledata.txt", CheckRosterTables},
    {"plusdata\\kfdata.txt", CheckSkillTables},
    {"plusdata\\exkfdata.txt", CheckSkillTables},
    {"plusdata\\kfdata-enemy.txt", CheckSkillTables},
    {"plusdata\\exkfdata-enemy.txt", CheckSkillTables},
    {"plusdata\\kfbookdata.txt", [] { skills.LoadSkillBooks(); }},
    {"plusdata\\equipdata.txt", CheckEquipment},
    {"plusdata\\medicdata.txt", CheckMedicines},
    {"plusdata\\materialdata.txt", CheckMaterials},
    {"plusdata\\makebookdata.txt", CheckRecipes},
    {"plusmsg\\eatmedic.msg", CheckMedicineMessages},
    {"plusdata\\exptable.txt", CheckLevels},
    {"plusdata\\newenemyexptable.txt", CheckLevels},
    {"plusdata\\kftable.txt", CheckLevels},
    {"plusdata\\manattiup.txt", CheckLevels},
    {"plusdata\\manattiupplus.txt", CheckLevels},
    {"man\\picdata.txt", CheckFigures},
    {"plusdata\\manheight.txt", CheckFigures},
    {"plusdata\\range.txt", CheckRange},
    {"stage\\000\\mandata000.txt", CheckStage},
    {"stage\\000\\mankfdata000.txt", CheckStage},
    {"stage\\000\\manexp000.txt", CheckStage},
    {"stage\\000\\mandataAI000.txt", CheckStage},
    {"stage\\000\\manbuffer000.txt", CheckStage},
    {"plusdata\\enemydata.txt", CheckStage},
    {"plusdata\\enemykfdata.txt", CheckStage},
    {"data\\end0.txt", CheckPictureText},
    {"plusmsg\\gamestr.ini", CheckGameTexts},
    {"plusmsg\\gamemsg.ini", CheckGameMessages},
    {"plusmsg\\kfhint_base.txt", CheckHints},
    {"plusmsg\\kfhint_key.txt", CheckHints},
    {"plusmsg\\equiphint_base.txt", CheckHints},
    {"plusmsg\\medichint_base.txt", CheckHints},
    {"plusdata\\statusdata.txt", CheckStatus},
    {"plusdata\\tips.txt", CheckTips},
    {"plusdata\\nodedata.txt", CheckWorld},
    {"plusdata\\nodedistance.txt", CheckWorld},
    {"plusdata\\fskeyword.txt", CheckKeywords},
};
constexpr int kTableCount = sizeof kTables / sizeof kTables[0];

// The stage tables that name templates and skills, read with the fuzzed one: a stage
// character made from template 1, and one of its own.
void WriteStageCompanions() {
  const std::string stage = "t\r\nt\r\n200\t1\t1\tx\t0\t0\t0\t0\t0\t0\t4\t0\t7\r\n201\t0\t0\tm\r\n";
  const std::string ai = "t\r\n200\tn\t2\t0\t0\t1\t30\t1\t1\r\n201\tn\t1\t-1\t0\t0\t0\t1\t2\r\n";
  const std::string enemy = "t\r\nt\r\n1\te\t3\r\n";
  const std::string kf = "t\r\nt\r\n1\t4\t5\r\n201\t6\r\n";
  fuzz::WriteGameFile("stage\\000\\mandata000.txt", stage.data(), stage.size());
  fuzz::WriteGameFile("stage\\000\\mandataAI000.txt", ai.data(), ai.size());
  // The same text serves as the skill file of the stage and of the templates: its rows are
  // numbered 1, like the template, and 201, like the character that has its own record.
  fuzz::WriteGameFile("stage\\000\\mankfdata000.txt", kf.data(), kf.size());
  fuzz::WriteGameFile("plusdata\\enemydata.txt", enemy.data(), enemy.size());
  fuzz::WriteGameFile("plusdata\\enemykfdata.txt", kf.data(), kf.size());
}

// One of these may already have been removed as the fuzzed file; the failed removal is harmless
// and its result is ignored.
void RemoveStageCompanions() {
  for (const char* path :
       {"stage\\000\\mandata000.txt", "stage\\000\\mandataAI000.txt",
        "stage\\000\\mankfdata000.txt", "plusdata\\enemydata.txt", "plusdata\\enemykfdata.txt"})
    std::remove(HostPath(path).c_str());
}

}  // namespace

// Writes the chosen table, runs its check and then deletes the files, so that the next input again
// finds the loader's other files missing. The folder change and the allocation happen once, before
// any loader runs; the tables themselves live on between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz::Check(chdir(fuzz::Folder().c_str()) == 0);
    allocate_tables();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  // The remainder keeps any byte in range: with 40 rows, 45 selects row 5, the enemies' kfdata.
  const Table& table = kTables[data[0] % kTableCount];
  // Stage rows are recognised by their check function, so a new row that uses CheckStage gets the
  // companion files without further changes.
  const bool stage = table.check == CheckStage;
  if (stage) WriteStageCompanions();
  fuzz::WriteGameFile(table.path, data + 1, size - 1);
  table.check();
  std::remove(HostPath(table.path).c_str());
  if (stage) RemoveStageCompanions();
  // Keeps lines logged for one input from piling up over the many runs of a process.
  std::remove("log.txt");
  return 0;
}
