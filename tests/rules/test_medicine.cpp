// Using a medicine: restores, permanent gains and eaten totals, and in battle the removals, the
// buffers given and the shared cooldowns, each with its message line.
#include "rules/medicine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/gametext.h"
#include "support/game_folder_test.h"

namespace {

constexpr int kMan = 3;
// Differs from kMan, so a character number passed where a unit number belongs shows up in the
// recorded calls.
constexpr int kUnit = 9;

// What UseMedicine asked of the battle.
class RecordingBattle : public MedicineBattle {
 public:
  // Only kMan has a unit. Setting `unit` to -1 makes even him a character outside the fight.
  int UnitOf(int c) const override { return c == kMan ? unit : -1; }
  void CureBuffers(int u, int mask, int strength) override { cures.push_back({u, mask, strength}); }
  // Keeps only the code and amount of the buffer; the other members are not compared.
  void GiveBuffer(int u, const BufferEntry& b) override { given.push_back({u, b.code, b.amount}); }
  void SetMedicineCooldown(int u, int m, int turns) override { cooldowns.push_back({u, m, turns}); }
  Modifier CooldownModifier(int) const override { return cut; }

  int unit = kUnit;
  Modifier cut;
  std::vector<std::vector<int>> cures, given, cooldowns;
};

// Gives each test known texts, a blank medicine table and a character with empty stats, so that a
// test sets only the fields it is about and any other effect would appear as an extra line.
class MedicineTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    std::string messages;
    // Each message text starts with its own number, so an expected line such as "m6 30" tells
    // which message was chosen. Messages from 16 on take three values: buffer name, amount and
    // duration.
    for (int n = 0; n < kMedicineMessages; ++n)
      messages +=
          std::to_string(n) + "\tm" + std::to_string(n) + (n >= 16 ? " %s %s %s" : " %s") + "\r\n";
    Write("plusmsg/eatmedic.msg", messages);
    // Game text 28 is the separator and 29 to 36 are the names of groups 0 to 7; GroupNames builds
    // "g0+g2" from them.
    std::string texts = "title\r\n28\t+\r\n";
    for (int g = 0; g < 8; ++g)
      texts += std::to_string(29 + g) + "\tg" + std::to_string(g) + "\r\n";
    Write("plusmsg/gamestr.ini", texts);
    load_game_texts();
    std::string status = "no\tname\r\n";
    for (int k = 0; k < 96; ++k)
      status += std::to_string(k) + "\tcode" + std::to_string(k) + "\r\n";
    Write("plusdata/statusdata.txt", status);
    load_status_table();

    // The medicine table is global, so its contents are kept here and put back in TearDown.
    std::memcpy(saved_, medicines, sizeof saved_);
    for (MedicRecord& m : medicines) {
      std::memset(&m, 0, sizeof m);
      // Zero is a real value for both: left at 0, all medicines would share cooldown group 0, and
      // their buffers would carry code 0.
      m.cooldownGroup = -1;
      m.buffers[0] = m.buffers[1] = kNoBuffer;
    }
    // With no items and no battle attached, nothing but the record itself can influence the
    // character's values.
    attributes.SetItems(nullptr);
    attributes.SetBattle(nullptr);
    ManRecord& man = roster[kMan];
    std::memset(&man, 0, sizeof man);
    man.inUse = 1;
    for (int32_t* f : {&man.level, &man.exp, &man.hp, &man.mp, &man.rage, &man.physAtk, &man.iceAtk,
                       &man.fireAtk, &man.insight, &man.speed, &man.physDef, &man.iceDef,
                       &man.fireDef, &man.vigour})
      ManRecord::Set(*f, 0);
    // An odd maximum, so that half of it has a fraction to drop.
    ManRecord::Set(man.hpMax, 301);
    ManRecord::Set(man.mpMax, 200);
    ManRecord::Set(man.rageMax, 100);
    for (int32_t& e : man.equip) e = -1;
    std::memset(&stats_, 0, sizeof stats_);
  }
  void TearDown() override {
    std::memcpy(medicines, saved_, sizeof saved_);
    load_game_texts();
    load_status_table();
    InGameFolder::TearDown();
  }

  static std::vector<std::string> Texts(const std::vector<ComposedText>& lines) {
    std::vector<std::string> out;
    for (const ComposedText& l : lines) out.push_back(l.full);
    return out;
  }
  static int Get(int32_t field) { return ManRecord::Get(field); }

  MedicRecord saved_[kMedicines];
  AchievementState stats_;
};

TEST_F(MedicineTest, APercentRestoreReadsTheBaseMaximum) {
  medicines[4].hpHealPct = 50;
  // The empty context means no battle, no bag entry, no statistics and no callback.
  const auto lines = UseMedicine(kMan, 4, {});
  EXPECT_EQ(Get(roster[kMan].hp), 150);  // 301 x 50 / 100
  // A number with an odd count of digits gets one space in front, hence the two spaces before 150
  // here and before 500 and 7 below, but only one before 20.
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"m0  150"}));
}

// The fields are set in a mixed order on purpose; the lines must come out in the order the effects
// are applied. That is not the order of the message numbers, as 13 for ice defence comes before 12
// for fire defence.
TEST_F(MedicineTest, EffectsApplyInOrderEachWithItsLine) {
  MedicRecord& m = medicines[4];
  m.rageMaxUp = 7;
  m.fireDefUp = 2;
  m.physAtkUp = 30;
  m.mpHeal = 500;  // clamped to the maximum
  m.hpHeal = 20;
  m.iceDefUp = 1;
  m.speedUp = -5;  // 0 or less: not applied
  const auto lines = UseMedicine(kMan, 4, {});
  // The line reports the medicine's 500 although only 200 reached the character. The speed of -5
  // has no line and adds nothing to the eaten total.
  EXPECT_EQ(Texts(lines),
            (std::vector<std::string>{"m0 20", "m2  500", "m4  7", "m6 30", "m13  1", "m12  2"}));
  const ManRecord& man = roster[kMan];
  EXPECT_EQ(Get(man.hp), 20);
  EXPECT_EQ(Get(man.mp), 200);
  EXPECT_EQ(Get(man.rageMax), 107);
  EXPECT_EQ(Get(man.physAtk), 30);
  EXPECT_EQ(Get(man.iceDef), 1);
  EXPECT_EQ(Get(man.fireDef), 2);
  EXPECT_EQ(Get(man.speed), 0);
  EXPECT_EQ(man.eaten[kEatenRageMax], 7);
  EXPECT_EQ(man.eaten[kEatenPhysAtk], 30);
  EXPECT_EQ(man.eaten[kEatenIceDef], 1);
  EXPECT_EQ(man.eaten[kEatenFireDef], 2);
  EXPECT_EQ(man.eaten[kEatenSpeed], 0);
}

// The stat stops at its limit, but the eaten total does not: two doses of 5000000 are recorded as
// 10000000.
TEST_F(MedicineTest, PermanentGainsClampToTheirRangeAndAddUp) {
  medicines[4].hpMaxUp = 5000000;
  medicines[4].mpMaxUp = 900000;
  UseMedicine(kMan, 4, {});
  UseMedicine(kMan, 4, {});
  const ManRecord& man = roster[kMan];
  EXPECT_EQ(Get(man.hpMax), kBaseStatMax);
  EXPECT_EQ(Get(man.mpMax), kPoolMax);
  EXPECT_EQ(man.eaten[kEatenHpMax], 10000000);
  EXPECT_EQ(man.eaten[kEatenMpMax], 1800000);
}

// The medicine has only battle effects, so there are no lines. The use is still counted and the
// callback fires once with its trigger.
TEST_F(MedicineTest, OutsideBattleNoRemovalsBuffersOrCooldowns) {
  MedicRecord& m = medicines[4];
  m.removals[0] = {0, 5, 100, 300};
  m.buffers[0] = {20, 100, 0, 15, 500, 0, 1};
  m.cooldown = 3;
  BagEntry stack = {4, CTools::Mask(2), kItemMedicine};
  int triggers = 0;
  const auto lines =
      UseMedicine(kMan, 4, {nullptr, &stack, &stats_, [&](int t) { triggers += t; }});
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(BagCount(stack), 2);  // the caller takes it outside battle
  EXPECT_EQ(stats_.medicineUsed[4], 1);
  EXPECT_EQ(triggers, kMedicineAchievementTrigger);
}

// The stack holds one item, so using it in battle empties the entry. Mask 5 is bits 0 and 2.
// Durations are shown divided by 100 and cut to whole numbers: 500 gives 5 and 250 gives 2.
TEST_F(MedicineTest, InBattleRemovalsBuffersAndSharedCooldowns) {
  MedicRecord& m = medicines[4];
  m.removals[0] = {0, 5, 100, 300};   // groups 0 and 2
  m.removals[1] = {0, 255, 100, 50};  // all eight: not listed
  m.buffers[0] = {20, 100, 0, 15, 500, 0, 1};
  m.buffers[1] = {21, 100, 1, 30, 250, 0, 1};
  m.cooldown = 40;
  m.cooldownGroup = 2;
  medicines[7].cooldownGroup = 2;
  medicines[7].cooldown = 100;
  medicines[8].cooldownGroup = 3;
  RecordingBattle battle;
  battle.cut = {10, 20};
  BagEntry stack = {4, CTools::Mask(1), kItemMedicine};
  const auto lines = UseMedicine(kMan, 4, {&battle, &stack, &stats_, {}});
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"m14 g0+g2", "m15 ", "m16 code20 15  5",
                                                    "m17 code21 30  2"}));
  EXPECT_EQ(battle.cures, (std::vector<std::vector<int>>{{kUnit, 5, 300}, {kUnit, 255, 50}}));
  EXPECT_EQ(battle.given, (std::vector<std::vector<int>>{{kUnit, 20, 15}, {kUnit, 21, 30}}));
  // Plus edition in battle: cooldown x (100 - 10 - 20) / 100, for m and its group.
  EXPECT_EQ(battle.cooldowns, (std::vector<std::vector<int>>{{kUnit, 4, 28}, {kUnit, 7, 70}}));
  EXPECT_EQ(BagCount(stack), 0);
  EXPECT_EQ(stack.number, -1);
  EXPECT_EQ(stats_.medicineUsed[4], 1);
}

// A battle is running but the character is not in it. Effects on the character's record still
// apply, while whatever needs a unit is skipped.
TEST_F(MedicineTest, ACharacterWithoutAUnitGetsOnlyItsRestores) {
  medicines[4].hpHeal = 5;
  medicines[4].removals[0] = {0, 1, 100, 300};
  RecordingBattle battle;
  battle.unit = -1;
  const auto lines = UseMedicine(kMan, 4, {&battle, nullptr, nullptr, {}});
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"m0  5"}));
  EXPECT_TRUE(battle.cures.empty());
  EXPECT_TRUE(battle.cooldowns.empty());
}

// The numbers just past the end and just below 0 are tried for medicine and character. Refusal
// comes before the use is counted.
TEST_F(MedicineTest, OutOfRangeUsesChangeNothing) {
  medicines[4].hpHeal = 5;
  EXPECT_TRUE(UseMedicine(kMan, 46, {nullptr, nullptr, &stats_, {}}).empty());
  EXPECT_TRUE(UseMedicine(kMan, -1, {nullptr, nullptr, &stats_, {}}).empty());
  EXPECT_TRUE(UseMedicine(256, 4, {nullptr, nullptr, &stats_, {}}).empty());
  EXPECT_TRUE(UseMedicine(-1, 4, {nullptr, nullptr, &stats_, {}}).empty());
  EXPECT_EQ(Get(roster[kMan].hp), 0);
  EXPECT_EQ(stats_.medicineUsed[4], 0);
}

// Bit n names group n, so 0x82 is groups 1 and 7. All eight bits together give an empty string and
// not a list of every name.
TEST_F(MedicineTest, GroupNames) {
  EXPECT_EQ(GroupNames(1), "g0");
  EXPECT_EQ(GroupNames(0x82), "g1+g7");
  EXPECT_EQ(GroupNames(0x17F), "g0+g1+g2+g3+g4+g5+g6");  // bits past group 7 name nothing
  EXPECT_EQ(GroupNames(0xFF), "");
}

}  // namespace
