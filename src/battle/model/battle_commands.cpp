// The commands: their text form, the deployment, and the player's commands with the rules of
// the step they are given in; and what the stage scripts ask of the battle.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include <tuple>
#include "battle/battle_map.h"
#include "battle/model/battle_model.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "battle/stage.h"
#include "newlib/edition.h"
#include "rules/attributes.h"
#include "rules/game_state.h"
#include "rules/skills.h"
#include "rules/statistics.h"

namespace {

constexpr int kExhaustedVigour = 149;  // at most this: too tired to be deployed
constexpr int kSkillNameMs = 500;      // the computer's skill name over its unit

// The table serves both directions: parsing looks up the word, formatting looks up the kind. Each
// word and each kind stands in it once, so a kind's text reads back as the same kind. A new
// CommandKind needs a row here, or it formats as "?" and cannot be typed.
struct CommandName {
  const char* word;
  CommandKind kind;
  // Read as two bits: bit 1 asks for the number a, bit 2 for the cell x,y. Deploy has 3, so both
  // are read, the number first.
  int numbers;  // 0 none, 1 a number, 2 a cell, 3 a number and a cell
};
constexpr CommandName kCommandNames[] = {
    {"deploy", CommandKind::kDeploy, 3},     {"lift", CommandKind::kLift, 1},
    {"start", CommandKind::kStart, 0},       {"select", CommandKind::kSelect, 1},
    {"tab", CommandKind::kNextActor, 0},     {"walk", CommandKind::kWalk, 2},
    {"leap", CommandKind::kLeap, 2},         {"skill", CommandKind::kSkill, 1},
    {"target", CommandKind::kTarget, 2},     {"cancel", CommandKind::kCancel, 0},
    {"face", CommandKind::kFace, 2},         {"end", CommandKind::kEndAction, 0},
    {"undo", CommandKind::kUndo, 0},         {"endphase", CommandKind::kEndPhase, 0},
    {"medicine", CommandKind::kMedicine, 1}, {"data", CommandKind::kCharacterData, 0},
    {"load", CommandKind::kLoad, 1},         {"quit", CommandKind::kQuit, 0},
};

// Reading stops at the first character that is no digit, so "5x" gives 5 here and leaves "x" in
// the stream, where the caller's next read refuses it.
bool ReadNumber(std::istringstream& in, int* out) {
  long value;
  if (!(in >> value) || value < -1000000 || value > 1000000) return false;
  *out = static_cast<int>(value);
  return true;
}

bool ReadCell(std::istringstream& in, int* x, int* y) {
  std::string word;
  if (!(in >> word)) return false;
  int a, b;
  char comma, rest;
  // The fourth conversion catches a tail: "3,4" converts exactly 3 items and passes, "3,4x"
  // converts 4 and fails, and "3," converts 2 and fails. The cell must be one word, without a
  // blank after the comma.
  if (std::sscanf(word.c_str(), "%d%c%d%c", &a, &comma, &b, &rest) != 3 || comma != ',')
    return false;
  // These are the limits of the largest map, not of the one being played, since parsing knows no
  // battle. CellOf later turns the pair into a cell of the current map.
  if (a < 0 || b < 0 || a >= kMaxMapColumns || b >= kMaxMapRows) return false;
  *x = a;
  *y = b;
  return true;
}

}  // namespace

bool ParseBattleCommand(const std::string& line, BattleCommand* out) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> word)) return false;
  for (const CommandName& name : kCommandNames) {
    if (word != name.word) continue;
    // The command is built in a local, so *out stays as it was whenever the line is refused.
    BattleCommand c;
    c.kind = name.kind;
    if ((name.numbers & 1) && !ReadNumber(in, &c.a)) return false;
    if ((name.numbers & 2) && !ReadCell(in, &c.x, &c.y)) return false;
    std::string extra;
    if (in >> extra) return false;
    *out = c;
    return true;
  }
  return false;
}

std::string FormatBattleCommand(const BattleCommand& c) {
  for (const CommandName& name : kCommandNames) {
    if (name.kind != c.kind) continue;
    std::string s = name.word;
    if (name.numbers & 1) s += " " + std::to_string(c.a);
    if (name.numbers & 2) s += " " + std::to_string(c.x) + "," + std::to_string(c.y);
    return s;
  }
  return "?";
}

int BattleModel::CellOf(int x, int y) const {
  return CellIndex(battleMap, x, y);
}

bool BattleModel::Command(const BattleCommand& c) {
  if (!prepared_ || finished_) return false;
  // The handlers write their own log lines, and whether the command is accepted is known only
  // afterwards. Its "> " line is therefore inserted at this remembered place: with 10 lines before
  // and 2 from the handler, it becomes line index 10 and the two outcomes move to 11 and 12.
  const size_t at = log_.size();
  bool accepted;
  if (!started_) {
    switch (c.kind) {
      case CommandKind::kDeploy:
        accepted = Deploy(c.a, CellOf(c.x, c.y));
        break;
      case CommandKind::kLift:
        accepted = Lift(c.a);
        break;
      case CommandKind::kStart:
        accepted = StartCommand();
        break;
      default:
        accepted = false;
    }
  } else {
    accepted = AwaitsPlayer() && PlayerCommand(c);
  }
  if (!accepted) return false;
  log_.insert(log_.begin() + static_cast<std::ptrdiff_t>(at), "> " + FormatBattleCommand(c));
  // started_ is tested after the command, not before it, so a start that sets it runs on in the
  // same call, while deploying and lifting do not.
  if (started_) Settle();
  return true;
}

// ---- the deployment

bool BattleModel::Deploy(int character, int cell) {
  // On these stages the party is placed by the preparation and is not the player's to change. Lift
  // has the same test; keep the two alike, or a character could be lifted and not put back.
  if (state_.stage == 0 || (state_.stage == kExpansionPrologue && Edition().plus)) return false;
  if (character < 0 || character >= kFirstStageCharacter || !roster[character].inUse) return false;
  // Stationed, not on the map, and not exhausted.
  if (CityOf(character) == -1 || FindUnit(character) != -1 || cell < 0) return false;
  if (attributes.Vigour(character) <= kExhaustedVigour) return false;
  // Negative entries of the position list are unused, which is why a negative cell has to be
  // refused before this search: it could match one of them.
  if (std::find(std::begin(stagePositions.our), std::end(stagePositions.our), cell) ==
      std::end(stagePositions.our))
    return false;
  int* free = std::find(std::begin(state_.party), std::end(state_.party), -1);
  if (free == std::end(state_.party) || UnitAt(cell) != -1 || BoxAt(cell)) return false;
  const int u = PlaceUnit(character, cell);
  if (u < 0) return false;
  // PlaceUnit can settle for another cell than the one asked for. Taking the unit off again keeps
  // the rule that a refused command changes nothing; the party slot is filled only after this
  // test.
  if (units[u].cell != cell) {  // only where it fits exactly
    RemoveUnit(u);
    return false;
  }
  *free = character;
  return true;
}

bool BattleModel::Lift(int u) {
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || unit->character >= kFirstStageCharacter) return false;
  if (state_.stage == 0 || (state_.stage == kExpansionPrologue && Edition().plus)) return false;
  // Copied before the removal, because unit points into the slot that RemoveUnit frees.
  const int c = unit->character;
  RemoveUnit(u);
  // The slot becomes a gap and the others keep their places. With 5, 8, 2 in the party, lifting 8
  // leaves 5, -1, 2, and the next character deployed takes the gap, as Deploy fills the first -1.
  std::replace(std::begin(state_.party), std::end(state_.party), c, -1);
  return true;
}

bool BattleModel::StartCommand() {
  int deployed = 0;
  for (int c : state_.party) deployed += c >= 0;
  int cells = 0;
  for (int p : stagePositions.our) cells += p >= 0;
  // The demand never exceeds what can be placed: a header asking for 5 on a stage with 3 usable
  // cells is met by 3. Whatever the header says, at least one character must be deployed.
  const int required = std::min({header_.required, cells, kBattleParty});
  if (deployed == 0 || deployed < required) return false;
  // The clamp keeps a header's count inside the array. Negative entries are skipped; each other
  // one must be in the party, however many are deployed.
  for (int i = 0; i < std::clamp(header_.requiredCount, 0, kRequiredCharacters); ++i) {
    const int c = header_.requiredCharacters[i];
    if (c >= 0 &&
        std::find(std::begin(state_.party), std::end(state_.party), c) == std::end(state_.party))
      return false;
  }
  StartBattle();
  return true;
}

// ---- the player

bool BattleModel::PlayerCommand(const BattleCommand& c) {
  const int u = state_.current;
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return false;
  const int cell = CellOf(c.x, c.y);
  const BattleStep step = state_.step;
  const int action = unit->actionState;
  switch (c.kind) {
    // Loading and quitting are handled before the step is looked at, so they work in every step in
    // which the player is awaited, and also for a unit that has finished.
    case CommandKind::kLoad:
      if (!hosts_.campaign || !hosts_.campaign->ChooseSlotToLoad(c.a)) return false;
      loadChosen_ = true;
      state_.leaveBattle = true;
      return true;
    case CommandKind::kQuit:
      quit_ = true;
      state_.leaveBattle = true;
      return true;
    default:
      break;
  }
  if (step == BattleStep::kCommand) {
    switch (c.kind) {
      case CommandKind::kSelect: {
        const BattleUnit* other = UsedUnit(c.a);
        if (!other || c.a == u || other->side != kSideOurs) return false;
        // A unit that has moved must end its action or take the move back before another is
        // selected. Once the current unit is finished, any other used unit of our side may be
        // chosen, even one that acts in the allied phase.
        if (action != kStateFinished && (action == kStateMoved || ActsInAlliedPhase(c.a)))
          return false;
        SelectUnit(c.a);
        return true;
      }
      case CommandKind::kNextActor: {
        if (action == kStateMoved) return false;
        const int v = NextActor(u);
        // NextActor gives -1 when it finds nobody; getting the same unit back is refused too,
        // since nothing would change.
        if (v == -1 || v == u) return false;
        SelectUnit(v);
        return true;
      }
      case CommandKind::kCharacterData:
        if (action != kStateReady) return false;
        Present(PresentKind::kCharacterData, u);
        return true;
      case CommandKind::kEndPhase:  // the button of the upper bar, whoever is selected
        state_.endPhase = true;
        return true;
      default:
        break;
    }
    // The cases above also serve a finished unit, so that the player can go on to another unit or
    // end the phase. Everything below needs a unit with its action still open.
    if (action == kStateFinished) return false;
    switch (c.kind) {
      case CommandKind::kWalk:
        return StartWalk(cell);
      case CommandKind::kLeap:
        return StartLeap(cell);
      case CommandKind::kSkill:
        return ChooseSkill(c.a);
      case CommandKind::kMedicine:
        return UseQuickMedicine(c.a);
      case CommandKind::kFace:
        state_.step = BattleStep::kFacing;
        Face(cell);
        return true;
      case CommandKind::kEndAction:
        // Ending straight from the command step goes through the facing step, so EndAction and
        // PostActionChecks run in the same step and order as after the click of facing.
        state_.step = BattleStep::kFacing;
        EndAction(u);
        PostActionChecks();
        return true;
      case CommandKind::kUndo:
      case CommandKind::kCancel:  // the right click over the map
        // undoCell is negative when there is no move to take back.
        if (action != kStateMoved || state_.undoCell < 0) return false;
        UndoMove();
        return true;
      default:
        return false;
    }
  }
  if (step == BattleStep::kTargeting) {
    switch (c.kind) {
      case CommandKind::kTarget:
        return TargetCell(cell);
      case CommandKind::kCancel:
        state_.step = BattleStep::kCommand;
        // Both the skill and its slot are cleared, so nothing of the abandoned choice remains when
        // the unit is selected anew.
        state_.chosenSkill = state_.chosenSlot = -1;
        SelectUnit(u);
        return true;
      default:
        return false;
    }
  }
  if (step == BattleStep::kFacing) {
    switch (c.kind) {
      case CommandKind::kFace:
        Face(cell);
        return true;
      case CommandKind::kEndAction:
        EndAction(u);
        PostActionChecks();
        return true;
      case CommandKind::kCancel:
      case CommandKind::kUndo:
        // A move can be taken back from facing only while no skill has been used in this phase;
        // after a skill the unit can only turn or end its action.
        if (!(unit->doneThisPhase & kDoneSkill) && action == kStateMoved && state_.undoCell >= 0) {
          UndoMove();
          return true;
        }
        // A unit that has done nothing yet may leave facing for the command step, but by cancel
        // alone: undo has no move to work on and is refused.
        if (c.kind == CommandKind::kCancel && action == kStateReady) {
          state_.step = BattleStep::kCommand;
          return true;
        }
        return false;
      default:
        return false;
    }
  }
  // The remaining steps, such as walking or a running skill, take no further command.
  return false;
}

// ---- the computer

bool BattleModel::ComputerWalk(int cell) {
  // The test is on the side whose phase it is, not on the unit's side, so a unit of ours that acts
  // in another side's phase can be moved by the computer. StartWalk is the same one the player's
  // command uses.
  return state_.phaseSide != kSideOurs && StartWalk(cell);
}
bool BattleModel::ComputerLeap(int cell) {
  return state_.phaseSide != kSideOurs && StartLeap(cell);
}
// Does in one call what the player does with "skill" and then "target". All checks come before the
// first change to state_, so a refusal leaves the battle state as it was and the behaviour may try
// something else.
bool BattleModel::ComputerSkill(int skill, int cell) {
  const int u = state_.current;
  const BattleUnit* unit = UsedUnit(u);
  if (state_.phaseSide == kSideOurs || !unit || unit->actionState >= kStateUsedSkill ||
      !CanUseSkill(u, skill, true) || !CellAt(battleMap, cell))
    return false;
  // This fills moveStores.skillReach, which the next line reads; without it the marks would be
  // those of an earlier computation. The cell was checked against the map above, so it can serve
  // as index.
  ComputeSkillReach(u, skill, true);
  if (moveStores.skillReach[cell] != 1 || !AreaHoldsTarget(u, skill, cell)) return false;
  state_.chosenSkill = skill;
  state_.step = BattleStep::kTargeting;
  AimAt(skill, cell);
  // This is -1 when the skill is aimed at a cell where nobody stands, which is allowed as long as
  // its area holds a target.
  state_.skillTarget = UnitAt(cell);
  Present(PresentKind::kSkillName, u, skill, kSkillNameMs, SkillRecord(skill).name);
  StartSkill(skill, cell);
  return true;
}

void BattleModel::ComputerFace(int cell) {
  if (state_.phaseSide != kSideOurs) Face(cell);
}

// ---- what the scripts ask

const BattleUnit* BattleModel::UnitOfCharacter(int character) const {
  return UsedUnit(FindUnit(character));
}

// The two special positions are opposite corners, borders included, and may be given in either
// order: with 2,3 and 6,5 a unit at 4,5 is inside. Character -1 asks for any unit of our side.
// Only the unit's own x and y count, not the other cells of a large body.
bool BattleModel::InsideSpecialRectangle(int character, int p, int q) const {
  if (p < 0 || p >= kSpecPositions || q < 0 || q >= kSpecPositions) return false;
  const int a = stagePositions.spec[p], b = stagePositions.spec[q];
  if (!CellAt(battleMap, a) || !CellAt(battleMap, b)) return false;
  const int x1 = CellX(battleMap, a), y1 = CellY(battleMap, a);
  const int x2 = CellX(battleMap, b), y2 = CellY(battleMap, b);
  for (int u = 0; u < kUnitSlots; ++u) {
    const BattleUnit* unit = UsedUnit(u);
    if (!unit || (character == -1 ? unit->side != kSideOurs : unit->character != character))
      continue;
    const int x = unit->x, y = unit->y;
    if ((x1 <= x && x <= x2 && y1 <= y && y <= y2) || (x2 <= x && x <= x1 && y2 <= y && y <= y1))
      return true;
  }
  return false;
}

int BattleModel::CurrentHp(const BattleUnit& unit) const {
  return attributes.Hp(unit.character, true, true);
}
int BattleModel::MaximumHp(const BattleUnit& unit) const {
  return attributes.MaxHp(unit.character, true, true);
}

// An index out of range reads as disabled, and the setter ignores it, so a script's bad number
// never touches the array.
bool BattleModel::ConditionEnabled(int i) const {
  return i >= 0 && i < kScriptConditions && state_.conditionsEnabled[i];
}
void BattleModel::SetConditionEnabled(int i, bool enabled) {
  if (i >= 0 && i < kScriptConditions) state_.conditionsEnabled[i] = enabled;
}

void BattleModel::EnableUnit(int character) {
  const int u = FindUnit(character);
  if (u < 0) return;
  // The unit must already have a slot in the table; this only marks it present. BringOn is the one
  // that places a new unit.
  units[u].present = 1;
  Log("character " + std::to_string(character) + " joins the fight");
}

void BattleModel::BringOn(int character, int enemyPosition) {
  // A character already on the map is left alone, so nobody gets two units.
  if (enemyPosition < 0 || enemyPosition >= kEnemyPositions || FindUnit(character) != -1) return;
  const int cell = stagePositions.enemy[enemyPosition];
  if (cell < 0) return;
  const int u = PlaceUnit(character, cell);
  if (u < 0) return;
  const int c = units[u].character;
  // Action points are stored masked, so a plain number must not be assigned. A negative speed
  // counts as 0.
  units[u].actionPoints = CTools::Mask(std::max(attributes.Speed(c, true, true), 0));
  // The newcomer starts with full health, rage and mana points, whatever its record held before.
  ManRecord::Set(roster[c].hp, attributes.MaxHp(c, true, true));
  ManRecord::Set(roster[c].rage, attributes.MaxRage(c, true, true));
  ManRecord::Set(roster[c].mp, attributes.MaxMp(c, true, true));
  Log("character " + std::to_string(character) + " comes on as unit " + std::to_string(u));
}

void BattleModel::TakeOff(int character) {
  const int u = FindUnit(character);
  if (u < 0) return;
  RemoveUnit(u);
  Log("character " + std::to_string(character) + " leaves the map");
}

void BattleModel::Warp(int character, int specialPosition) {
  const int u = FindUnit(character);
  if (u < 0 || specialPosition < 0 || specialPosition >= kSpecPositions) return;
  const int wanted = stagePositions.spec[specialPosition];
  if (!CellAt(battleMap, wanted)) return;
  // Whether u fits on a cell with nobody else under its body and no box there.
  auto free = [&](int cell) {
    if (!FitsAt(u, cell)) return false;
    // A body of radius r covers a square of 2r + 1 cells a side, so r = 1 means 9 cells to look
    // at. The unit's own present cells do not block it, which allows a warp onto a place
    // overlapping the old one.
    const int r = BodyRadius(units[u].character);
    const int x = CellX(battleMap, cell), y = CellY(battleMap, cell);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int c = CellIndex(battleMap, x + dx, y + dy);
        const int v = UnitAt(c);
        if ((v != -1 && v != u) || BoxAt(c)) return false;
      }
    return true;
  };
  int best = free(wanted) ? wanted : -1;
  if (best == -1) {
    int bestDistance = 0;
    for (int c = 0; c < static_cast<int>(battleMap.cells.size()); ++c) {
      const int d = ChebyshevDistance(c, wanted);
      // The distance is compared first, so the costlier body test runs only for cells that would
      // improve the result. With the strict comparison the lowest cell number wins among equally
      // near ones. If no cell is free, the unit stays where it is.
      if ((best == -1 || d < bestDistance) && free(c)) {
        best = c;
        bestDistance = d;
      }
    }
  }
  if (best == -1) return;
  MoveUnitTo(u, best);
  Log("character " + std::to_string(character) + " warps to " + std::to_string(best));
}

void BattleModel::Transform(int character, int into, int flags) {
  const int u = FindUnit(character);
  if (u < 0 || into < 0 || into >= kRosterSlots || FindUnit(into) != -1) return;
  // flags 0 carries the current values over and keeps the buffers, 1 leaves the new character's
  // values alone and renews the buffers, and any other value does both. The values are read before
  // the unit changes its character.
  if (flags != 1) {
    const int hp = attributes.Hp(character, true, true), mp = attributes.Mp(character, true, true);
    const int rage = attributes.Rage(character, true, true);
    for (auto [max, cur, v] : {std::tuple{&ManRecord::hpMax, &ManRecord::hp, hp},
                               std::tuple{&ManRecord::mpMax, &ManRecord::mp, mp},
                               std::tuple{&ManRecord::rageMax, &ManRecord::rage, rage}}) {
      // The carried value becomes the record's maximum as well: a unit with 300 of 800 health goes
      // on with 300 recorded for both.
      ManRecord::Set(roster[into].*max, v);
      ManRecord::Set(roster[into].*cur, v);
    }
  }
  // Only the character changes; the unit keeps its slot and its cell.
  units[u].character = into;
  if (flags != 0) {
    for (auto& list : units[u].buffers)
      for (UnitBuffer& b : list) b = UnitBuffer{-1, -1, CTools::Mask(0), 0, 0};
    // After the clearing, a stage character brings the buffers listed for it, while one of the
    // roster below kFirstStageCharacter starts with none.
    if (into >= kFirstStageCharacter)
      for (const UnitBuffer& b : stageCharacterAI[into].buffers) {
        if (b.code == -1) continue;
        // A shield's amount is handed over masked, every other amount plain; the duration is
        // masked for all.
        const int amount = b.code == kShieldCode ? CTools::Mask(b.amount) : b.amount;
        AddBuffer(u, b.code, b.kind, amount, CTools::Mask(b.duration), b.code, 0);
      }
  }
  Log("character " + std::to_string(character) + " becomes " + std::to_string(into));
}

void BattleModel::ClearHate(int character) {
  const int u = FindUnit(character);
  if (u >= 0) ClearHateToward(u);
}

void BattleModel::ShowBanner(const std::string& text, int ms) {
  Log("banner for " + std::to_string(ms) + " ms");
  Present(PresentKind::kMessage, -1, 0, ms, text);
}

// Somebody who joined during this battle counts at once, even while CityOf still gives -1.
bool BattleModel::InParty(int character) const {
  return CityOf(character) != -1 || std::find(std::begin(state_.joined), std::end(state_.joined),
                                              character) != std::end(state_.joined);
}

bool BattleModel::RecordJoin(int character) {
  int* free = std::find(std::begin(state_.joined), std::end(state_.joined), -1);
  if (free == std::end(state_.joined)) {
    Log("character " + std::to_string(character) + " cannot join: six have joined");
    return false;
  }
  *free = character;
  Log("character " + std::to_string(character) + " joins the party");
  return true;
}

int BattleModel::StageVictories() const {
  // The stage is -1 until one is set, so the range test guards the array and gives 0 victories.
  return state_.stage >= 0 && state_.stage < kStages ? gameState.stage_wins[state_.stage] : 0;
}
void BattleModel::CountDefeat(int figure) {
  CountEnemyDefeat(figure);
}
void BattleModel::CountLoss() {
  CountOurLoss();
}
