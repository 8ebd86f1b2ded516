// A small battle for the unit tests: an 8 x 8 map (6 x 6 of it usable), characters with known
// attributes, and a world that records what the units tell it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "battle/battle_map.h"
#include "battle/stage.h"
#include "battle/units.h"
#include "battle/units_adapters.h"
#include "newlib/edition.h"
#include "platform/platform.h"
#include "rules/attributes.h"
#include "rules/character.h"

namespace unit_test {

// Questions are answered from public fields that a test sets beforehand, and notifications are
// counted or listed for checking afterwards. Formations stay neutral, so they do not alter the
// expected numbers.
class RecordingWorld : public UnitWorld {
 public:
  bool BoxAt(int cell) const override { return boxes.count(cell) != 0; }
  int StageVictories() const override { return victories; }
  void UnitTableChanged() override { ++tableChanges; }
  void CountDefeat(int figure) override { defeats.push_back(figure); }
  void CountLoss() override { ++losses; }
  Modifier FormationModifier(int, int) const override { return {}; }
  bool HasFormationEffect(int, int) const override { return false; }
  void CostsPaid() override {}

  std::set<int> boxes;
  int victories = 0;
  int tableChanges = 0;
  // Figure numbers in the order in which the defeats were reported.
  std::vector<int> defeats;
  int losses = 0;
};

// The units work on global tables, so SetUp rebuilds what they read before each test, and TearDown
// detaches the objects that it plugged in.
class UnitsTest : public ::testing::Test {
 protected:
  static constexpr int kColumns = 8;

  void SetUp() override {
    plat::Init({.headless = true});
    SetEdition(false, true);
    battleMap = BattleMap{};
    battleMap.text.columns = battleMap.text.rows = kColumns;
    battleMap.text.usableColumns = battleMap.text.usableRows = 6;
    // Two to the power 3 is the 8 columns, so this has to change together with kColumns.
    battleMap.shift = 3;
    battleMap.cells.assign(kColumns * kColumns, MapCell{1, 0, 0, {0, 0, 0, 0}});
    attributes.SetItems(nullptr);
    attributes.SetBattle(&unitAttributeBattle);
    SetUnitWorld(&world_);
    std::memset(stageCharacterAI, 0, sizeof stageCharacterAI);
    // Zero is a valid buffer code, so the zeroed entries need -1 to count as empty.
    for (StageCharacterAI& ai : stageCharacterAI) {
      for (int32_t& r : ai.route) r = -1;
      for (UnitBuffer& b : ai.buffers) b = UnitBuffer{-1, -1, 0, 0, 0};
    }
    for (int32_t& p : stagePositions.spec) p = -1;
    ClearUnits();
  }
  void TearDown() override {
    ClearUnits();
    // The global pointer refers to a member of the fixture and must not outlive it.
    SetUnitWorld(nullptr);
    attributes.SetBattle(nullptr);
    battleMap = BattleMap{};
  }

  // Character c with the given maximum HP and speed, a person (body kind 1).
  static void MakeCharacter(int c, int hpMax = 500, int speed = 100, int bodyKind = 1) {
    ManRecord& m = roster[c];
    std::memset(&m, 0, sizeof m);
    m.inUse = 1;
    m.bodyKind = bodyKind;
    // Numbers are written with Set because they are read with Get; the zero fill above is not
    // relied on for them.
    for (int32_t* f :
         {&m.level,  &m.exp,       &m.hpRegen, &m.mpMax,  &m.mp,      &m.mpRegen, &m.rageMax,
          &m.rage,   &m.rageRegen, &m.physAtk, &m.iceAtk, &m.fireAtk, &m.insight, &m.physDef,
          &m.iceDef, &m.fireDef,   &m.str,     &m.con,    &m.dex,     &m.wis,     &m.skillPoints})
      ManRecord::Set(*f, 0);
    ManRecord::Set(m.hpMax, hpMax);
    ManRecord::Set(m.hp, hpMax);
    ManRecord::Set(m.speed, speed);
    ManRecord::Set(m.vigour, 1000);
    for (int32_t& e : m.equip) e = -1;
  }
  // Cells are numbered row by row: (2, 2) is 2 * 8 + 2 = 18.
  static int Cell(int x, int y) { return y * kColumns + x; }
  // A character placed at (x, y) on a side.
  static int Put(int c, int x, int y, int side = kSideOurs, int hpMax = 500) {
    // The character is rebuilt on each call, so its HP is full again. A negative result means that
    // it was not placed, and then no side is written.
    MakeCharacter(c, hpMax);
    const int u = PlaceUnit(c, Cell(x, y));
    if (u >= 0) units[u].side = side;
    return u;
  }
  static int Hp(int c) { return ManRecord::Get(roster[c].hp); }

  RecordingWorld world_;
};

}  // namespace unit_test
