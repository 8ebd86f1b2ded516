// Attributes and growth: the calculators with equipment, buffers and formations, the buffer
// modifiers, experience and its sharing, growth, and the level-table loaders.
#include "rules/attributes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "rules/character.h"
#include "rules/items.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

// The calculators get a pointer to these holdings in SetUp. Wear fills the instances, and
// ClearInstances empties them before each test.
ItemHoldings items;

// A battle of fixed units and buffers.
class FakeBattle : public AttributeBattle {
 public:
  // A kind of 1 makes the amount a percentage, 0 makes it a flat number, as the expected values
  // below show.
  struct Entry {
    int code, kind, amount;
  };
  std::map<int, int> unitOf;          // character -> unit
  std::vector<Entry> lists[2];        // the buffers of unit 0
  std::map<int, Modifier> formation;  // code -> parts, for unit 0

  int UnitOf(int c) const override {
    auto it = unitOf.find(c);
    return it == unitOf.end() ? -1 : it->second;
  }
  // The reverse of UnitOf, by a search through the map. If two characters shared a unit, the one
  // with the lower number would be found.
  int UnitCharacter(int u) const override {
    for (auto [c, unit] : unitOf)
      if (unit == u) return c;
    return -1;
  }
  // Answers with the first entry of the code in the chosen list and ignores later ones. Without a
  // match the two outputs stay untouched, so a caller may read them only after true.
  bool FirstBuffer(int u, int list, int code, int* kind, int* amount) const override {
    if (u != 0) return false;
    for (const Entry& e : lists[list])
      if (e.code == code) {
        *kind = e.kind;
        *amount = e.amount;
        return true;
      }
    return false;
  }
  // Unit 0 alone has formations; for others, or for an unknown code, the result is an empty
  // modifier that adds nothing.
  Modifier FormationModifier(int u, int code) const override {
    auto it = formation.find(code);
    return u == 0 && it != formation.end() ? it->second : Modifier{};
  }
  bool HasFormationEffect(int u, int code) const override {
    return u == 0 && formation.count(code);
  }
};

constexpr int kC = 3;  // the character under test

class AttributesTest : public ::testing::Test {
 protected:
  // Some tests call this again inside a loop to start each case from a clean character. It
  // detaches the battle but does not clear battle_, so such tests set the buffer lists and units
  // they need themselves.
  void SetUp() override {
    SetEdition(false, false);  // no formations unless a test asks for them
    std::memset(&roster[kC], 0, sizeof roster[kC]);
    ManRecord& m = man();
    // These fields are read and written through ManRecord::Get and Set, so a value of 0 is stored
    // through Set instead of relying on zeroed bytes to read as 0.
    for (int32_t* f : {&m.level,   &m.exp,     &m.hpMax,   &m.hp,    &m.hpRegen,   &m.mpMax,
                       &m.mp,      &m.mpRegen, &m.rageMax, &m.rage,  &m.rageRegen, &m.physAtk,
                       &m.iceAtk,  &m.fireAtk, &m.insight, &m.speed, &m.physDef,   &m.iceDef,
                       &m.fireDef, &m.str,     &m.con,     &m.dex,   &m.wis,       &m.skillPoints})
      ManRecord::Set(*f, 0);
    // Full vigour keeps the penalty on the maxima out of the tests that run in battle.
    ManRecord::Set(man().vigour, 1000);
    // -1 marks an empty slot. The 0 left by the memset would name instance 0 as worn in every
    // slot.
    for (int32_t& e : man().equip) e = -1;
    ClearInstances(items);
    attributes.SetItems(&items);
    attributes.SetBattle(nullptr);
    std::memset(&levelTables, 0, sizeof levelTables);
  }
  // The battle belongs to the fixture and dies with it, while the calculators live on, so both
  // pointers are taken back here.
  void TearDown() override {
    attributes.SetBattle(nullptr);
    attributes.SetItems(nullptr);
    SetEdition(false, true);
  }
  ManRecord& man() { return roster[kC]; }
  // Takes a pointer to member, so that tables of cases can name the field they set.
  void SetBase(int32_t ManRecord::*field, int v) { ManRecord::Set(man().*field, v); }
  int GetBase(int32_t ManRecord::*field) { return ManRecord::Get(man().*field); }
  // Character kC wears a piece in slot `slot`.
  EquipRecord& Wear(int slot) {
    // The slot number is also the instance number, so pieces in different slots never share a
    // record. Wearing a slot a second time starts from a blank piece.
    EquipRecord& piece = items.equipment_instances[slot];
    std::memset(&piece, 0, sizeof piece);
    piece.picture = 1;
    man().equip[slot] = slot;
    return piece;
  }
  // Makes the character unit 0, the only unit for which FakeBattle reports buffers and formations.
  void InBattle() {
    battle_.unitOf[kC] = 0;
    attributes.SetBattle(&battle_);
  }
  FakeBattle battle_;
};

// ---- the vigour penalty

TEST_F(AttributesTest, LowVigourWeakensTheMaximaOnlyInBattle) {
  struct Case {
    int vigour;
    bool battle;
    int hp, mp;
  };
  // At a vigour of 690 the hp maximum loses 110 of 1000 and the other two lose 210. At 750 hp is
  // whole again, but mp and rage still lose 150. The loss stops at a quarter of the maximum, which
  // 40 and 0 both reach.
  const Case cases[] = {
      {1000, true, 1000, 1000}, {40, false, 1000, 1000}, {690, true, 890, 790},
      {750, true, 1000, 850},   {40, true, 250, 250},    {0, true, 250, 250},
  };
  for (const Case& k : cases) {
    SetBase(&ManRecord::hpMax, 1000);
    SetBase(&ManRecord::mpMax, 1000);
    SetBase(&ManRecord::rageMax, 1000);
    SetBase(&ManRecord::vigour, k.vigour);
    // No unit is entered for the character here: having a battle set is enough for the penalty,
    // while buffers also need a unit.
    attributes.SetBattle(k.battle ? &battle_ : nullptr);
    EXPECT_EQ(attributes.MaxHp(kC, false, false), k.hp) << k.vigour << " " << k.battle;
    EXPECT_EQ(attributes.MaxMp(kC, true, true), k.mp) << k.vigour;
    EXPECT_EQ(attributes.MaxRage(kC, false, true), k.mp) << k.vigour;
  }
}

// ---- clamps and the scaled calculators

TEST_F(AttributesTest, BaseValuesAreClampedAndWrittenBack) {
  SetBase(&ManRecord::hpMax, -5);
  SetBase(&ManRecord::mpMax, 5000000);
  SetBase(&ManRecord::str, 12345678);
  SetBase(&ManRecord::level, 75);
  man().critical = 130;
  EXPECT_EQ(attributes.MaxHp(kC, false, false), 0);
  EXPECT_EQ(attributes.MaxMp(kC, false, false), kPoolMax);
  EXPECT_EQ(attributes.Str(kC), kBaseStatMax);
  EXPECT_EQ(attributes.Level(kC), 39);  // the base edition's cap is 40
  EXPECT_EQ(attributes.Critical(kC, false, false), 100);
  // GetBase goes past the calculators, so these lines prove that a read stores the clamped value
  // back into the record. Reading an attribute can therefore change the character.
  EXPECT_EQ(GetBase(&ManRecord::hpMax), 0);
  EXPECT_EQ(GetBase(&ManRecord::mpMax), kPoolMax);
  EXPECT_EQ(GetBase(&ManRecord::str), kBaseStatMax);
  EXPECT_EQ(GetBase(&ManRecord::level), 39);
  EXPECT_EQ(man().critical, 100);
  // Numbers outside the roster, such as -1 and 256, read as 0.
  EXPECT_EQ(attributes.Level(-1), 0);
  EXPECT_EQ(attributes.MaxHp(256, true, true), 0);
}

TEST_F(AttributesTest, EquipmentAndBuffersCombineAsFlatPlusPercent) {
  SetBase(&ManRecord::physAtk, 200);
  EquipRecord& a = Wear(0);
  a.physAtkPlus = 30;
  a.physAtkPct = 10;
  EquipRecord& b = Wear(2);
  b.physAtkPlus = 5;
  b.physAtkPct = 15;
  EXPECT_EQ(attributes.PhysAtk(kC, false, false), 200);
  // The percentages of all pieces are added first and applied once to the base: 35 + 50 + 200 =
  // 285.
  EXPECT_EQ(attributes.PhysAtk(kC, true, false), 35 + 200 * 25 / 100 + 200);
  // Buffers count only in battle and only with their switch.
  battle_.lists[0] = {{24, 1, 20}, {25, 0, -15}};
  // The lists are filled but no battle is set, so the buffer switch alone changes nothing.
  EXPECT_EQ(attributes.PhysAtk(kC, true, true), 285);
  InBattle();
  EXPECT_EQ(attributes.PhysAtk(kC, true, false), 285);
  // Equipment and buffer percentages go into one sum: 10 + 15 + 20 = 45 percent of 200 is 90, and
  // with the flat 20 and the base that makes 310.
  EXPECT_EQ(attributes.PhysAtk(kC, true, true), (35 - 15) + 200 * 45 / 100 + 200);
  // A character without a unit has no buffers.
  battle_.unitOf.clear();
  EXPECT_EQ(attributes.PhysAtk(kC, true, true), 285);
}

TEST_F(AttributesTest, DefencesAreAtLeastOne) {
  EXPECT_EQ(attributes.PhysDef(kC, true, true), 1);
  SetBase(&ManRecord::iceDef, 50);
  InBattle();
  // -300 percent of 50 is -150, which would leave -100; the floor of 1 applies after the buffers.
  // The entry is in the second list, which counts like the first.
  battle_.lists[1] = {{39, 1, -300}};
  EXPECT_EQ(attributes.IceDef(kC, true, true), 1);
  EXPECT_EQ(attributes.IceDef(kC, true, false), 50);
}

TEST_F(AttributesTest, EveryScaledCalculatorReadsItsOwnFields) {
  using Calc = int (CAttributes::*)(int, bool, bool);
  struct Case {
    Calc calc;
    int32_t ManRecord::*base;
    int32_t EquipRecord::*flat;
    int32_t EquipRecord::*pct;  // null: none
    int up, down;
  };
  // Each row gives a calculator, its base and equipment fields, and the buffer codes that raise
  // and lower it. A calculator that read a neighbour's field or code would miss the expected sum.
  const Case cases[] = {
      {&CAttributes::MaxHp, &ManRecord::hpMax, &EquipRecord::hpMaxPlus, &EquipRecord::hpMaxPct, 6,
       7},
      {&CAttributes::MaxRage, &ManRecord::rageMax, &EquipRecord::rageMaxPlus,
       &EquipRecord::rageMaxPct, 8, 9},
      {&CAttributes::MaxMp, &ManRecord::mpMax, &EquipRecord::mpMaxPlus, &EquipRecord::mpMaxPct, 10,
       11},
      {&CAttributes::IceAtk, &ManRecord::iceAtk, &EquipRecord::iceAtkPlus, &EquipRecord::iceAtkPct,
       26, 27},
      {&CAttributes::FireAtk, &ManRecord::fireAtk, &EquipRecord::fireAtkPlus,
       &EquipRecord::fireAtkPct, 28, 29},
      {&CAttributes::Insight, &ManRecord::insight, &EquipRecord::insightPlus, nullptr, 30, 31},
      {&CAttributes::Speed, &ManRecord::speed, &EquipRecord::speedPlus, nullptr, 32, 33},
      {&CAttributes::PhysDef, &ManRecord::physDef, &EquipRecord::physDefPlus, nullptr, 34, 35},
      {&CAttributes::FireDef, &ManRecord::fireDef, &EquipRecord::fireDefPlus, nullptr, 40, 41},
  };
  InBattle();
  for (const Case& k : cases) {
    // Starts each row with a blank character, so values set for the previous attribute cannot leak
    // into this one. SetUp detaches the battle, so InBattle has to follow it.
    SetUp();
    InBattle();
    ManRecord::Set(man().*k.base, 100);
    EquipRecord& piece = Wear(1);
    piece.*k.flat = 7;
    if (k.pct) piece.*k.pct = 20;
    // A lowering code subtracts whatever the sign of its amount: 3 here takes 3 away, just as -15
    // took 15 away in the test of physical attack above.
    battle_.lists[0] = {{k.up, 1, 10}, {k.down, 0, 3}};
    const int pct = (k.pct ? 20 : 0) + 10;
    // With an equipment percentage this is 4 + 30 + 100 = 134, without one 4 + 10 + 100 = 114.
    EXPECT_EQ((attributes.*k.calc)(kC, true, true), 7 - 3 + 100 * pct / 100 + 100) << k.up;
    EXPECT_EQ((attributes.*k.calc)(kC, false, false), 100) << k.up;
  }
}

TEST_F(AttributesTest, RegenIsAPercentOfTheBufferedMaximum) {
  SetBase(&ManRecord::hpMax, 1000);
  SetBase(&ManRecord::hpRegen, 5);
  EquipRecord& piece = Wear(0);
  piece.hpRegenPlus = 4;
  piece.hpRegenPct = 50;
  piece.hpMaxPlus = 200;
  // The maximum counts its equipment even when the regen is asked without.
  EXPECT_EQ(attributes.HpRegen(kC, false, false), 60);
  // The regen's own equipment then works on those 60, not on the maximum: 4 + 30 + 60 = 94.
  EXPECT_EQ(attributes.HpRegen(kC, true, false), 4 + 60 * 50 / 100 + 60);
  InBattle();
  // The flat 800 raises the maximum to 2000, so 5 percent gives 100 although the buffer switch is
  // off in the call.
  battle_.lists[0] = {{6, 0, 800}};
  EXPECT_EQ(attributes.HpRegen(kC, false, false), 100);
}

TEST_F(AttributesTest, LargeProductsSaturate) {
  SetBase(&ManRecord::hpMax, kBaseStatMax);
  // The percentage of the base and the flat part each go beyond what an int holds, so the sum has
  // to be formed in a wider type and cut to the range at the end.
  Wear(0).hpMaxPct = 2000000;
  Wear(1).hpMaxPlus = INT_MAX;
  EXPECT_EQ(attributes.MaxHp(kC, true, false), INT_MAX);
  // The two new pieces turn the total to 2000000 - 4000000 = -2000000 percent. The maximum is not
  // raised to 0 here: it goes down to INT_MIN, and users of it must expect a negative value.
  Wear(2).hpMaxPct = -2000000;
  Wear(3).hpMaxPct = -2000000;
  Wear(1).hpMaxPlus = INT_MIN;
  EXPECT_EQ(attributes.MaxHp(kC, true, false), INT_MIN);
}

// ---- the summed calculators

TEST_F(AttributesTest, SummedCalculatorsAddTheirBufferParts) {
  man().accuracy = 80;
  man().critical = 10;
  man().debuffHit = 4;
  man().hateRate = 100;
  man().buffLengthA = 100;
  man().resist[1] = 30;
  EquipRecord& piece = Wear(0);
  // A piece's bonus and craft entries for the same attribute add up, 5 + 2 = 7 for accuracy.
  piece.bonus[kBonusAccuracy] = 5;
  piece.craft[kBonusAccuracy] = 2;
  piece.bonus[kBonusCritical] = 3;
  piece.bonus[kBonusResist1] = 6;
  piece.bonus[kBonusElement2] = 9;
  InBattle();
  // Flat and percent entries are mixed on purpose, because each summed calculator takes the kind
  // that suits it and leaves the other out.
  battle_.lists[0] = {{42, 1, 4},  {43, 0, -1}, {36, 0, 50}, {37, 1, -2}, {74, 1, 11}, {44, 0, 20},
                      {45, 1, 30}, {53, 0, 5},  {56, 1, 25}, {62, 1, 15}, {63, 1, -5}};
  battle_.lists[1] = {{74, 0, 3}};
  EXPECT_EQ(attributes.Accuracy(kC, true, true), 80 + 7 + 4 - 1);
  EXPECT_EQ(attributes.Accuracy(kC, false, false), 80);
  EXPECT_EQ(attributes.Critical(kC, true, true), 10 + 3 - 2);  // flat parts do not count
  // One effect per code: a percentage of a code without an attribute measures 0, so the flat
  // amount of the other list wins.
  EXPECT_EQ(attributes.Evasion(kC, true, true), 3);
  EXPECT_EQ(attributes.Evasion(kC, true, false), 0);
  EXPECT_EQ(attributes.BuffLengthA(kC, true, true), 120);  // percent parts do not count
  // Code 63 lowers this resistance as well as the element bonus below, while the 15 of code 62
  // reaches only the element bonus.
  EXPECT_EQ(attributes.Resist(kC, 1, true, true), 30 + 6 - 5);
  // An index outside the three resistances gives 0 even with buffers switched on, as does element
  // -1 below.
  EXPECT_EQ(attributes.Resist(kC, 3, true, true), 0);
  EXPECT_EQ(attributes.HateRate(kC, true, true), 125);
  EXPECT_EQ(attributes.ElementBonus(kC, 2, true, true), 9 + 15 - 5);
  EXPECT_EQ(attributes.ElementBonus(kC, -1, true, true), 0);
  EXPECT_EQ(attributes.DebuffHit(kC, true, true), 4);
}

TEST_F(AttributesTest, MasteryAndResistScore) {
  man().buffLengthA = 200;
  man().buffLengthB = 200;
  man().buffStrength = 200;
  EXPECT_EQ(attributes.EffectMastery(kC, true, true), 160);
  // Taking this value from 200 down to 20 costs only 20 points of mastery.
  man().buffStrength = 20;
  EXPECT_EQ(attributes.EffectMastery(kC, true, true), 140);
  man().debuffHit = 10;
  man().resist[0] = man().resist[1] = man().resist[2] = 20;
  EXPECT_EQ(attributes.ResistScore(kC, true, true), 17);
  // Five times the resistance lifts the score only from 17 to 20, so one very high value cannot
  // carry it. A strongly negative debuffHit below ends at 0, not below.
  man().resist[2] = 100;
  EXPECT_EQ(attributes.ResistScore(kC, true, true), 20);
  man().debuffHit = -500;
  EXPECT_EQ(attributes.ResistScore(kC, true, true), 0);
}

// ---- current values

TEST_F(AttributesTest, CurrentValuesStayWithinTheirMaxima) {
  SetBase(&ManRecord::hpMax, 500);
  SetBase(&ManRecord::hp, 800);
  EXPECT_EQ(attributes.Hp(kC, false, false), 500);
  EXPECT_EQ(GetBase(&ManRecord::hp), 500);
  // 500 - 600 stops at 0, so the next call starts from 0 and not from a debt of 100.
  EXPECT_EQ(attributes.AddHp(kC, -600, false, false), 0);
  EXPECT_EQ(attributes.AddHp(kC, 120, false, false), 120);
  EXPECT_EQ(attributes.HpPercent(kC, false, false), 24);
  Wear(0).hpMaxPlus = 500;
  // With equipment the maximum is 1000, and adding INT_MAX to the current 120 must not overflow on
  // the way to it.
  EXPECT_EQ(attributes.AddHp(kC, INT_MAX, true, false), 1000);
  // Asked without equipment, the maximum is 500 again and the value is cut to it. The switches
  // passed to a plain read thus decide how much is kept.
  EXPECT_EQ(attributes.Hp(kC, false, false), 500);
  // A maximum of 0, or one lowered below 0, bounds the value at 0.
  SetBase(&ManRecord::mpMax, 0);
  SetBase(&ManRecord::mp, 40);
  // Must not divide by the maximum of 0. The read also stores the cut value, so the 40 is gone.
  EXPECT_EQ(attributes.MpPercent(kC, true, true), 0);
  EXPECT_EQ(GetBase(&ManRecord::mp), 0);
  SetBase(&ManRecord::rageMax, 100);
  InBattle();
  // Rage's maximum becomes 100 - 400 = -300, which bounds the value at 0.
  battle_.lists[0] = {{9, 0, -400}};
  EXPECT_EQ(attributes.AddRage(kC, 50, true, true), 0);
  EXPECT_EQ(attributes.RagePercent(kC, true, true), 0);
}

TEST_F(AttributesTest, RaisesVigourAndSkillPointsStayInRange) {
  SetBase(&ManRecord::rageMax, 999990);
  // 999990 + 50 passes the pool limit and stops there; the other attributes stop at the limit for
  // base values.
  attributes.RaiseAttribute(kC, kAttrRageMax, 50);
  EXPECT_EQ(GetBase(&ManRecord::rageMax), kPoolMax);
  SetBase(&ManRecord::fireDef, 10);
  attributes.RaiseAttribute(kC, kAttrFireDef, -20);
  EXPECT_EQ(GetBase(&ManRecord::fireDef), 0);
  attributes.RaiseAttribute(kC, kAttrSpeed, INT_MAX);
  EXPECT_EQ(GetBase(&ManRecord::speed), kBaseStatMax);
  attributes.RaiseAttribute(kC, kBaseAttributes, 5);  // refused
  // Vigour is full at 1000, so the 300 are lost, and taking away 1200 ends at 0.
  EXPECT_EQ(attributes.AddVigour(kC, 300), 1000);
  EXPECT_EQ(attributes.AddVigour(kC, -1200), 0);
  EXPECT_EQ(attributes.AddSkillPoints(kC, 4), 4);
  EXPECT_EQ(attributes.AddSkillPoints(kC, -9), 0);
}

// ---- buffer modifiers

TEST_F(AttributesTest, OneCodeGivesOneEffect) {
  SetBase(&ManRecord::physAtk, 100);  // code 24's attribute
  struct Case {
    std::vector<FakeBattle::Entry> list0, list1;
    int percent, flat;
  };
  // Two amounts of the same kind are compared by size without their sign, and the larger one keeps
  // its sign. A percentage meets a flat amount as its share of the base, here 100, and loses only
  // to a larger one. The amounts are never added, and the losing part reads as 0.
  const Case cases[] = {
      {{{24, 1, 30}}, {{24, 1, -40}}, -40, 0},
      {{{24, 1, 40}}, {{24, 1, -40}}, -40, 0},  // the second list wins a tie
      {{{24, 0, 10}}, {{24, 0, -8}}, 0, 10},
      {{{24, 1, 30}}, {{24, 0, 31}}, 0, 31},  // 30 % of 100 is smaller than 31
      {{{24, 1, 30}}, {{24, 0, 30}}, 30, 0},
      {{{24, 0, -29}}, {{24, 1, -30}}, -30, 0},  // 30 % of 100 is not smaller than 29
      {{{24, 0, -31}}, {{24, 1, -30}}, 0, -31},
      {{{24, 0, 50}}, {{24, 1, 60}}, 60, 0},
      {{{24, 0, 9}, {24, 1, 99}}, {}, 0, 9},  // the first entry of a list only
      {{}, {{24, 0, -3}}, 0, -3},
      {{}, {}, 0, 0},
  };
  InBattle();
  for (const Case& k : cases) {
    battle_.lists[0] = k.list0;
    battle_.lists[1] = k.list1;
    const Modifier m = attributes.BufferModifier(0, 24);
    EXPECT_EQ(m.percent, k.percent);
    EXPECT_EQ(m.flat, k.flat);
  }
  // A code that addresses no attribute measures a percentage as 0.
  battle_.lists[0] = {{50, 1, 90}};
  // 90 percent of nothing is 0, so even a flat 1 wins.
  battle_.lists[1] = {{50, 0, 1}};
  EXPECT_EQ(attributes.BufferModifier(0, 50).flat, 1);
}

TEST_F(AttributesTest, FormationsAddTheirPartsInThePlusEdition) {
  SetBase(&ManRecord::speed, 100);
  InBattle();
  // The parts stand in the order percent, flat. Codes 32 and 33 are the two codes of speed, and
  // the parts of both are summed: 10 - 4 = 6 percent and 5 flat.
  battle_.formation[32] = {10, 5};
  battle_.formation[33] = {-4, 0};
  // In the base edition the formation is ignored although the battle reports it.
  EXPECT_EQ(attributes.Speed(kC, true, true), 100);
  SetEdition(false, true);
  EXPECT_EQ(attributes.Speed(kC, true, true), 5 + 100 * 6 / 100 + 100);
}

TEST_F(AttributesTest, PerTurnChanges) {
  SetBase(&ManRecord::hpMax, 1000);
  InBattle();
  EXPECT_EQ(attributes.BufferHpPerTurn(0), 0);
  battle_.lists[0] = {{0, 1, 5}};
  battle_.lists[1] = {{1, 0, 20}};
  // Code 0 restores and code 1 drains: 5 percent of the maximum of 1000 is 50, less the flat 20
  // makes 30.
  EXPECT_EQ(attributes.BufferHpPerTurn(0), -20 + 5 * 1000 / 100);
  battle_.lists[0].clear();
  EXPECT_EQ(attributes.BufferHpPerTurn(0), -20);
  SetBase(&ManRecord::mpMax, 200);
  battle_.lists[1].clear();
  battle_.formation[4] = {10, 3};
  EXPECT_EQ(attributes.BufferMpPerTurn(0), 0);  // formations only in the plus edition
  SetEdition(false, true);
  // 10 percent of 200 is 20, and the flat 3 makes it 23.
  EXPECT_EQ(attributes.BufferMpPerTurn(0), 3 + 10 * 200 / 100);
  EXPECT_EQ(attributes.BufferRagePerTurn(0), 0);
  EXPECT_EQ(attributes.BufferHpPerTurn(5), 0);  // no such unit
}

// ---- experience

TEST_F(AttributesTest, GainExp) {
  levelTables.exp[0] = 100;
  // Gives the top level a threshold as well, so the refusal at level 39 below comes from the level
  // cap and not from an empty table entry.
  levelTables.exp[39] = 100;
  EXPECT_EQ(attributes.GainExp(kC, 60), 0);
  EXPECT_EQ(attributes.Exp(kC), 60);
  Wear(0).bonus[kBonusExp] = 50;
  EXPECT_EQ(attributes.GainExp(kC, 20), 0);  // 60 + 20 + 10
  EXPECT_EQ(attributes.Exp(kC), 90);
  // 10 and the 50 percent bonus make 15, so 90 becomes 105. Reaching 100 returns 1 and sets the
  // experience to 0, and the 5 above it are dropped.
  EXPECT_EQ(attributes.GainExp(kC, 10), 1);  // the rest of the threshold is lost
  EXPECT_EQ(attributes.Exp(kC), 0);
  SetBase(&ManRecord::level, 39);
  SetBase(&ManRecord::exp, 70);
  // At the cap nothing is added, and the 70 already there stay.
  EXPECT_EQ(attributes.GainExp(kC, 500), 0);
  EXPECT_EQ(attributes.Exp(kC), 70);
}

class AwardTest : public AttributesTest {
 protected:
  void SetUp() override {
    AttributesTest::SetUp();
    // 10 and 11 are the party, 20 is the enemy. A rate of 100 is the plain yield.
    for (int c : {10, 11, 20}) {
      std::memset(&roster[c], 0, sizeof roster[c]);
      for (int32_t& e : roster[c].equip) e = -1;
      ManRecord::Set(roster[c].exp, 0);
      roster[c].expRate = 100;
    }
    // A threshold no test reaches by accident keeps the awarded sum readable in Exp. Every enemy
    // level yields 1000, so only the gap and the shares matter.
    for (int& e : levelTables.exp) e = 1000000;
    for (int& e : levelTables.enemyExp) e = 1000;
  }
  void Levels(int a, int b, int enemy) {
    ManRecord::Set(roster[10].level, a);
    ManRecord::Set(roster[11].level, b);
    ManRecord::Set(roster[20].level, enemy);
  }
  // Damage dealt to an enemy, indexed by the number of the unit that dealt it.
  int64_t damage_[128] = {};
};

TEST_F(AwardTest, TheGapToThePartyLevelScalesTheYield) {
  // One unit that did all the damage gets everything there is.
  const std::tuple<int, int> cases[] = {{1, 1000}, {0, 1000}, {-3, 1000}, {2, 800}, {3, 600},
                                        {4, 400},  {5, 200},  {6, 10},    {7, 0},   {9, 0}};
  for (auto [gap, expected] : cases) {
    // Clears the experience of the previous case, which would otherwise add up.
    SetUp();
    Levels(10, 0, 10 - gap);
    damage_[4] = 50;
    const ExpShareUnit ours[] = {{4, 10, true}};
    const DefeatedEnemy enemies[] = {{20, damage_}};
    int levelled[1];
    attributes.AwardActionExp(ours, enemies, levelled);
    EXPECT_EQ(attributes.Exp(10), expected) << gap;
  }
}

TEST_F(AwardTest, SharesByDamageAndByLevel) {
  Levels(6, 2, 5);  // mean 4; the weights 5 - 6 = -1 and 5 - 2 = 3 become 1 and 5
  // Only the 300 and 100 of the party's own units count, so the damage total is 400.
  damage_[1] = 300;
  damage_[7] = 100;
  damage_[9] = 1000;  // an enemy's own unit: not ours
  const ExpShareUnit ours[] = {{1, 10, true}, {7, 11, true}};
  const DefeatedEnemy enemies[] = {{20, damage_}, {20, damage_}};
  int levelled[2];
  EXPECT_EQ(attributes.AwardActionExp(ours, enemies, levelled), 0);
  // Half the yield goes by damage and half by weight, cut to whole numbers for each enemy: 375 +
  // 83 is 458, and two enemies give 916. The other unit gets 2 * (125 + 416) = 1082.
  EXPECT_EQ(attributes.Exp(10), 2 * (1000 * 300 / 800 + 1000 * 1 / 12));
  EXPECT_EQ(attributes.Exp(11), 2 * (1000 * 100 / 800 + 1000 * 5 / 12));
}

TEST_F(AwardTest, ListsThoseWhoLevelAndHandlesEdges) {
  Levels(0, 0, 0);
  levelTables.exp[0] = 400;
  // At the rate of 100 an equal share of the level half would be 1000 / 4 = 250, short of the
  // threshold of 400; the tripled rate takes both past it.
  roster[20].expRate = 300;
  SetEdition(false, true);
  // The second unit is not present, yet it shares and levels as long as another one is present.
  const ExpShareUnit ours[] = {{0, 10, true}, {1, 11, false}};
  const DefeatedEnemy enemies[] = {{20, {}}};  // no damage known: the level half only
  // Needs room for every unit passed in, since all of them may level in one award.
  int levelled[2];
  ASSERT_EQ(attributes.AwardActionExp(ours, enemies, levelled), 2);
  EXPECT_EQ(levelled[0], 10);
  EXPECT_EQ(levelled[1], 11);
  // Nobody present, or only enemies outside the roster: nothing.
  const ExpShareUnit absent[] = {{0, 10, false}};
  EXPECT_EQ(attributes.AwardActionExp(absent, enemies, levelled), 0);
  const DefeatedEnemy strangers[] = {{-1, {}}, {300, {}}};
  EXPECT_EQ(attributes.AwardActionExp(ours, strangers, levelled), 0);
  EXPECT_EQ(attributes.Exp(10), 0);
}

// ---- growth

TEST_F(AttributesTest, GrowthRoundsHalvesUp) {
  // The rate is in ten-thousandths: 99 * 1.05 = 103.95 gives 104, 9.45 gives 9, and exactly 10.5
  // goes up to 11. A rate of 0 wipes the value out.
  const std::tuple<int, int, int> cases[] = {
      {99, 10500, 104}, {9, 10500, 9}, {10, 10500, 11}, {1000, 10000, 1000}, {7, 0, 0}};
  for (auto [v, q, expected] : cases) {
    SetBase(&ManRecord::physAtk, v);
    // The character holds only the number of its curve; the rate comes from that column in the row
    // passed to GrowLevel.
    man().statCurve[kCurvePhysAtk] = 17;
    levelTables.growth[1][17] = q;
    attributes.GrowLevel(kC, 1);
    EXPECT_EQ(GetBase(&ManRecord::physAtk), expected) << v << " " << q;
  }
}

TEST_F(AttributesTest, GrowLevelGrowsEveryValueWithItsCurve) {
  SetEdition(false, true);
  for (int k = 0; k < kGrowthCurves; ++k) {
    // The plus tables get quite different rates, so a value grown from the wrong table is far off.
    levelTables.growth[2][k] = 10000 + 100 * k;  // k percent
    levelTables.growthPlus[2][k] = 20000;
    levelTables.growthPlus[45][k] = 30000;
  }
  // Skill points go by the character's level, 3, while the growth rates come from the row passed
  // in, 2.
  levelTables.skillPoints[3] = 4;
  SetBase(&ManRecord::level, 3);
  SetBase(&ManRecord::hpMax, 1000);
  SetBase(&ManRecord::hp, 10);
  man().hpCurve = 10;
  SetBase(&ManRecord::mpMax, 300);
  man().mpCurve = 50;
  SetBase(&ManRecord::rageMax, 100);
  man().rageCurve = 100;
  int32_t ManRecord::*stats[] = {&ManRecord::physAtk, &ManRecord::iceAtk, &ManRecord::fireAtk,
                                 &ManRecord::insight, &ManRecord::speed,  &ManRecord::physDef,
                                 &ManRecord::iceDef,  &ManRecord::fireDef};
  for (int k = 0; k < 8; ++k) {
    SetBase(stats[k], 100);
    // Curves 1 to 8 on a base of 100 give each stat a different gain, so swapped fields show up.
    man().statCurve[k] = k + 1;
  }
  int32_t ManRecord::*base[] = {&ManRecord::str, &ManRecord::con, &ManRecord::dex, &ManRecord::wis};
  for (int k = 0; k < 4; ++k) {
    SetBase(base[k], 200);
    man().baseCurve[k] = 20 + k;
  }
  man().baseCurve[3] = 101;  // a curve outside the table keeps the value
  Wear(0).hpMaxPlus = 50;

  int gains[kLevelUpGains];
  // Called before GrowLevel, and the values checked afterwards start from the old ones, so the
  // preview must leave the character unchanged.
  attributes.LevelUpPreview(kC, 2, gains);
  const std::vector<int> preview(gains, gains + kLevelUpGains);
  EXPECT_EQ(preview, (std::vector<int>{100, 150, 100, 4, 5, 0, 1, 2, 3, 6, 7, 8}));

  attributes.GrowLevel(kC, 2);
  EXPECT_EQ(GetBase(&ManRecord::hpMax), 1100);
  EXPECT_EQ(GetBase(&ManRecord::hp), 1150);  // filled to the maximum with equipment
  EXPECT_EQ(GetBase(&ManRecord::mpMax), 450);
  EXPECT_EQ(GetBase(&ManRecord::mp), 450);
  EXPECT_EQ(GetBase(&ManRecord::rageMax), 200);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(GetBase(stats[k]), 101 + k) << k;
  EXPECT_EQ(GetBase(&ManRecord::str), 240);
  EXPECT_EQ(GetBase(&ManRecord::wis), 200);
  EXPECT_EQ(GetBase(&ManRecord::skillPoints), 4);

  // At level 40 and up, or for rows of 40 and up, the plus table grows.
  SetBase(&ManRecord::level, 40);
  attributes.GrowLevel(kC, 2);
  EXPECT_EQ(GetBase(&ManRecord::hpMax), 2200);
  SetBase(&ManRecord::level, 0);
  attributes.GrowLevel(kC, 45);
  EXPECT_EQ(GetBase(&ManRecord::hpMax), 6600);
  attributes.GrowLevel(kC, 0);  // nothing below row 1
  EXPECT_EQ(GetBase(&ManRecord::hpMax), 6600);
}

TEST_F(AttributesTest, LevelUpRaisesTheLevelAndGrowsOnce) {
  // Only row 1 has rates, so the growth must use the level just reached. 110, and not 121, shows
  // that it ran once; the skill points come from the new level too.
  for (int k = 0; k < kGrowthCurves; ++k) levelTables.growth[1][k] = 11000;
  levelTables.skillPoints[1] = 2;
  SetBase(&ManRecord::hpMax, 100);
  attributes.LevelUp(kC);
  EXPECT_EQ(attributes.Level(kC), 1);
  EXPECT_EQ(GetBase(&ManRecord::hpMax), 110);
  EXPECT_EQ(GetBase(&ManRecord::skillPoints), 2);
}

// ---- loaders

class LevelTablesTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    // Fills the tables with junk, so an entry the loader neither reads nor clears cannot pass for
    // a 0.
    std::memset(&levelTables, 0x55, sizeof levelTables);
  }
  // A growth table: rate of row r, curve k = 10000 + 100 r + k.
  static std::string Growth(int rows) {
    // Two heading lines come first, then for each row its number, a text column and the rates.
    // Every rate is unique within a row, so a table read one column off shows up.
    std::string text = "t\r\nt\r\n";
    for (int r = 0; r < rows; ++r) {
      text += std::to_string(r) + "\tx";
      for (int k = 0; k < kGrowthCurves; ++k) text += "\t" + std::to_string(10000 + 100 * r + k);
      text += "\r\n";
    }
    return text;
  }
};

TEST_F(LevelTablesTest, ReadsEveryTableOfThePlusEdition) {
  // The two experience tables start with one heading line; the level constants in kf start with
  // data at once.
  std::string exp = "level\texp\r\n", enemy = "level\texp\r\n", kf;
  for (int l = 0; l < 60; ++l) {
    exp += std::to_string(l + 1) + "\t" + std::to_string(100 + l) + "\r\n";
    enemy += std::to_string(l + 1) + "\t" + std::to_string(10 + l) + "\r\n";
    kf += std::to_string(2 + l) + "\t60\t" + std::to_string(500 + l) + "\t4\t" +
          std::to_string(l % 3) + "\r\n";
  }
  Write("plusdata/exptable.txt", exp);
  Write("plusdata/newenemyexptable.txt", enemy);
  Write("plusdata/kftable.txt", kf);
  // The first growth table has 40 rows even here; levels and rows from 40 on use the second one.
  Write("plusdata/manattiup.txt", Growth(40));
  Write("plusdata/manattiupplus.txt", Growth(60));
  LoadLevelTables();
  EXPECT_EQ(levelTables.exp[0], 100);
  EXPECT_EQ(levelTables.exp[59], 159);
  EXPECT_EQ(levelTables.enemyExp[59], 69);
  // Row 7 starts with 2 + 7 = 9. Level 60 is one past the last row and reads as zeros instead of
  // running off the table.
  EXPECT_EQ(LevelConstantsOf(7).k[0], 9);
  EXPECT_EQ(LevelConstantsOf(59).k[2], 559);
  EXPECT_EQ(LevelConstantsOf(60).k[0], 0);
  // The last column holds the skill points: 5 % 3 = 2.
  EXPECT_EQ(LevelSkillPoints(5), 2);
  EXPECT_EQ(LevelSkillPoints(-1), 0);
  EXPECT_EQ(levelTables.growth[39][100], 10000 + 3900 + 100);
  EXPECT_EQ(levelTables.growthPlus[59][0], 10000 + 5900);
}

TEST_F(LevelTablesTest, MissingAndShortTablesReadAsZeros) {
  SetEdition(false, false);
  // Two rows of 40, and neither experience table exists. Loading must still finish, keep the rows
  // it found and leave the rest at 0.
  Write("data/kftable.txt", "2\t60\t500\t4\t1\r\n3\t60\t510\t4\t1\r\n");
  Write("data/manattiup.txt", Growth(3));
  LoadLevelTables();
  EXPECT_EQ(levelTables.exp[0], 0);
  EXPECT_EQ(levelTables.enemyExp[39], 0);
  EXPECT_EQ(LevelConstantsOf(1).k[2], 510);
  EXPECT_EQ(LevelConstantsOf(2).k[0], 0);
  EXPECT_EQ(levelTables.growth[2][1], 10201);
  EXPECT_EQ(levelTables.growth[3][1], 0);
  EXPECT_EQ(levelTables.growthPlus[0][0], 0);  // not read in the base edition
  // A short table is not an error for the caller; the log is where the number of rows found is
  // reported.
  const std::string log = jwtest::ReadFile(dir_ / "log.txt");
  EXPECT_NE(log.find("kftable.txt: 2 of the 40 rows"), std::string::npos) << log;
  EXPECT_NE(log.find("manattiup.txt: 3 of the 40 rows"), std::string::npos) << log;
}

}  // namespace
