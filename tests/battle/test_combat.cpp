// Combat resolution: hit chances, the hit test at its bound, damage parts with their factors,
// criticals, triples, immunities, drains, and healing with its caps and shares.
#include <functional>
#include <memory>

#include "test_combat_support.h"

namespace combat_test {
namespace {

using unit_test::UnitsTest;

// Facings go round in eighths: 0 looks away from the attacker and 4 looks at him, so 1 and 7
// mirror each other and share one chance.
struct HitCase {
  const char* what;
  int targetFacing;  // the attacker stands at (2, 2), the target at (2, 3)
  int userLevel, targetLevel, userSide;
  int accuracy, evasion;
  int chance;
};

TEST_F(CombatTest, HitChanceBySideLevelsAccuracyAndEvasion) {
  // From behind the base is 85, head-on 75. Three levels above add 21 (85 + 21 = 106). Ten levels
  // below take 75 from one of ours (85 + 30 - 75 = 40) and nothing from an enemy. The chance is
  // kept to at most 120 but may fall below zero: 75 - 200 = -125.
  const HitCase cases[] = {
      {"equal levels from behind", 0, 5, 5, kSideOurs, 0, 0, 85},
      {"head-on", 4, 5, 5, kSideOurs, 0, 0, 75},
      {"beside, one step round", 1, 5, 5, kSideOurs, 0, 0, 81},
      {"beside, other way", 7, 5, 5, kSideOurs, 0, 0, 81},
      {"flank", 2, 5, 5, kSideOurs, 0, 0, 79},
      {"front diagonal", 3, 5, 5, kSideOurs, 0, 0, 77},
      {"ours 10 levels below", 0, 0, 10, kSideOurs, 30, 0, 40},
      {"enemy 10 levels below counts as equal", 0, 0, 10, kSideEnemy, 0, 0, 85},
      {"ours 3 levels above", 0, 8, 5, kSideOurs, 0, 0, 106},
      {"far above", 4, 20, 5, kSideOurs, 20, 0, 120},
      {"evasion below zero", 4, 5, 5, kSideOurs, 0, 200, -125},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearUnits();
    const int a = Put(1, 2, 2, c.userSide);
    // The target is put on the opposing side, so that the attack is a hostile one whichever side
    // the user is on.
    const int t = Put(2, 2, 3, c.userSide == kSideEnemy ? kSideOurs : kSideEnemy);
    SetLevel(1, c.userLevel);
    SetLevel(2, c.targetLevel);
    roster[1].accuracy = c.accuracy;
    units[t].facing = c.targetFacing;
    if (c.evasion) {
      // Evasion comes from a buffer of code 74, whose amount is taken off the chance.
      ASSERT_EQ(AddBuffer(t, 74, 0, c.evasion, 500, 0, 0), 1);
    }
    EXPECT_EQ(HitChance(a, t), c.chance);
  }
}

TEST_F(CombatTest, AnAttackHitsWhenTheDrawIsAtMostTheChance) {
  const int a = Put(1, 2, 2);
  const int t = Put(2, 2, 3, kSideEnemy);
  units[t].facing = 4;  // chance 75
  KfRecord& k = MakeSkill(1, kTargetHostiles);
  // A fixed HP loss has no spread and no critical roll, so e.hp is -10 on a hit and 0 on a miss.
  k.hpFixed = -10;
  for (int draw : {0, 75, 76, 99}) {
    SCOPED_TRACE(draw);
    // The seed is chosen so that the first draw out of 100 is the wanted number. The bound counts
    // as a hit: with chance 75 a draw of 75 hits and 76 misses.
    tools.SeedRand(SeedFor(100, draw));
    TargetEntry& e = Target(0, t);
    ComputeDamage(a, 1, e);
    EXPECT_EQ(e.hp, draw <= 75 ? -10 : 0);
  }
  // A chance below 0 never hits, even with a draw of 0.
  ASSERT_EQ(AddBuffer(t, 74, 0, 100, 500, 0, 0), 1);
  // The evasion of 100 brings the chance from 75 to -25, so even the lowest draw lies above it.
  tools.SeedRand(SeedFor(100, 0));
  TargetEntry& e = Target(0, t);
  ComputeDamage(a, 1, e);
  EXPECT_EQ(e.hp, 0);
}

// The draws of one case, taken from a copy of the generator with the same seed.
struct Draws {
  // A generator of its own, so that working out the expected value does not advance tools. The
  // calls must have the same order and the same ranges as those in the combat code.
  CTools replay;
  explicit Draws(uint32_t seed) { replay.SeedRand(seed); }
  int R(int n) { return replay.Rand(n); }
};

// setup runs after the common values are in place and may override them. expected is worked out
// before the damage is computed, from a replay that has already taken the hit draw.
struct DamageCase {
  const char* what;
  std::function<void(int a, int t, KfRecord& k)> setup;
  // The expected HP change from the draws after the hit draw.
  std::function<int(Draws& d)> expected;
  // element is the part expected to be the largest: 0 physical, 1 fire, 2 ice. The other two are
  // flags expected in the target's entry.
  int element, critical, triple;
};

TEST_F(CombatTest, DamageParts) {
  // The user: physical attack 200, fire 300, ice 100, accuracy 100 (always hits); the target:
  // physical defence 50, fire and ice defence 0 (count as 1), level 0, head-on (facing 4).
  // Physical, fixed power 100: m = 200 x 100 / 50 = 400; D1 = 100 x 400 / 50 x 10 / 100 x f /
  // 100 = 80 f / 100.
  const DamageCase cases[] = {
      {"physical head-on", [](int, int, KfRecord& k) { k.physFixed = 100; },
       [](Draws& d) {
         const int f = 70 + d.R(6) - d.R(6);
         // The roll is taken even though the user's critical is 0. Leaving it out here would put
         // the replay one draw behind. With f = 70 the result is 80 x 70 / 100 = 56.
         d.R(100);  // the critical roll
         return -(80 * f / 100);
       },
       0, 0, 0},
      {"critical doubles f",
       [](int, int, KfRecord& k) {
         k.physFixed = 100;
         // A critical value of 100 makes the roll succeed whatever is drawn. With f = 70 the
         // damage is 80 x 140 / 100 = 112 instead of 56.
         roster[1].critical = 100;
       },
       [](Draws& d) {
         const int f = 70 + d.R(6) - d.R(6);
         d.R(100);
         return -(80 * (2 * f) / 100);
       },
       0, 1, 0},
      {"code 88 triples without a critical roll",
       [](int a, int, KfRecord& k) {
         k.physFixed = 100;
         ASSERT_EQ(AddBuffer(a, 88, 0, 1, 500, 0, 0), 1);
       },
       [](Draws& d) {
         const int f = 70 + d.R(6) - d.R(6);
         // No roll is replayed because the triple takes the place of the critical: 80 x 210 / 100
         // = 168 for f = 70.
         return -(80 * (3 * f) / 100);
       },
       0, 0, 1},
      {"physical percent power", [](int, int, KfRecord& k) { k.physPercent = 50; },
       [](Draws& d) {  // P = 50 x 200 / 100 = 100: as the fixed power
         const int f = 70 + d.R(6) - d.R(6);
         d.R(100);
         return -(80 * f / 100);
       },
       0, 0, 0},
      {"element bonus against the target's element",
       [](int a, int, KfRecord& k) {
         k.physFixed = 100;
         roster[2].element = 2;
         ASSERT_EQ(AddBuffer(a, 62, 1, 20, 500, 0, 0), 1);  // +20 against element 2
       },
       [](Draws& d) {
         // The bonus is added to the factor and not to the damage: with equal draws f = 90 and the
         // result is 80 x 90 / 100 = 72.
         const int f = 20 + 70 + d.R(6) - d.R(6);
         d.R(100);
         return -(80 * f / 100);
       },
       0, 0, 0},
      {"from behind, 6 steps above with fists",
       [](int a, int t, KfRecord& k) {
         k.physFixed = 100;
         units[t].facing = 0;
         // Each step above adds 10 to the height factor, so six steps give 160. From behind, the
         // base is 150 and the spread is drawn from 14 instead of 6.
         battleMap.cells[units[a].cell].height = 6;
       },
       [](Draws& d) {  // f = 150 + r - r + 160 - 100
         const int f = 150 + d.R(14) - d.R(14) + 60;
         d.R(100);
         return -(80 * f / 100);
       },
       0, 0, 0},
      {"8 steps above counts as 6",
       [](int a, int t, KfRecord& k) {
         k.physFixed = 100;
         units[t].facing = 0;
         // Eight steps would make 180, but the factor stays at 160, so the expected value is the
         // same as in the case before.
         battleMap.cells[units[a].cell].height = 8;
       },
       [](Draws& d) {
         const int f = 150 + d.R(14) - d.R(14) + 60;
         d.R(100);
         return -(80 * f / 100);
       },
       0, 0, 0},
      {"formation larger than the factors gives 0",
       [this](int, int t, KfRecord& k) {
         k.physFixed = 100;
         // The formation's 500 under code 93 is taken off a factor of about 70. The negative rest
         // must give 0 and not turn the attack into healing.
         combat_world_.percents[{t, 93}] = 500;
       },
       [](Draws& d) {
         // The draws are still taken although nothing comes of them, so the replay has to take
         // them too.
         d.R(6), d.R(6), d.R(100);
         return 0;
       },
       1, 0, 0},  // all parts 0: fire counts as the largest
      {"fire part: no height, no - 100", [](int, int, KfRecord& k) { k.fireFixed = 50; },
       [](Draws& d) {  // m = 300 x 50 / 50 = 300; 100 x 300 / 1 x 10 / 100 = 3000
         const int f = 70 + d.R(6) - d.R(6);
         d.R(100);
         return -(3000 * f / 100);
       },
       1, 0, 0},
      {"ice part, the largest",
       [](int, int, KfRecord& k) {
         k.physFixed = 100;
         k.iceFixed = 100;
       },
       [](Draws& d) {  // ice: m = 100 x 100 / 50 = 200: 2000 f / 100
         // Each part has its own spread and its own critical roll, physical before ice, and is cut
         // to a whole number before the sum. With both factors at 70 this is 56 + 1400 = 1456.
         const int f1 = 70 + d.R(6) - d.R(6);
         d.R(100);
         const int f3 = 70 + d.R(6) - d.R(6);
         d.R(100);
         return -(80 * f1 / 100 + 2000 * f3 / 100);
       },
       2, 0, 0},
      {"immunities skip their parts and draws",
       [](int, int t, KfRecord& k) {
         k.physFixed = k.fireFixed = k.iceFixed = 100;
         // Three codes for the three parts. An immune part is left out before its draws, so the
         // replay holds nothing beyond the hit draw.
         for (int code : {85, 86, 87}) ASSERT_EQ(AddBuffer(t, code, 0, 1, 500, 0, 0), 1);
       },
       [](Draws&) { return 0; }, 1, 0, 0},
      {"constants at the target's level",
       [](int, int, KfRecord& k) {
         k.physFixed = 100;
         SetLevel(2, 3);
         // Only the row of level 3 is changed, so the drop from 80 to 20 shows that the constants
         // are looked up by the target's level.
         levelTables.constants[3] = {{200, 60, 100, 100}};
       },
       [](Draws& d) {  // m = 200 x 100 / 100 = 200; 100 x 200 / 50 x 10 / 200 = 20
         const int f = 70 + d.R(6) - d.R(6);
         d.R(100);
         return -(20 * f / 100);
       },
       0, 0, 0},
      {"extra HP loss, fixed and percent of the current HP",
       [](int, int, KfRecord& k) {
         k.hpFixed = -40;
         // The two losses add up: 40 + 500 x 10 / 100 = 90. Without a damage part there is no
         // spread and no critical roll.
         k.hpPercent = -10;  // 10 % of 500
       },
       [](Draws&) { return -90; }, 1, 0, 0},
      {"HP drain with the target's immunity",
       [](int, int t, KfRecord& k) {
         k.hpDrain = 20;
         // Code 64 guards against HP drain. Without it, 20 percent of the target's HP would be
         // taken.
         ASSERT_EQ(AddBuffer(t, 64, 0, 1, 500, 0, 0), 1);
       },
       [](Draws&) { return 0; }, 1, 0, 0},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The setups change units, formation percents, cell heights and level constants, so all four
    // are put back before each case.
    ClearUnits();
    combat_world_.percents.clear();
    battleMap.cells.assign(kColumns * kColumns, MapCell{1, 0, 0, {0, 0, 0, 0}});
    for (LevelConstants& k : levelTables.constants) k = {{kK0, kK1, kK2, kK3}};
    const int a = Put(1, 2, 2);
    const int t = Put(2, 2, 3, kSideEnemy);
    SetField(1, &ManRecord::physAtk, 200);
    SetField(1, &ManRecord::fireAtk, 300);
    SetField(1, &ManRecord::iceAtk, 100);
    // Head-on this makes 75 + 100, kept to 120, which is above the highest draw of 99.
    roster[1].accuracy = 100;
    SetField(2, &ManRecord::physDef, 50);
    units[t].facing = 4;
    KfRecord& k = MakeSkill(1, kTargetHostiles);
    c.setup(a, t, k);
    // Both generators start from the same seed after the setup has run, so nothing that happens in
    // between can shift the draws.
    tools.SeedRand(1234);
    Draws d(1234);
    // ComputeDamage draws the hit before the damage parts, so the replay has to give up this
    // number first.
    d.R(100);  // the hit draw
    const int expected = c.expected(d);
    TargetEntry& e = Target(0, t);
    ComputeDamage(a, 1, e);
    EXPECT_EQ(e.hp, expected);
    EXPECT_EQ(e.element, c.element);
    EXPECT_EQ(e.critical, c.critical);
    EXPECT_EQ(e.triple, c.triple);
    // Equal next numbers show that both sides took the same draws. This catches a roll too many or
    // too few that happens to leave the damage right.
    EXPECT_EQ(tools.Rand(32768), d.R(32768)) << "the draws are taken in order";
  }
}

TEST_F(CombatTest, DrainsGiveTheUserTheLastTargetsDrain) {
  const int a = Put(1, 2, 2);
  const int t1 = Put(2, 2, 3, kSideEnemy, 500);
  const int t2 = Put(3, 3, 3, kSideEnemy, 300);
  const int t3 = Put(4, 4, 3, kSideEnemy, 200);
  roster[1].accuracy = 100;
  // Only the first target has rage: 25 percent of its 80 is the 20 expected below.
  SetField(2, &ManRecord::rageMax, 100);
  SetField(2, &ManRecord::rage, 80);
  ASSERT_EQ(AddBuffer(t3, 64, 0, 1, 500, 0, 0), 1);  // no HP drain from the third
  KfRecord& k = MakeSkill(1, kTargetHostiles);
  k.hpDrain = 10;
  k.rageDrain = 25;
  Target(0, t1);
  Target(1, t2);
  Target(2, t3);
  ResolveAction(a, 1);
  EXPECT_EQ(combatAction.targets[0].hp, -50);
  EXPECT_EQ(combatAction.targets[0].rage, -20);
  EXPECT_EQ(combatAction.targets[1].hp, -30);
  EXPECT_EQ(combatAction.targets[2].hp, 0);
  // The user's gain is replaced by each later target that yields a drain, not summed: 500 gives
  // 50, then 300 gives 30, and 30 remains.
  EXPECT_EQ(combatAction.userHp, 30) << "the second target's drain; the third yields none";
  EXPECT_EQ(combatAction.userRage, 0) << "the last target with rage drain had 0 rage";
  // This is the largest single loss, 50 out of 50, 30 and 0, not their total.
  EXPECT_EQ(combatAction.largestDamage, 50);
}

// userHp is the change the healer himself takes: a share of 10 percent of his 500 HP costs him 50.
// hpFixed heals the target at no such cost.
struct HealCase {
  const char* what;
  int targetHp;  // of 500
  int hpFixed, hpShare;
  int critical;  // of the user
  bool triple;
  std::function<int(Draws& d)> expected;
  int userHp;
};

TEST_F(CombatTest, HealingCapsAndShares) {
  // Insight 100, H = 200: x = 100 x 200 / 50 = 400; 100 x 400 / 200 = 200; x q / 100; then
  // x (90 - R(10) + R(10)) / 100.
  auto heal = [](int q) {
    return [q](Draws& d) {
      // The roll is taken first and its value is not needed, but leaving it out would shift the
      // two spread draws.
      const int critical = d.R(100);
      (void)critical;
      // Two separate declarators fix the order of the draws: down is taken before up.
      const int down = d.R(10), up = d.R(10);
      return 200 * q / 100 * (90 - down + up) / 100;
    };
  };
  const HealCase cases[] = {
      {"uncapped", 100, 200, 0, 0, false, heal(100), 0},
      {"capped at the missing HP", 400, 200, 0, 0, false,
       [](Draws& d) {
         d.R(100), d.R(10), d.R(10);
         return 100;
       },
       0},
      {"critical doubles", 0, 200, 0, 100, false, heal(200), 0},
      {"code 88 triples without a roll", 0, 100, 0, 0, true,
       [](Draws& d) {  // H = 100: 100 x 3 x (90 - R(10) + R(10)) / 100
         const int down = d.R(10), up = d.R(10);
         return 100 * 3 * (90 - down + up) / 100;
       },
       0},
      {"a share is added uncapped, even at full HP", 500, 0, 10, 0, false,
       [](Draws&) { return 50; }, -50},
      {"heal capped, share on top", 480, 200, 10, 0, false,
       [](Draws& d) {
         d.R(100), d.R(10), d.R(10);
         return 20 + 50;
       },
       -50},
  };
  for (const HealCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearUnits();
    // combatAction is shared between the cases. Without clearing it, the user's -50 from a share
    // could remain for the next case.
    ClearAction();
    const int a = Put(1, 2, 2);
    const int t = Put(2, 2, 3);
    SetField(1, &ManRecord::insight, 100);
    SetField(2, &ManRecord::hp, c.targetHp);
    roster[1].critical = c.critical;
    if (c.triple) {
      ASSERT_EQ(AddBuffer(a, 88, 0, 1, 500, 0, 0), 1);
    }
    KfRecord& k = MakeSkill(1, kTargetFriends);
    k.hpFixed = c.hpFixed;
    k.hpShare = c.hpShare;
    tools.SeedRand(99);
    Draws d(99);
    const int expected = c.expected(d);
    TargetEntry& e = Target(0, t);
    ComputeHealing(a, 1, e);
    EXPECT_EQ(e.hp, expected);
    // The flag stays 0 even in the tripled case, so in healing the triple shows in the amount
    // alone.
    EXPECT_EQ(e.triple, 0);
    EXPECT_EQ(combatAction.userHp, c.userHp);
    EXPECT_EQ(tools.Rand(32768), d.R(32768)) << "the draws are taken in order";
  }
}

TEST_F(CombatTest, PowersAndHealsInEnhancedMode) {
  Put(1, 2, 2);
  SetField(1, &ManRecord::physAtk, 300);
  SetField(1, &ManRecord::hpMax, 400);
  KfRecord& k = MakeSkill(1, kTargetHostiles);
  k.physPercent = 20;
  k.enhPhysPercent = 50;
  k.hpPercent = 10;
  k.enhHpFixed = 30;
  EXPECT_EQ(PhysPower(1, 1), 60);
  // With -1 there is nobody to take a percentage of, and the bare percent value 20 is returned.
  EXPECT_EQ(PhysPower(1, -1), 20);
  EXPECT_EQ(HpHeal(1, 1), 40);
  EXPECT_EQ(HpHeal(1, -1), 10);
  // PhysPower and HpHeal read this shared flag instead of taking a parameter, so it has to be set
  // before they are called. The enhanced percent then counts: 50 percent of 300 is 150.
  combatAction.enhanced = true;
  EXPECT_EQ(PhysPower(1, 1), 150);
  EXPECT_EQ(HpHeal(1, 1), 40) << "the larger of 30 and 10 % of 400";
  k.enhHpFixed = 0;
  k.enhHpPercent = 25;
  // 25 percent of 400 is 100, more than the normal 40, so the enhanced value wins.
  EXPECT_EQ(HpHeal(1, 1), 100);
  k.physFixed = 70;
  k.enhPhysFixed = 90;
  // A fixed power goes before a percent one even when it is smaller: 90 is returned and not the
  // 150 of the enhanced percent.
  EXPECT_EQ(PhysPower(1, 1), 90);
  combatAction.enhanced = false;
  EXPECT_EQ(PhysPower(1, 1), 70);
}

TEST_F(CombatTest, ZeroLevelConstantsGiveNoDamageRatherThanATrap) {
  const int a = Put(1, 2, 2);
  const int t = Put(2, 2, 3, kSideEnemy);
  SetField(1, &ManRecord::physAtk, 200);
  SetField(1, &ManRecord::insight, 200);
  roster[1].accuracy = 100;
  // The row is set for all levels, so it does not matter which level is looked up. A divisor of 0
  // must lead to a result of 0, because an integer division by it would stop the program.
  for (LevelConstants& k : levelTables.constants) k = {{1, 0, 100, 1}};
  MakeSkill(1, kTargetHostiles).physFixed = 100;
  TargetEntry& e = Target(0, t);
  ComputeDamage(a, 1, e);
  EXPECT_EQ(e.hp, 0);
  MakeSkill(2, kTargetFriends).hpFixed = 100;
  // With 400 HP missing, the 0 below cannot come from the cap on healing.
  SetField(2, &ManRecord::hp, 100);
  ComputeHealing(a, 2, e);
  EXPECT_EQ(e.hp, 0);
}

TEST_F(CombatTest, TheHeightFactorTakesTheWornWeaponOfAnySide) {
  auto items = std::make_unique<ItemHoldings>();
  ClearInstances(*items);
  // The unit code keeps a plain pointer to these holdings, which belong to this test.
  SetUnitItems(items.get());
  items->equipment_instances[0].picture = 1;
  items->equipment_instances[0].type = 5;  // a sword
  items->equipment_instances[1].picture = 1;
  items->equipment_instances[1].type = 6;  // a staff
  const int a = Put(201, 2, 2, kSideEnemy);
  // near is one cell away and far two. The factor depends on the distance as well as on the
  // weapon.
  const int near = Put(1, 2, 3);
  const int far = Put(2, 4, 4);
  // setupKind is the weapon kind stored in the unit and worn an index into the equipment
  // instances, -1 for none. The two disagree on purpose, so that the factors show which one is
  // used: fists 100 and 80, sword 90 and 90, staff 80 and 100.
  struct Case {
    int setupKind, worn, side, nearFactor, farFactor;
  } cases[] = {
      {2, -1, kSideEnemy, 100, 80},  // wears nothing: the fists, whatever the setup says
      {1, -1, kSideAllied, 100, 80}, {0, 0, kSideEnemy, 90, 90},  // a worn sword
      {0, 1, kSideEnemy, 80, 100},                                // a worn staff
      {0, 1, kSideOurs, 80, 100},
  };
  for (const Case& c : cases) {
    units[a].weaponKind = c.setupKind;
    units[a].side = c.side;
    roster[201].equip[0] = c.worn;
    EXPECT_EQ(HeightFactor(a, near), c.nearFactor) << c.setupKind << " " << c.worn;
    EXPECT_EQ(HeightFactor(a, far), c.farFactor) << c.setupKind << " " << c.worn;
  }
  battleMap.cells[units[a].cell].height = 2;  // two steps above: + 20 %
  // The last case left the staff worn, so the far factor is 100, and two steps of 10 make it 120.
  EXPECT_EQ(HeightFactor(a, far), 120);
  // The pointer has to be taken back before items is destroyed at the end of the test, or the unit
  // code would keep a dangling one.
  SetUnitItems(nullptr);
}

}  // namespace
}  // namespace combat_test
