// The battle model under any commands: the first byte picks one of two fixture stages, every
// three bytes of the input's first half make a command of the player, and its second half,
// read from the end, the computer's decisions. After each command the model must be waiting for the
// player or finished, the occupancy must be the unit table's, no unit may stand at 0 HP and
// the current unit is in use or none; at the end the end-phase button must bring the next turn
// (or the end of the battle) every time.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../battle/battle_fixture_field.h"
#include "common/fuzz_files.h"

namespace {

using namespace battle_test;
using fuzz::Check;

constexpr CommandKind kKinds[] = {
    CommandKind::kSelect,        CommandKind::kNextActor, CommandKind::kWalk,
    CommandKind::kLeap,          CommandKind::kSkill,     CommandKind::kTarget,
    CommandKind::kCancel,        CommandKind::kFace,      CommandKind::kEndAction,
    CommandKind::kUndo,          CommandKind::kEndPhase,  CommandKind::kMedicine,
    CommandKind::kCharacterData, CommandKind::kTarget,    CommandKind::kWalk,
    CommandKind::kLoad,
};

// Two stages: an open field with allies, walls and heights; a narrow pass with a box, damage
// over time and a script that brings a unit on and takes one off.
void DrawStage(int which, ScriptDouble* script, StageHeader* header) {
  if (which == 0) {
    DrawField({"A.#..N", "B.1#.a", "..2..b", "C*...c"});
  } else {
    DrawField({"A*.#.", "B...a", "##.##", "...b.", ".*..c"});
    ScriptNumbers box;
    box.count = 5;
    const int v[5] = {3, 0, 0, 1, 1};
    std::copy(v, v + 5, box.value);
    header->fixedBoxes.push_back(box);
    stageCharacterAI[201].buffers[0] =
        UnitBuffer{kCodePoison, kCodePoison, CTools::Mask(900), 0, 20};
    stageCharacterAI[202].buffers[0] =
        UnitBuffer{kCodePlague, kCodePlague, CTools::Mask(900), 0, 10};
    MakeCharacter(210, 200);
    script->conditions = [](BattleControl& b) {
      if (b.TurnNumber() == 2) b.BringOn(210, 1);
      if (b.TurnNumber() == 3) b.TakeOff(200);
    };
  }
  // Skills of ours: a hard area attack, a weak attack with reach, a heal that costs the user
  // everything, and a friend's buffer of stun.
  MakeSkill(1, kTargetHostiles, 120, 1, 1);
  MakeSkill(2, kTargetHostiles, 30, 3);
  MakeSkill(3, kTargetFriends, 0, 2).hpShare = 100;
  MakeSkill(4, kTargetSelf | kTargetFriends, 0, 1).hpFixed = 40;
  for (int c = 0; c < 3; ++c)
    for (int k = 1; k <= 4; ++k) GiveSkill(c, k - 1, k);
  MakeCharacter(0, 300, 1600, 2);
  MakeCharacter(1, 60, 700);
  medicines[2].hpHeal = 50;
  medicines[2].cooldownGroup = -1;
  medicines[2].cooldown = 100;
  for (BufferEntry& b : medicines[2].buffers) b = kNoBuffer;
  gameState.items.medicine_bag[0] = BagEntry{2, CTools::Mask(3), 0};
  script->sections = {{{Turn(6)}, {Defeat({})}}, Annihilation()};
}

// The computer's decisions taken from the input's end, one byte at a time: walk, leap, a skill,
// turn, or end the action.
class ByteBehaviour : public EnemyBehaviour {
 public:
  ByteBehaviour(const uint8_t* data, size_t size) : data_(data), left_(size) {}
  bool Decide(BattleModel& battle, int) override {
    if (left_ < 2) return false;
    const int choice = Next() % 5;
    const int cell = Next() % static_cast<int>(battleMap.cells.size());
    switch (choice) {
      case 0:
        return battle.ComputerWalk(cell);
      case 1:
        return battle.ComputerLeap(cell);
      case 2:
        return battle.ComputerSkill(cell % 2 ? 1 : 2, cell);
      case 3:
        battle.ComputerFace(cell);
        return false;
      default:
        return false;
    }
  }

 private:
  int Next() { return data_[--left_]; }
  const uint8_t* data_;
  size_t left_;
};

void CheckInvariants(const BattleModel& model) {
  Check(model.finished() || model.AwaitsPlayer());
  const int current = model.state().current;
  Check(current == -1 || UsedUnit(current) != nullptr);
  const std::vector<int32_t> occupancy = unitOccupancy;
  RebuildOccupancy();
  Check(occupancy == unitOccupancy);
  if (model.finished()) return;
  for (int u = 0; u < kUnitSlots; ++u)
    if (UsedUnit(u)) Check(attributes.Hp(units[u].character, true, true) > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool entered = chdir(fuzz::Folder().c_str()) == 0;
  Check(entered);
  ResetBattleWorld();
  ScriptDouble script;
  RecordingScenes scenes;
  RecordingCampaign campaign;
  HeadlessPresenter presenter;
  StageHeader header;
  DrawStage(size > 0 ? data[0] % 2 : 0, &script, &header);
  {
    // The commands take the input from its front, the computer from its back.
    ByteBehaviour enemy(data + size / 2, size - size / 2);
    BattleHosts hosts{&script, &scenes, &campaign, &presenter, &enemy};
    BattleModel model(hosts);
    Check(model.Prepare(5, header, BattleModel::StageSource::kBuilt));
    for (int c = 0; c < 3; ++c)
      if (stagePositions.our[c] >= 0)
        Check(model.Command({CommandKind::kDeploy, c, CellX(battleMap, stagePositions.our[c]),
                             CellY(battleMap, stagePositions.our[c])}));
    Check(model.Command({CommandKind::kStart}));
    CheckInvariants(model);
    for (size_t i = 1; i + 2 < size / 2 && !model.finished(); i += 3) {
      BattleCommand c;
      c.kind = kKinds[data[i] % 16];
      c.a = data[i + 1] % 16;
      c.x = data[i + 2] % 8;
      c.y = data[i + 1] / 16 % 8;
      model.Command(c);
      CheckInvariants(model);
    }
    // The phase cycle goes on: each end of our phase brings the next turn.
    for (int round = 0; round < 4 && !model.finished(); ++round) {
      model.Command({CommandKind::kCancel});
      model.Command({CommandKind::kEndAction});
      const int turn = model.Turn();
      if (!model.Command({CommandKind::kEndPhase})) {
        Check(model.state().step != BattleStep::kCommand || model.finished());
        continue;
      }
      CheckInvariants(model);
      Check(model.finished() || model.Turn() == turn + 1);
    }
  }
  ClearBattleWorld();
  return 0;
}
