/*
 * Keeps the standing animations of the characters stationed in cities, and draws and hit-tests
 * them on the map. Reload matches the loaded strips to the figure and weapon pairs now in use;
 * Draw and Hit then look a character up by the same pair. Characters with an equal pair share one
 * strip. Reload has to run again after members or weapons change, or Find may have no strip for
 * the new pair.
 */
#include "campaign/screens/worldmap_figures.h"

#include <algorithm>
#include <cstdio>

#include "battle/figures.h"
#include "campaign/world.h"
#include "newlib/display.h"
#include "newlib/input.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/items.h"

namespace {

constexpr int kMapFacing = 2;  // the figures look down the map, toward the player
constexpr int kFirstWeaponType = 4;
constexpr uint16_t kTiredTint = 0x7C00;

}  // namespace

// An invalid character, a body kind of 2 or more and an empty weapon slot all give kind 0.
int MapWeaponKind(int c) {
  if (c < 0 || c >= kRosterSlots || roster[c].bodyKind >= 2) return 0;
  const EquipRecord* piece = UsedInstance(gameState.items, roster[c].equip[0]);
  if (!piece) return 0;
  // Type 4 becomes kind 0 and type 6 kind 2; types below 4 also end at 0, and high ones at the
  // last kind.
  return std::clamp(piece->type - kFirstWeaponType, 0, kWeaponKinds - 1);
}

MapFigures::~MapFigures() {
  for (Strip& s : strips_) FreePic(&s.set);
}

void MapFigures::Reload() {
  std::vector<std::pair<int, int>> wanted;
  for (int city = 0; city < kCities; ++city)
    for (int member : gameState.city_members[city])
      if (member >= 0 && member < kRosterSlots && roster[member].figure >= 0 &&
          roster[member].figure < kFigures)
        wanted.emplace_back(roster[member].figure, MapWeaponKind(member));
  // Sorting serves both steps that follow: unique removes only neighbouring duplicates, and
  // binary_search needs an ordered list.
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  // Strips no longer wanted go first. erase returns the next element, so the iterator advances by
  // itself only when a strip is kept.
  for (auto it = strips_.begin(); it != strips_.end();)
    if (!std::binary_search(wanted.begin(), wanted.end(), std::pair{it->figure, it->weapon})) {
      FreePic(&it->set);
      it = strips_.erase(it);
    } else {
      ++it;
    }
  for (const auto& wanted_strip : wanted) {
    const int figure = wanted_strip.first, weapon = wanted_strip.second;
    // A strip that is already loaded stays as it is and is not read again.
    if (std::any_of(strips_.begin(), strips_.end(),
                    [&](const Strip& s) { return s.figure == figure && s.weapon == weapon; }))
      continue;
    const FigureRecord& f = figures[figure];
    const int first = FigureFrame(f, kActStand, weapon, kMapFacing, 0);
    const int count = f.frameCount[kActStand][weapon];
    if (first < 0 || count <= 0) continue;  // the table gives this figure no pictures
    char name[32];
    std::snprintf(name, sizeof name, "man\\man%03d", figure);
    // The delay is at least 1 because FrameAt divides by it.
    Strip s{figure, weapon, {}, std::max(1, f.frameDelay[kActStand][weapon])};
    LoadPic(&s.set, name, first, count);
    // Only strips with pictures are kept, since FrameAt takes the remainder by the count. The
    // stored copy takes over the pictures, so `s` is not freed after push_back.
    if (s.set.count > 0)
      strips_.push_back(s);
    else
      FreePic(&s.set);
  }
}

const MapFigures::Strip* MapFigures::Find(int c) const {
  if (c < 0 || c >= kRosterSlots) return nullptr;
  // The weapon is worked out afresh at each call, so a character who has just changed weapon is
  // not found until Reload loads the new pair.
  const int figure = roster[c].figure, weapon = MapWeaponKind(c);
  for (const Strip& s : strips_)
    if (s.figure == figure && s.weapon == weapon) return &s;
  return nullptr;
}

int MapFigures::FrameAt(const Strip& s, uint32_t now) const {
  // With a delay of 100 and 4 pictures, time 950 gives 9 % 4 = frame 1. Characters sharing a strip
  // move in step.
  return static_cast<int>(now / static_cast<uint32_t>(s.delay) %
                          static_cast<uint32_t>(s.set.count));
}

bool MapFigures::Draw(int c, int x, int y, bool tired, uint32_t now) const {
  const Strip* s = Find(c);
  // False tells the caller that nothing was drawn for this character.
  if (!s) return false;
  const int frame = FrameAt(*s, now);
  if (tired)
    PutFrameTintDirty(&s->set, frame, x, y, kTiredTint);
  else
    PutFrame(&s->set, frame, x, y);
  return true;
}

// Pass the same `now` as to Draw, so that the test uses the frame that is on the screen.
bool MapFigures::Hit(int c, int x, int y, uint32_t now) const {
  const Strip* s = Find(c);
  return s && InFrame(&s->set, FrameAt(*s, now), x, y);
}
