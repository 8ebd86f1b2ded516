// The world map's day clock.
#include "campaign/day_clock.h"

#include "a_lib/a_dsound.h"
#include "campaign/flow.h"
#include "campaign/quests.h"
#include "campaign/savegame.h"
#include "campaign/stores.h"
#include "campaign/world.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/game_state.h"

namespace {

constexpr int kRegainTicks = 10;  // ticks 10, 20 and 30 regain
constexpr int kRestockDays = 3;

template <typename F>
void ForEachStationed(F f) {
  // Entries outside 0 to kRosterSlots - 1, such as the -1 of a free place, are passed over, so f
  // can index the roster with what it gets.
  for (const auto& city : gameState.city_members)
    for (int member : city)
      if (member >= 0 && member < kRosterSlots) f(member);
}

}  // namespace

void GameDayHost::RunQuestRules(bool dayPassed) {
  run_quest_rules(dayPassed);
}

void GameDayHost::Save() {
  save_game(flow.current_slot);
}

void GameDayHost::PlaySeasonMusic(int music) {
  sound.PlayMusicNumber(music);
}

void RegainPass() {
  ForEachStationed([](int c) {
    // The product is taken in 64 bits so that it can't overflow before the division, which drops
    // the fraction: a vigourRegen of 52 gives 20.
    attributes.AddVigour(c,
                         static_cast<int>(int64_t{roster[c].vigourRegen} * kRegainPercent / 100));
  });
}

void RecoveryPass() {
  ForEachStationed([](int c) {
    if (attributes.Vigour(c) < kRecoveryVigour) return;
    attributes.AddHp(c, attributes.HpRegen(c, true, false), true, false);
    attributes.AddMp(c, attributes.MpRegen(c, true, false), true, false);
    attributes.AddRage(c, attributes.RageRegen(c, true, false), true, false);
  });
}

int DayClock::Update(uint32_t now) {
  // The unsigned difference stays right when the millisecond count wraps. However long the gap,
  // one call gives one tick.
  if (now - last_ <= kTickMs) return 0;
  last_ = now;
  Tick();
  return 1;
}

int DayClock::CatchUp(uint32_t elapsed) {
  // The remainder is dropped: 65000 ms gives 2 passes.
  const int passes = static_cast<int>(elapsed / kCatchUpPassMs);
  for (int i = 0; i < passes; ++i) {
    RegainPass();
    RecoveryPass();
  }
  return passes;
}

void DayClock::Tick() {
  // A tick beyond the day's last (a damaged state) ends the day as the last one does.
  const int tick = ++gameState.dayTick;
  if (tick == kRegainTicks || tick == 2 * kRegainTicks || tick >= kDayTicks) RegainPass();
  if (tick < kDayTicks) return;
  // Follows the last regain, so vigour gained on this tick counts towards kRecoveryVigour.
  RecoveryPass();
  EndDay();
}

void DayClock::EndDay() {
  // Tick, day, stock and quest rules all come before the save, so that it holds the new day's
  // state.
  gameState.dayTick = 0;
  SetDay(Day() + 1);
  if (Day() % kRestockDays == 0) RollStores();
  host_->RedrawTopBar();
  host_->RunQuestRules(true);
  host_->Save();
  host_->PlaySeasonMusic(current_music());
}
