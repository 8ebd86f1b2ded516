// The campaign state records: the game state and the achievement statistics (with the
// roster, the three blocks of a save game). Every Part reads and writes them in place; the
// loading, the new game and the save files are the campaign's.
//
// GameState and AchievementState are also the save format: every field keeps its offset.
// Fields marked "masked" hold CTools::Mask(value).
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/character.h"
#include "rules/items.h"

constexpr int kCities = 28;          // map nodes 0..27
constexpr int kCityPlaces = 7;       // characters stationed per city
constexpr int kMapNodes = 94;        // world-map nodes
constexpr int kStages = 2048;        // stage numbers 0..2047
constexpr int kStageTextBytes = 64;  // the reserved text of each stage
constexpr int kMapFlags = 4096;      // treasure-box flags and event flags
constexpr int kStoreEquipment = 24;  // the stores' lists
constexpr int kStoreMedicine = 24;
constexpr int kStoreBooks = 12;
constexpr int kSaveDateBytes = 64;
constexpr int kUnlockFlags = 16;  // the permanent unlock flags, kept outside every save
constexpr int kMoneyMax = 9999999;
constexpr int kDayTicks = 30;  // half-second ticks of a world-map day
constexpr int kSeasonDays = 30;
constexpr int kYearDays = 360;
constexpr int kFormatNumber = 1060;     // written into every save
constexpr int kStartCity = 4;           // where the protagonist starts
constexpr int kExpansionPrologue = 35;  // the stage whose win gives the protagonist a new look

// A battle offered at a map node, 12 bytes.
struct NodeBattle {
  int32_t stage;  // -1 = none
  int32_t daysLeft;
  int32_t questKind;  // 0 main, 1 branch, 2 random
};
static_assert(sizeof(NodeBattle) == 12);

// The campaign state, 714300 bytes.
struct GameState {
  char saveDate[kSaveDateBytes];               // "%4d/%.2d/%.2d", the local date of the save
  int32_t money;                               // masked, 0..9999999
  int32_t dayTick;                             // 0..29, plain
  int32_t day;                                 // masked, from 0
  int32_t soundVolume;                         // 0..100
  int32_t musicVolume;                         // 0..100
  int32_t inBattle;                            // 1 while a battle runs
  ItemHoldings items;                          // instances and bags
  uint8_t reserved1[256];                      // 0xFF after a reset
  int32_t city_open[kCities];                  // 1 = open
  int32_t city_members[kCities][kCityPlaces];  // character or -1
  int32_t mapScrollX;                          // world-map view origin, pixels
  int32_t mapScrollY;
  NodeBattle node_battles[kMapNodes];
  int32_t stage_cleared[kStages];  // 1 once won
  int32_t stage_wins[kStages];
  int32_t stage_losses[kStages];
  int32_t stage_recruited[kStages];           // 1 once a character was recruited after it
  char stageTexts[kStages][kStageTextBytes];  // reserved, zero
  int32_t box_opened[kMapFlags];
  int32_t event_seen[kMapFlags];
  int32_t store_equipment[kStoreEquipment];  // equipment types, -1 = none
  int32_t store_medicine[kStoreMedicine];    // medicines, -1 = none
  int32_t store_books[kStoreBooks];          // skill books, -1 = none
  int32_t battleSpeed;                       // 0..100; the step is battleSpeed / 20
  int32_t battleOption;                      // the system window's check box
  int32_t edition;                           // 1 when written
  int32_t formatNumber;                      // 1060 when written
  uint8_t reserved2[1012];                   // zero
};

static_assert(offsetof(GameState, money) == 64);
static_assert(offsetof(GameState, inBattle) == 84);
static_assert(offsetof(GameState, items) == kItemHoldingsOffset);
static_assert(offsetof(GameState, reserved1) == 514136);
static_assert(offsetof(GameState, city_open) == 514392);
static_assert(offsetof(GameState, city_members) == 514504);
static_assert(offsetof(GameState, mapScrollX) == 515288);
static_assert(offsetof(GameState, node_battles) == 515296);
static_assert(offsetof(GameState, stage_cleared) == 516424);
static_assert(offsetof(GameState, stage_wins) == 524616);
static_assert(offsetof(GameState, stage_losses) == 532808);
static_assert(offsetof(GameState, stage_recruited) == 541000);
static_assert(offsetof(GameState, stageTexts) == 549192);
static_assert(offsetof(GameState, box_opened) == 680264);
static_assert(offsetof(GameState, event_seen) == 696648);
static_assert(offsetof(GameState, store_equipment) == 713032);
static_assert(offsetof(GameState, store_medicine) == 713128);
static_assert(offsetof(GameState, store_books) == 713224);
static_assert(offsetof(GameState, battleSpeed) == 713272);
static_assert(offsetof(GameState, edition) == 713280);
static_assert(offsetof(GameState, formatNumber) == 713284);
static_assert(offsetof(GameState, reserved2) == 713288);
static_assert(sizeof(GameState) == 714300);

constexpr int kAchievements = 96;
constexpr int kFigureCounts = 256;

// The achievement statistics, 10868 bytes.
struct AchievementState {
  int32_t earned[kAchievements];
  int32_t defeatedByFigure[kFigureCounts];  // enemies defeated, by the character's figure
  int32_t skillLearned[kLearnedFlags];      // 1 once any character learned the skill
  int32_t skillUsed[kLearnedFlags];         // times used by our side
  int32_t itemsCrafted;
  int32_t flaggedTurns;             // turns ended by our units with unit flag 2
  int32_t recruited[kRosterSlots];  // 1 once recruited after a battle
  int32_t ourDefeated;
  int32_t equipmentCollected[kBaseEquipment];  // 1 once an instance of the type was made
  int32_t medicineUsed[kMedicines];
  int32_t turnsTotal;
};

static_assert(offsetof(AchievementState, defeatedByFigure) == 384);
static_assert(offsetof(AchievementState, skillLearned) == 1408);
static_assert(offsetof(AchievementState, skillUsed) == 3456);
static_assert(offsetof(AchievementState, itemsCrafted) == 5504);
static_assert(offsetof(AchievementState, flaggedTurns) == 5508);
static_assert(offsetof(AchievementState, recruited) == 5512);
static_assert(offsetof(AchievementState, ourDefeated) == 6536);
static_assert(offsetof(AchievementState, equipmentCollected) == 6540);
static_assert(offsetof(AchievementState, medicineUsed) == 10680);
static_assert(offsetof(AchievementState, turnsTotal) == 10864);
static_assert(sizeof(AchievementState) == 10868);

extern GameState gameState;
extern AchievementState achievementState;
// The battle's speed step, battleSpeed / 20, set when the data is loaded and when a game is.
constexpr int kBattleSpeedDivisor = 20;
extern int battleSpeedStep;

// Money and the day, unmasked. Money is kept within 0..9999999.
int Money();
void SetMoney(int value);
void AddMoney(int delta);
void AddMoney(GameState& state, int delta);  // the money of that state
int Day();
void SetDay(int day);
// The calendar of a day: year from 1, season 0..3, day of the season from 1.
int DayYear(int day);
int DaySeason(int day);
int DayOfSeason(int day);

// The reach bonus of an equipment instance of the game state's holdings (0 for a free or
// unknown instance): what worn equipment adds to a skill's reach (CSkills::SetEquipReach).
int InstanceReachBonus(int instance);

// The city (0..27) where the character is stationed, or -1.
int CityOf(int character);
