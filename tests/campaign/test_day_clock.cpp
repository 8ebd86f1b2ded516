// The day clock fed the time: ticks, the regain and the recovery, the end of a day with its
// restock, quest rules, save and music, and the time caught up after a store.
#include "campaign/day_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "campaign/flow.h"
#include "campaign/quests.h"
#include "campaign/savegame.h"
#include "campaign/world.h"
#include "newlib/tools.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/skills.h"
#include "support/game_folder_test.h"

namespace {

// Records what the clock asked of the game, in order.
class RecordingHost : public DayHost {
 public:
  void RedrawTopBar() override { calls.push_back("bar"); }
  void RunQuestRules(bool dayPassed) override {
    calls.push_back(dayPassed ? "quests(day)" : "quests");
  }
  void Save() override { calls.push_back("save day " + std::to_string(Day())); }
  void PlaySeasonMusic(int music) override { calls.push_back("music " + std::to_string(music)); }
  std::vector<std::string> calls;
};

class DayClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& city : gameState.city_members)
      for (int32_t& member : city) member = -1;
    std::fill(std::begin(gameState.city_open), std::end(gameState.city_open), 0);
    gameState.dayTick = 0;
    SetDay(0);
    attributes.SetItems(nullptr);
  }

  // A character stationed at a city with this vigour and regain and low current values.
  static void Station(int c, int city, int vigour, int regen) {
    ManRecord& m = roster[c];
    std::memset(&m, 0, sizeof m);
    m.inUse = 1;
    for (int& e : m.equip) e = -1;
    ManRecord::Set(m.vigour, vigour);
    m.vigourRegen = regen;
    ManRecord::Set(m.hpMax, 1000);
    ManRecord::Set(m.hp, 100);
    ManRecord::Set(m.hpRegen, 10);
    ManRecord::Set(m.mpMax, 500);
    ManRecord::Set(m.mp, 0);
    ManRecord::Set(m.mpRegen, 20);
    ManRecord::Set(m.rageMax, 100);
    ManRecord::Set(m.rage, 0);
    ManRecord::Set(m.rageRegen, 5);
    for (int32_t& place : gameState.city_members[city])
      if (place < 0) {
        place = c;
        return;
      }
  }
  static int Vigour(int c) { return ManRecord::Get(roster[c].vigour); }
  static int Hp(int c) { return ManRecord::Get(roster[c].hp); }

  // Runs n ticks 600 ms apart from the clock's last tick.
  static void Ticks(DayClock& clock, int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(clock.Update(clock.lastTick() + 600), 1);
  }

  RecordingHost host;
};

TEST_F(DayClockTest, ATickNeedsMoreThan500Ms) {
  DayClock clock(&host);
  clock.Start(1000);
  const struct {
    uint32_t now;
    int ticked, tick;
  } steps[] = {
      {1200, 0, 0}, {1500, 0, 0}, {1501, 1, 1}, {2001, 0, 1}, {2002, 1, 2}, {9000, 1, 3},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(clock.Update(s.now), s.ticked) << s.now;
    EXPECT_EQ(gameState.dayTick, s.tick) << s.now;
  }
  // A long wait is one tick: the last tick becomes now.
  EXPECT_EQ(clock.lastTick(), 9000u);
  // The millisecond clock wraps around.
  clock.Start(0xFFFFFF00u);
  EXPECT_EQ(clock.Update(0xF4u), 0);
  EXPECT_EQ(clock.Update(0xF5u), 1);
}

TEST_F(DayClockTest, ThirtyTicksEndADay) {
  DayClock clock(&host);
  clock.Start(0);
  Ticks(clock, 29);
  EXPECT_EQ(Day(), 0);
  EXPECT_EQ(gameState.dayTick, 29);
  EXPECT_TRUE(host.calls.empty());
  Ticks(clock, 1);
  EXPECT_EQ(Day(), 1);
  EXPECT_EQ(gameState.dayTick, 0);
  // The save comes after the quest rules and sees the new day.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"bar", "quests(day)", "save day 1", "music 1"}));
  // Day 30 starts the second season's music.
  SetDay(29);
  host.calls.clear();
  Ticks(clock, 30);
  EXPECT_EQ(host.calls.back(), "music 2");
}

TEST_F(DayClockTest, StoresRestockOnDaysDivisibleByThree) {
  DayClock clock(&host);
  clock.Start(0);
  // With no book in the table the book roll empties its stock: a marker row shows the
  // restock.
  for (KfBookRecord& book : skillBooks) book.picture = -1;
  for (int day = 1; day <= 7; ++day) {
    gameState.store_books[0] = 77;
    Ticks(clock, 30);
    ASSERT_EQ(Day(), day);
    EXPECT_EQ(gameState.store_books[0], day % 3 == 0 ? -1 : 77) << day;
  }
}

TEST_F(DayClockTest, RegainOnTicksTenTwentyAndThirty) {
  Station(60, 2, 500, 50);     // +20 a pass
  Station(61, 3, 995, 50);     // up to 1000 only
  gameState.city_open[2] = 1;  // city 3 is closed: its characters regain too
  DayClock clock(&host);
  clock.Start(0);
  const struct { int ticks, vigour; } steps[] = {{9, 500}, {1, 520}, {9, 520}, {1, 540}, {10, 560}};
  for (const auto& s : steps) {
    Ticks(clock, s.ticks);
    EXPECT_EQ(Vigour(60), s.vigour) << gameState.dayTick;
  }
  EXPECT_EQ(Vigour(61), 1000);
}

TEST_F(DayClockTest, RecoveryOnlyFromThreeHundredVigour) {
  Station(62, 2, 299, 0);
  Station(63, 2, 300, 0);
  Station(64, 2, 270, 25);  // 280 and 290 on ticks 10 and 20; tick 30 regains first: 300
  DayClock clock(&host);
  clock.Start(0);
  Ticks(clock, 29);
  for (int c : {62, 63, 64}) EXPECT_EQ(Hp(c), 100) << c;
  Ticks(clock, 1);
  EXPECT_EQ(Hp(62), 100);
  EXPECT_EQ(Hp(63), 200);  // 10 percent of 1000
  EXPECT_EQ(ManRecord::Get(roster[63].mp), 100);
  EXPECT_EQ(ManRecord::Get(roster[63].rage), 5);
  EXPECT_EQ(Hp(64), 200);
  EXPECT_EQ(Vigour(64), 300);
}

TEST_F(DayClockTest, TimeAwayIsCaughtUpWithoutADay) {
  Station(65, 5, 400, 50);
  DayClock clock(&host);
  clock.Start(0);
  gameState.dayTick = 12;
  const struct {
    uint32_t elapsed;
    int passes;
  } cases[] = {{29999, 0}, {30000, 1}, {65000, 2}};
  int vigour = 400, hp = 100;
  for (const auto& c : cases) {
    EXPECT_EQ(clock.CatchUp(c.elapsed), c.passes) << c.elapsed;
    vigour += 20 * c.passes;
    hp += 100 * c.passes;
    EXPECT_EQ(Vigour(65), vigour) << c.elapsed;
    EXPECT_EQ(Hp(65), hp) << c.elapsed;
  }
  EXPECT_EQ(Day(), 0);
  EXPECT_EQ(gameState.dayTick, 12);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(DayClockTest, ADamagedTickEndsTheDay) {
  gameState.dayTick = 45;
  DayClock clock(&host);
  clock.Start(0);
  Ticks(clock, 1);
  EXPECT_EQ(Day(), 1);
  EXPECT_EQ(gameState.dayTick, 0);
}

class GameDayTest : public jwtest::InGameFolder {};

TEST_F(GameDayTest, TheGamesDayEndPlacesBattlesAndSavesIntoTheCurrentSlot) {
  for (auto& city : gameState.city_members)
    for (int32_t& member : city) member = -1;
  for (NodeBattle& b : gameState.node_battles) b = {-1, 0, 0};
  // A random block without conditions: it holds at every run.
  QuestBlock block;
  block.stage = 1000;
  block.node = 30;
  block.days = 2;
  for (int kind = 0; kind < kQuestKinds; ++kind) {
    QuestFile file;
    file.found = true;
    if (kind == kQuestRandom) file.blocks.push_back(block);
    SetLoadedQuests(kind, file);
  }
  flow.current_slot = 3;
  gameState.dayTick = kDayTicks - 1;
  SetDay(4);
  GameDayHost host;
  DayClock clock(&host);
  clock.Start(0);
  ASSERT_EQ(clock.Update(501), 1);
  EXPECT_EQ(gameState.node_battles[30].stage, 1000);
  EXPECT_EQ(gameState.node_battles[30].questKind, kQuestRandom);
  SaveImage image;
  ASSERT_EQ(ReadSaveImage(SavePath(3).c_str(), &image), 1);
  EXPECT_EQ(CTools::Mask(image.game.day), 5);
  EXPECT_EQ(image.game.node_battles[30].stage, 1000);
  flow.current_slot = -1;
}

}  // namespace
