// The keyword list and the stage scripts of a game folder: every row's word known, blocks
// closed and unique, every talk scene, command block, condition and event picture a script
// names present, characters, skills, items and positions that exist, at most six joins a
// stage, and a warning for a section that cannot be fought.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "a_lib/a_file.h"
#include "a_lib/a_pic.h"
#include "battle/stage.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/character.h"
#include "rules/items.h"
#include "rules/skills.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"

namespace jwtool {
namespace {

namespace fs = std::filesystem;

constexpr int kBannerBytes = 63;     // EXEC_MSG, one line of the banner
constexpr int kTalkLineBytes = 95;   // a line of a talk scene
constexpr int kExpressions = 6;      // portrait expressions 0..5
constexpr int kPositionGrid = 4096;  // positions are read on a grid that keeps them all

// Keyword positions that have a role in the scripts.
bool HasRole(int n) {
  // The positions left out are 0, 4, 5, 11, 29, 33 and everything from 46 on. CheckKeywordList
  // uses this to decide whether a short list matters: with 46 keywords, positions 46 and 47 are
  // absent and nothing is reported, while with 45 keywords position 45 is.
  return (n >= 1 && n <= 3) || (n >= 6 && n <= 10) || (n >= 12 && n <= 28) ||
         (n >= 30 && n <= 32) || (n >= 34 && n <= 45);
}

// Whether a text is one of the words the program spells itself.
bool FixedWord(const char* text) {
  // The bare prefix test also catches a word such as CONDITION_99, whose number ConditionNumber
  // may turn down. A list keyword equal to one of these words would be ambiguous: CheckRowWords
  // asks for the list keyword first and would then skip its tests for conditions and commands.
  if (ConditionNumber(text) >= 0 || !std::strncmp(text, "CONDITION_", 10)) return true;
  if (CommandBlockStart(text) >= 0 || CommandBlockEnd(text) >= 0 || TalkBlockStart(text) >= 0 ||
      TalkBlockEnd(text) >= 0 || MatchCommandWord(text) != kCmdNone)
    return true;
  for (int i = 0; i < kConditionTypes; ++i)
    if (!std::strcmp(text, ConditionTypeName(i))) return true;
  for (int i = 0; i < kConditionKinds; ++i)
    if (!std::strcmp(text, ConditionKindName(i))) return true;
  for (int i = 0; i < kConditionOperators; ++i)
    if (!std::strcmp(text, ConditionOperatorName(i))) return true;
  return false;
}

// The skill numbers that have a row in the two skill tables.
std::set<int> SkillNumbers(const GameFolder& folder) {
  std::set<int> skills;
  for (const char* name : {"kfdata.txt", "kfdata-enemy.txt"}) {
    CExecl t;
    t.Open(folder.Path(DataPath(name)).c_str());
    // Rows 0 and 1 are titles. A row of a single cell is no record, so its number does not count
    // as a skill. CExecl takes the column before the row, while the report functions take the row
    // first.
    for (int row = 2; row < t.RowCount(); ++row)
      if (t.CellCount(row) > 1) skills.insert(t.CellInt(0, row));
  }
  return skills;
}

// One past the highest item id of a kind, as ids count from 0. An unknown kind gives 0, so that no
// id would fit it; Item turns such a kind down before it asks.
int ItemLimit(int kind) {
  switch (kind) {
    case 0:
      return kMedicines;
    case 1:
      return kMaxEquipment;
    case 2:
      return kMaterials;
    case 3:
      return kSkillBooks;
    case 4:
      return kRecipes;
    default:
      return 0;
  }
}

// The check of one stage's script. Run reads the facts of the stage first, then goes over the rows
// in several passes that share what earlier passes collected: the stage's characters and
// positions, the conditions its sections define and the number of joins. These collections are not
// cleared, so an object serves for one Run. The folder, the skill set, the text list and the
// report belong to the caller and must outlive the object.
class ScriptCheck {
 public:
  ScriptCheck(const GameFolder& folder, int stage, const std::set<int>& skills,
              std::vector<DrawnText>* texts, CheckReport* report)
      : folder_(folder),
        stage_(stage),
        path_(ScriptPath(stage)),
        skills_(skills),
        texts_(texts),
        report_(report) {}

  void Run() {
    file_.Open(folder_.Path(path_).c_str());
    ReadStageFacts();
    CheckRowWords();
    CheckBlocks(file_.CommandBlocks(), "command block");
    CheckBlocks(file_.TalkBlocks(), "talk scene");
    CheckHeader();
    // The sections come before the command blocks because CheckSection fills definedConditions_,
    // against which CheckCommand tests the enable and disable commands. In the other order each of
    // those commands would be reported.
    for (int n = 0; n < static_cast<int>(file_.Sections().size()); ++n) CheckSection(n);
    for (const ScriptBlock& b : file_.CommandBlocks())
      for (int r = b.start + 1; r < b.end; ++r) CheckCommand(r);
    for (const ScriptBlock& b : file_.TalkBlocks())
      for (int r = b.start + 1; r < b.end; ++r) CheckTalkRow(r);
    // joins_ counts rows over all sections together, so the limit is tested after the last
    // section.
    if (joins_ > kJoinedCharacters)
      report_->Add(path_, std::to_string(joins_) + " joins, more than the six of a battle");
  }

 private:
  void Add(int row, int column, const std::string& what) { report_->Add(path_, row, column, what); }

  void ReadStageFacts() {
    const std::string man = StageFile(stage_, "mandata", ".txt");
    CExecl t;
    if (Readable(folder_, man)) t.Open(folder_.Path(man).c_str());
    for (int row = 2; row < t.RowCount(); ++row) {
      const int c = t.CellInt(0, row);
      // Numbers outside the stage's own range are dropped here, so a row with such a number does
      // not make the character known to Character.
      if (c >= kFirstStageCharacter && c < kRosterSlots) stageCharacters_.insert(c);
    }
    const std::string pos = StageFile(stage_, "stage", ".pos");
    if (Readable(folder_, pos))
      ReadPositions(folder_.Path(pos).c_str(), kPositionGrid, kPositionGrid, &positions_);
    else
      ReadPositions("", kPositionGrid, kPositionGrid, &positions_);
  }

  // Accepts a character of the character table in either case, and one of the stage's own
  // characters unless `joins` is set. Joining rows and the header's required characters set it,
  // since a stage's own characters exist for that stage alone.
  void Character(int row, int column, int c, bool joins = false) {
    if (c >= 0 && c < Edition().characters) return;
    if (!joins && stageCharacters_.count(c)) return;
    Add(row, column,
        "character " + std::to_string(c) +
            (joins ? " cannot join: only characters of the character table join"
                   : " is neither of the character table nor of the stage's characters"));
  }
  void EnemyPosition(int row, int column, int p) {
    // The range test has to come first: p is taken from the script as it stands and is the index
    // into the array.
    if (p < 0 || p >= kEnemyPositions || positions_.enemy[p] < 0)
      Add(row, column, "EnemyPos" + std::to_string(p) + " is not in the stage's positions");
  }
  void SpecialPosition(int row, int column, int p) {
    if (p < 0 || p >= kSpecPositions || positions_.spec[p] < 0)
      Add(row, column, "SpecPos" + std::to_string(p) + " is not in the stage's positions");
  }
  void Skill(int row, int column, int k) {
    if (!skills_.count(k)) Add(row, column, "skill " + std::to_string(k) + " has no record");
  }
  // Kind, id and count stand in three neighbouring cells from `column` on. A wrong kind leaves out
  // the id test, which has no limit to compare with, but the count is tested in either case.
  void Item(int row, int column, int kind, int id, int count) {
    if (kind < 0 || kind > 4)
      Add(row, column, "the item kind is 0 to 4");
    else if (id < 0 || id >= ItemLimit(kind))
      Add(row, column + 1,
          "item " + std::to_string(id) + " of kind " + std::to_string(kind) + " does not exist");
    if (count < 1) Add(row, column + 2, "an item count is 1 or more");
  }
  void Talk(int row, int column, int t) {
    if (!file_.TalkBlock(t)) Add(row, column, "talk scene " + std::to_string(t) + " is missing");
  }
  // The picture and the sound share one number: event 5 needs frame 5 of the set and
  // snd\event05.wav. If the picture is missing the sound is not looked at, so one wrong number
  // gives one report.
  void EventPicture(int row, int column, int e) {
    const std::string set = Edition().plus ? "eventpic\\plus_event" : "eventpic\\event";
    a_frame frame;
    if (e < 0 || !LoadFrame(&frame, folder_.Path(set).c_str(), e)) {
      Add(row, column, "event picture " + std::to_string(e) + " is not a frame of " + set);
      return;
    }
    // LoadFrame is called just to see whether the frame loads; what it loaded is released here,
    // and the failing branch above has nothing to release.
    FreeFrame(&frame);
    char sound[32];
    std::snprintf(sound, sizeof sound, "snd\\event%.2d.wav", e);
    // A folder built without sounds (mkdata --no-audio) has no snd\ at all.
    std::error_code ec;
    if (fs::is_directory(folder_.Path("snd"), ec) && !Readable(folder_, sound))
      Add(row, column, std::string(sound) + " is missing");
  }
  // Requires `wanted` numbers after the keyword.
  bool Needs(int row, const ScriptNumbers& n, int wanted) {
    if (n.count >= wanted) return true;
    Add(row, 1 + n.count, "the row needs " + std::to_string(wanted) + " numbers");
    return false;
  }

  // Where each row stands, for the words allowed there.
  void CheckRowWords() {
    // The blocks are marked before the sections, and a section marks just rows that are still 0. A
    // command or talk block that lies inside a section therefore keeps its own kind. The
    // conditions part runs from its keyword to the end of the section.
    std::vector<int> where(file_.RowCount(), 0);  // 1 command block, 2 talk block, 3 conditions
    for (const ScriptBlock& b : file_.CommandBlocks())
      for (int r = b.start + 1; r < b.end; ++r) where[r] = 1;
    for (const ScriptBlock& b : file_.TalkBlocks())
      for (int r = b.start + 1; r < b.end; ++r) where[r] = 2;
    for (const ScriptSection& s : file_.Sections()) {
      bool listed = false;
      for (int r = s.start + 1; r < s.end; ++r) {
        if (file_.Keyword(r) == kKwConditions) listed = true;
        if (listed && !where[r]) where[r] = 3;
      }
    }
    for (int r = 0; r < file_.RowCount(); ++r) {
      const char* cell = file_.Cell(0, r);
      // A word of the keyword list passes wherever it stands; this pass tests the place of
      // conditions and commands alone.
      if (!*cell || file_.Keyword(r) >= 0) continue;
      if (ConditionNumber(cell) >= 0) {
        if (where[r] != 3) Add(r, 0, "a condition outside the conditions part of a section");
      } else if (!std::strncmp(cell, "CONDITION_", 10)) {
        Add(r, 0, "conditions are numbered 0 to 31");
      } else if (MatchCommandWord(cell) != kCmdNone) {
        if (where[r] != 1) Add(r, 0, "a command outside a command block");
      } else if (CommandBlockStart(cell) < 0 && CommandBlockEnd(cell) < 0 &&
                 TalkBlockStart(cell) < 0 && TalkBlockEnd(cell) < 0) {
        Add(r, 0, "unknown keyword " + Quoted(cell));
      }
    }
  }

  // Called once for each kind of block, with a fresh set, so command block 3 and talk scene 3 do
  // not clash. Of several blocks with one number, the first is accepted and each later one is
  // reported at its start row.
  void CheckBlocks(const std::vector<ScriptBlock>& blocks, const char* what) {
    std::set<int> seen;
    for (const ScriptBlock& b : blocks) {
      const std::string name = std::string(what) + " " + std::to_string(b.number);
      if (!b.closed) Add(b.start, 0, name + " is not closed");
      if (!seen.insert(b.number).second) Add(b.start, 0, name + " is there twice");
    }
  }

  void CheckHeader() {
    const int rows = file_.HeaderEnd();
    if (rows >= file_.RowCount()) report_->Add(path_, "the header has no end row");
    for (int r = 0; r < rows; ++r) {
      const ScriptNumbers n = file_.Numbers(r);
      switch (file_.Keyword(r)) {
        case kKwDescription:
          TextCell(path_, file_.Table(), r, 1, 255, texts_, report_);
          break;
        case kKwTitle:
          TextCell(path_, file_.Table(), r, 1, 31, texts_, report_);
          break;
        case kKwVictoryText:
        case kKwDefeatText:
          TextCell(path_, file_.Table(), r, 1, 127, texts_, report_);
          break;
        case kKwRequired:
          if (Needs(r, n, 1) && n.value[0] < 0) Add(r, 1, "the required number is 0 or more");
          break;
        case kKwRequiredCharacters:
          // Negative entries are passed over. The others must be of the character table, as for a
          // joining character.
          for (int i = 0; i < n.count; ++i)
            if (n.value[i] >= 0) Character(r, 1 + i, n.value[i], true);
          break;
        // The treasure boxes (keywords 20 and 21) are the treasure check's.
        case kKwGridName: {
          const std::string grid = std::string("stage\\") + file_.Cell(1, r) + ".grid";
          if (!Readable(folder_, grid)) Add(r, 1, grid + " is missing");
          break;
        }
        default:
          break;
      }
    }
  }

  void CheckSection(int section) {
    // The reference points into file_, which must not be opened again while the section is
    // checked.
    const ScriptSection& s = file_.Sections()[section];
    if (s.end >= file_.RowCount()) Add(s.start, 0, "the section is not closed");
    // A negative start means that the section has no such block, which is no error. The keyword at
    // the end row tells a closing row from a block that ended for another reason.
    if (s.victoryStart >= 0 && file_.Keyword(s.victoryEnd) != kKwVictoryEnd)
      Add(s.victoryStart, 0, "the victory block is not closed");
    if (s.defeatStart >= 0 && file_.Keyword(s.defeatEnd) != kKwDefeatEnd)
      Add(s.defeatStart, 0, "the defeat block is not closed");

    // Defined conditions and defeat conditions count as signs of a fight, victory conditions are
    // counted apart. A section with neither, such as one of talk alone, draws no warning below.
    int victories = 0, fights = 0;
    ScriptCondition conditions[kScriptConditions];
    ReadSectionConditions(file_, section, conditions);
    // The entries that the reader filled differ from block -1 and no type. Their numbers go into
    // one set for the whole script, so a command may enable a condition that another section
    // defines.
    for (int i = 0; i < kScriptConditions; ++i)
      if (conditions[i].block != -1 || conditions[i].type != kCondNone) {
        definedConditions_.insert(i);
        ++fights;
      }
    for (int r = s.start + 1; r < s.end; ++r) {
      // The start and end rows themselves are outside the block. The order of the branches below
      // matters: outcome and condition rows are recognised wherever they stand in the section, and
      // what remains inside the victory block goes to CheckVictoryRow.
      const bool in_victory = s.victoryStart >= 0 && r > s.victoryStart && r < s.victoryEnd;
      const bool in_defeat = s.defeatStart >= 0 && r > s.defeatStart && r < s.defeatEnd;
      const ScriptNumbers n = file_.Numbers(r);
      const int* v = n.value;
      const int keyword = file_.Keyword(r);
      if (keyword == kKwVictoryCondition || keyword == kKwDefeatCondition) {
        CheckOutcome(r, n, keyword == kKwDefeatCondition);
        if (keyword == kKwVictoryCondition)
          ++victories;
        else
          ++fights;
      } else if (ConditionNumber(file_.Cell(0, r)) >= 0) {
        // The values come from the parsed entry of that number and the row serves to place the
        // report. If a number is given twice, both rows are tested against the same entry.
        CheckCondition(r, conditions[ConditionNumber(file_.Cell(0, r))]);
      } else if (in_victory) {
        CheckVictoryRow(r, keyword, n);
      } else if (keyword == kKwTalk) {  // an opening entry, or a row of the defeat block
        if (Needs(r, n, 1)) Talk(r, 1, v[0]);
      } else if (!in_defeat && keyword == kKwEventPicture) {
        if (Needs(r, n, 1)) EventPicture(r, 1, v[0]);
      } else if (!in_defeat && keyword == kKwLearn && Needs(r, n, 2)) {
        Character(r, 1, v[0]);
        Skill(r, 2, v[1]);
      }
    }
    if (fights && !victories)
      report_->Warn(path_, s.start, 0,
                    "section " + std::to_string(section) +
                        " fights without a victory condition: it is won at once");
  }

  // Cell 1 holds the kind and decides the rest. A reach row needs four numbers: a character or -1,
  // then two SpecPos numbers. A turn row needs nothing beyond its two numbers.
  void CheckOutcome(int row, const ScriptNumbers& n, bool defeat) {
    if (!Needs(row, n, 2)) return;
    const int* v = n.value;
    if (v[0] < kOutcomeTurn || v[0] > kOutcomeReach) return Add(row, 1, "the kind is 0, 1 or 2");
    if (v[0] == kOutcomeReach) {
      if (!Needs(row, n, 4)) return;
      if (v[1] != -1) Character(row, 2, v[1]);
      SpecialPosition(row, 3, v[2]);
      SpecialPosition(row, 4, v[3]);
    } else if (v[0] == kOutcomeDefeat) {
      // The list of characters ends at -1. For the numbers kind, 5, 7, -1, 9 a defeat row has 5
      // and 7 checked, a victory row just 5.
      for (int i = 1; i < n.count && v[i] != -1 && (i == 1 || defeat); ++i)
        Character(row, 1 + i, v[i]);
    }
  }

  void CheckCondition(int row, const ScriptCondition& c) {
    // Without a type the meaning of the later cells is unknown, so nothing more of the row is
    // tested.
    if (c.type == kCondNone) return Add(row, 2, "unknown condition type");
    if (!file_.CommandBlock(c.block))
      Add(row, 1, "command block " + std::to_string(c.block) + " is missing");
    if (c.type == kCondHp || c.type == kCondTurn) {
      // An HP row has a character in cell 3, which moves its kind and operator to cells 4 and 5; a
      // turn row names no character and has them in cells 3 and 4.
      if (c.kind < 0)
        Add(row, c.type == kCondHp ? 4 : 3, "the kind is PERCENT, REMAINDER or VALUE");
      if (c.op < 0) Add(row, c.type == kCondHp ? 5 : 4, "the operator is >, < or =");
      // value1 is the divisor and value2 the remainder: 5 and 0 pass, 0 and 0 are reported.
      if (c.kind == kKindRemainder && (c.value1 <= 0 || c.value2 < 0))
        Add(row, 0, "a remainder needs a divisor above 0 and the remainder after it");
    }
    if (c.type == kCondPass) {
      if (c.ids[0] != -1) Character(row, 3, c.ids[0]);
      SpecialPosition(row, 4, c.value1);
      SpecialPosition(row, 5, c.value2);
    } else if (c.type != kCondTurn) {
      // The ids end at the first -1 or when the array is full. The branch covers every known type
      // but pass and turn, HP among them.
      for (int i = 0; i < kConditionIds && c.ids[i] != -1; ++i) Character(row, 3 + i, c.ids[i]);
    }
  }

  // Rows of the victory block. A joining row adds to joins_ after its Needs test, so a row with
  // too few numbers is not counted.
  void CheckVictoryRow(int r, int keyword, const ScriptNumbers& n) {
    const int* v = n.value;
    switch (keyword) {
      case kKwJoin:
        if (!Needs(r, n, 1)) break;
        Character(r, 1, v[0], true);
        ++joins_;
        break;
      case kKwItem:
        if (Needs(r, n, 3)) Item(r, 1, v[0], v[1], v[2]);
        break;
      case kKwRandomLoot:
        Needs(r, n, 2);
        break;
      case kKwCityOpens:
        if (Needs(r, n, 1) && (v[0] < 0 || v[0] >= kScriptCities)) Add(r, 1, "a city is 0 to 27");
        break;
      case kKwLearn:
        if (!Needs(r, n, 2)) break;
        Character(r, 1, v[0]);
        Skill(r, 2, v[1]);
        break;
      case kKwOnceItem:
        if (!Needs(r, n, 4)) break;
        if (v[0] < 0 || v[0] >= kOnceFlags) Add(r, 1, "an event flag is 0 to 4095");
        // The event flag takes cell 1, so kind, id and count start at cell 2, one further than in
        // a plain item row.
        Item(r, 2, v[1], v[2], v[3]);
        break;
      case kKwEventPicture:
        if (Needs(r, n, 1)) EventPicture(r, 1, v[0]);
        break;
      case kKwRandomRecruit:
        if (!Needs(r, n, 3)) break;
        // The character is the middle number of each triple. With 7 numbers the loop takes t = 0
        // and t = 3, checks v[1] at column 2 and v[4] at column 5, and the leftover number is
        // reported at column 8. The whole row counts as one join, however many triples it has.
        for (int t = 0; t + 2 < n.count; t += 3) Character(r, 2 + t, v[t + 1], true);
        if (n.count % 3) Add(r, 1 + n.count, "an incomplete triple is ignored");
        ++joins_;
        break;
      case kKwUnlock:
        if (Needs(r, n, 1) && (v[0] < 0 || v[0] >= kUnlockFlags)) Add(r, 1, "an unlock is 0 to 15");
        break;
      case kKwUnlockedJoin:
        if (!Needs(r, n, 3)) break;
        if (v[0] < 0 || v[0] >= kUnlockFlags) Add(r, 1, "an unlock is 0 to 15");
        Character(r, 2, v[1], true);
        ++joins_;
        break;
      case kKwTalk:
        if (Needs(r, n, 1)) Talk(r, 1, v[0]);
        break;
      default:
        break;
    }
  }

  // Rows whose first cell is no command fall through to the default; words that are unknown
  // altogether have been reported by CheckRowWords.
  void CheckCommand(int r) {
    const int command = MatchCommandWord(file_.Cell(0, r));
    const ScriptNumbers n = file_.Numbers(r);
    const int* v = n.value;
    switch (command) {
      case kCmdExecMsg:
        TextCell(path_, file_.Table(), r, 1, kBannerBytes, texts_, report_);
        break;
      case kCmdManEnable:
      case kCmdManOff:
        if (Needs(r, n, 1))
          for (int i = 0; i < n.count; ++i) Character(r, 1 + i, v[i]);
        break;
      case kCmdManOn:
        if (!Needs(r, n, 2)) break;
        Character(r, 1, v[0]);
        EnemyPosition(r, 2, v[1]);
        break;
      case kCmdManWarp:
        if (!Needs(r, n, 2)) break;
        // -1 is accepted in place of a character here, while the position must exist in either
        // case.
        if (v[0] != -1) Character(r, 1, v[0]);
        SpecialPosition(r, 2, v[1]);
        break;
      case kCmdManData:
        if (!Needs(r, n, 2)) break;
        Character(r, 1, v[0]);
        Character(r, 2, v[1]);
        break;
      case kCmdEventEnable:
      case kCmdEventDisable:
        // Relies on definedConditions_ being complete, that is, on all sections having been
        // checked before.
        if (Needs(r, n, 1) && !definedConditions_.count(v[0]))
          Add(r, 1, "condition " + std::to_string(v[0]) + " is in no section");
        break;
      case kCmdTalkEvent:
        if (Needs(r, n, 1)) Talk(r, 1, v[0]);
        break;
      case kCmdHateClear:
        if (Needs(r, n, 1)) Character(r, 1, v[0]);
        break;
      default:
        break;
    }
  }

  // Talk rows are read cell by cell and not through Numbers, since a talk line carries its text in
  // cell 5 behind the numbers.
  void CheckTalkRow(int r) {
    const CExecl& t = file_.Table();
    switch (file_.Keyword(r)) {
      case kKwTalkLine: {
        Character(r, 1, t.CellInt(1, r));
        const int expression = t.CellInt(2, r), side = t.CellInt(3, r);
        if (expression < 0 || expression >= kExpressions) Add(r, 2, "an expression is 0 to 5");
        if (side != 0 && side != 1) Add(r, 3, "a side is 0 or 1");
        TextCell(path_, t, r, 5, kTalkLineBytes, texts_, report_);
        break;
      }
      case kKwTalkClear:
        if (t.CellInt(1, r) != 0 && t.CellInt(1, r) != 1) Add(r, 1, "a side is 0 or 1");
        break;
      case kKwTalkBackground:
        // Just the lower bound is tested here. CheckPortraits compares the number with the frames
        // of the background set, and also looks for the speaker's portrait.
        if (t.CellInt(1, r) < -1) Add(r, 1, "a background is -1 or a frame");
        break;
      default:
        break;
    }
  }

  const GameFolder& folder_;
  int stage_;
  std::string path_;
  const std::set<int>& skills_;
  std::vector<DrawnText>* texts_;
  CheckReport* report_;
  ScriptFile file_;
  // Empty when the stage's mandata table cannot be read; then just characters of the character
  // table pass.
  std::set<int> stageCharacters_;
  StagePositions positions_{};
  std::set<int> definedConditions_;
  int joins_ = 0;
};

void CheckKeywordList(const GameFolder& folder, CheckReport* report) {
  const std::string path = DataPath("fskeyword.txt");
  CExecl t;
  if (!OpenTable(folder, path, &t, report)) return;
  std::set<std::string> seen;
  // The position of the next keyword. Rows without text are skipped and take no position, so n can
  // be smaller than the row number.
  int n = 0;
  for (int row = 0; row < t.RowCount(); ++row) {
    const char* text = t.CellText(1, row);
    if (!*text) continue;
    if (n >= kKeywords) {
      report->Add(path, row, 1, "past the 48 keywords of the list");
      // n stays at 48 here, so the search for absent positions below finds nothing to report.
      break;
    }
    if (std::strlen(text) > kKeywordBytes)
      report->Add(path, row, 1, "a keyword is at most 31 bytes");
    if (!seen.insert(text).second) report->Add(path, row, 1, "the keyword is there twice");
    if (FixedWord(text)) report->Add(path, row, 1, "the keyword is a word of the program");
    ++n;
  }
  // Reports the first absent position that has a role and stops, as a short list would otherwise
  // give a report for each one after it.
  for (int k = n; k < kKeywords; ++k)
    if (HasRole(k)) {
      report->Add(path, "has " + std::to_string(n) + " keywords; position " + std::to_string(k) +
                            " has a role");
      break;
    }
}

}  // namespace

// Tells whether the file can be opened for reading, which is tried and undone at once. Other
// checks use it to pass over a file whose absence is reported elsewhere.
bool Readable(const GameFolder& folder, const std::string& path) {
  a_file file;
  if (!file.OpenRO(folder.Path(path).c_str())) return false;
  file.Close();
  return true;
}

// The stages of the folder: "stage\NNN" folders and "stage\NNN.apkg" packages.
std::set<int> Stages(const GameFolder& folder) {
  std::set<int> stages;
  std::error_code ec;
  // With the error code, a stage folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const fs::directory_entry& e : fs::directory_iterator(folder.Path("stage"), ec)) {
    std::string name = e.path().filename().string();
    if (e.path().extension() == ".apkg") name = e.path().stem().string();
    // Three digits and nothing else, which also keeps std::stoi from failing. "012" and "012.apkg"
    // both give stage 12, and the set holds it once; callers get the stages in rising order.
    if (name.size() == 3 && name.find_first_not_of("0123456789") == std::string::npos)
      stages.insert(std::stoi(name));
  }
  return stages;
}

void CheckScripts(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  CheckKeywordList(folder, report);
  // Must come before the first script is opened, because the keyword numbers of the script rows
  // refer to this list. The skill set below is likewise read once and shared by all stages.
  LoadKeywordFile(folder.Path(DataPath("fskeyword.txt")).c_str());
  const std::set<int> skills = SkillNumbers(folder);
  for (int stage : Stages(folder)) {
    if (!Readable(folder, ScriptPath(stage))) {
      // CheckPortraits passes over a stage without a script silently and leaves the report to this
      // place.
      report->Add(ScriptPath(stage), "the stage has no script");
      continue;
    }
    ScriptCheck(folder, stage, skills, texts, report).Run();
  }
}

}  // namespace jwtool
