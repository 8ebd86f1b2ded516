// The campaign state records and their masked fields.
#include "rules/game_state.h"

#include <algorithm>

#include "newlib/tools.h"

GameState gameState;
AchievementState achievementState;
int battleSpeedStep = 0;

int Money() {
  return CTools::Mask(gameState.money);
}

void SetMoney(int value) {
  gameState.money = CTools::Mask(std::clamp(value, 0, kMoneyMax));
}

void AddMoney(int delta) {
  AddMoney(gameState, delta);
}

void AddMoney(GameState& state, int delta) {
  // Added in 64 bits so that a large delta cannot overflow before the clamp: 9999990 + 20 is
  // stored as 9999999, and a cost above the balance leaves 0.
  const int64_t money = int64_t{CTools::Mask(state.money)} + delta;
  state.money = CTools::Mask(static_cast<int>(std::clamp<int64_t>(money, 0, kMoneyMax)));
}

int InstanceReachBonus(int instance) {
  const EquipRecord* piece = UsedInstance(gameState.items, instance);
  return piece ? piece->reachBonus : 0;
}

int Day() {
  return CTools::Mask(gameState.day);
}

void SetDay(int day) {
  gameState.day = CTools::Mask(day);
}

int DayYear(int day) {
  return day / kYearDays + 1;
}

int DaySeason(int day) {
  // Day 95 gives 95 / 30 = 3; day 120 gives 4, which wraps to season 0.
  return day / kSeasonDays % 4;
}

int DayOfSeason(int day) {
  return day % kSeasonDays + 1;
}

int CityOf(int character) {
  // Vacant places hold -1, so without this test a look-up of -1 would match the first vacant place
  // and name its city.
  if (character < 0) return -1;
  for (int city = 0; city < kCities; ++city)
    for (int member : gameState.city_members[city])
      if (member == character) return city;
  return -1;
}
