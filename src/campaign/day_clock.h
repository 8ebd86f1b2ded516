// The world map's day clock as a model fed the time: a tick after more than 500 ms, the regain
// of vigour on ticks 10, 20 and 30, the recovery on tick 30, and the end of the day after 30
// ticks. Time spent in a store or the party screen is caught up without advancing the day.
// The clock keeps only the time of its last tick; the day and the tick are the game state's.
#pragma once

#include <cstdint>

constexpr uint32_t kTickMs = 500;           // a tick needs more than this since the last one
constexpr uint32_t kCatchUpPassMs = 30000;  // time away that gives one regain and one recovery
constexpr int kRegainPercent = 40;          // of vigourRegen, per regain pass
constexpr int kRecoveryVigour = 300;        // the vigour from which a character recovers

// What the end of a day asks of the game beyond the rules of the clock.
class DayHost {
 public:
  virtual ~DayHost() = default;
  virtual void RedrawTopBar() = 0;
  // The quest rules after a day change.
  virtual void RunQuestRules(bool dayPassed) = 0;
  // A save into the current slot.
  virtual void Save() = 0;
  // The world-map music of the season.
  virtual void PlaySeasonMusic(int music) = 0;
};

// The game's end of a day: the quest rules, the save into the current slot (flow.current_slot)
// and the season's music. It draws nothing; the world-map screen adds its top bar.
class GameDayHost : public DayHost {
 public:
  void RedrawTopBar() override {}
  void RunQuestRules(bool dayPassed) override;
  void Save() override;
  void PlaySeasonMusic(int music) override;
};

// Every stationed character (in an open or a closed city) regains vigourRegen x 40 / 100 of
// vigour, up to 1000.
void RegainPass();
// Every stationed character with at least 300 vigour recovers health, inner energy and rage by
// its regeneration values, with equipment and without battle effects.
void RecoveryPass();

class DayClock {
 public:
  explicit DayClock(DayHost* host) : host_(host) {}
  // The clock starts at `now` (ms): that is the time of the last tick.
  void Start(uint32_t now) { last_ = now; }
  // A frame of the world map at `now`: ticks once when more than 500 ms have passed since the
  // last tick, which then becomes now. Returns 1 when it ticked.
  int Update(uint32_t now);
  // The time spent in a store or the party screen: one regain pass and one recovery pass for
  // every full 30000 ms. Returns the number of passes.
  int CatchUp(uint32_t elapsed);
  uint32_t lastTick() const { return last_; }

 private:
  void Tick();
  void EndDay();

  DayHost* host_;
  uint32_t last_ = 0;
};
