// The campaign state, the loading of the game data and the new game.
#include "campaign/gamestate.h"

#include <algorithm>
#include <cstring>

#include "a_lib/a_util.h"
#include "battle/effect_table.h"
#include "battle/treasure.h"
#include "campaign/achievements.h"
#include "campaign/flow.h"
#include "campaign/quests.h"
#include "campaign/savegame.h"
#include "campaign/stores.h"
#include "campaign/world.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/gametext.h"
#include "rules/skills.h"
#include "scripts/keywords.h"
#include "scripts/talk.h"

CampaignPictures campaignPictures;

namespace {

constexpr int kDefaultVolume = 50;
constexpr int kDefaultBattleSpeed = 40;
constexpr int kStartMoney = 1000;
// Type numbers, put on character 0 by new_game; 0 is a real type here, not a blank.
constexpr int kStartEquipment[] = {0, 50, 100, 245};
constexpr int kStartSkills[] = {23, 142};

// The order must follow CampaignPicture, because load_campaign_pictures uses one index for the
// name and the set. A name left out would shift the later pictures and leave a null pointer at the
// end.
constexpr const char* kCampaignPictureNames[kCampaignPictures] = {
    "interface\\plus_kficon",    "interface\\plus_kficongray", "interface\\plus_allhint",
    "interface\\number",         "interface\\plus_kfbook",     "interface\\makebook",
    "interface\\medicicons",     "interface\\materialicon",    "interface\\plus_cityname",
    "interface\\plus_gamecommon"};

// Empty stock is -1 because 0 is a valid number; a zeroed array would offer item 0 in every row.
void ClearStores() {
  std::fill(std::begin(gameState.store_equipment), std::end(gameState.store_equipment), -1);
  std::fill(std::begin(gameState.store_medicine), std::end(gameState.store_medicine), -1);
  std::fill(std::begin(gameState.store_books), std::end(gameState.store_books), -1);
}

void ClearCities() {
  std::fill(std::begin(gameState.city_open), std::end(gameState.city_open), 0);
  // Character 0 exists, so a free place has to be -1, which ForEachStationed in the day clock
  // skips.
  for (auto& city : gameState.city_members) std::fill(std::begin(city), std::end(city), -1);
}

void ClearNodeBattles() {
  for (NodeBattle& b : gameState.node_battles) b.stage = -1;
}

void ClearHoldings() {
  ClearInstances(gameState.items);
  ClearEquipBag(gameState.items);
  ClearBags(gameState.items);
  std::memset(gameState.reserved1, 0xFF, sizeof gameState.reserved1);
}

void SetOptions() {
  gameState.soundVolume = kDefaultVolume;
  gameState.musicVolume = kDefaultVolume;
  gameState.battleSpeed = kDefaultBattleSpeed;
  // Derived from the battle speed, so it has to be set again whenever that option changes.
  battleSpeedStep = kDefaultBattleSpeed / kBattleSpeedDivisor;
  gameState.battleOption = 1;
  gameState.edition = 0;
  gameState.formatNumber = kFormatNumber;
  std::memset(gameState.reserved2, 0, sizeof gameState.reserved2);
}

void FreeIconCaches() {
  // Each step of the loop is one icon size, whose row of kIconCacheEntries sets is freed as a
  // whole.
  for (PicSet* icons : campaignPictures.equipIcons) FreePicArray(icons, kIconCacheEntries);
}

}  // namespace

void allocate_tables() {
  // The zeroing must come first: the calls after it write the -1 marks and the default options,
  // which it would otherwise wipe out.
  std::memset(&gameState, 0, sizeof gameState);
  std::memset(&achievementState, 0, sizeof achievementState);
  ClearHoldings();
  ClearCities();
  ClearNodeBattles();
  ClearStores();
  SetOptions();
  SetDay(0);
  SetMoney(0);
  // Hands over the array itself, so equipment collected later is counted directly in
  // achievementState until free_tables disconnects it.
  SetCollection(achievementState.equipmentCollected,
                [](int trigger) { check_achievements(trigger); });
  SetStoreAchievementCheck([](int trigger) { check_achievements(trigger); });
  attributes.SetItems(&gameState.items);
}

void free_tables() {
  SetCollection(nullptr, nullptr);
  SetStoreAchievementCheck(nullptr);
  attributes.SetItems(nullptr);
}

void load_game_data() {
  SetOptions();

  characters.LoadRoster();
  skills.LoadSkills();
  LoadEquipment();
  LoadMedicines();
  skills.LoadSkillBooks();
  LoadRecipes();
  LoadMaterials();
  LoadLootTables();
  skills.SetEquipReach(InstanceReachBonus);
  load_achievements();

  // Empties the bags and instances of an earlier campaign. new_game doesn't do this itself, so it
  // relies on this function having run before it.
  ClearHoldings();

  LoadLevelTables();
  load_status_table();
  load_hint_texts();
  LoadEffectTable();
  load_quests();
  LoadKeywords();
  load_map_nodes();
  LoadTalkHeads();

  // A battle chosen in an earlier campaign must not carry over into the next one.
  flow.selected_stage = -1;
  read_unlock_flags();
}

void new_game() {
  ClearCities();
  // Character 0 is stationed in the start city, which also lets the day clock's regain and
  // recovery passes reach him. This has to follow ClearCities, which empties every place.
  gameState.city_members[kStartCity][0] = 0;
  roster[0].joined = 1;

  // The statistics are cleared before the starting equipment is made, so that its pieces
  // count as collected.
  std::memset(&achievementState, 0, sizeof achievementState);
  // Set after the memset above, which would otherwise clear these flags again.
  for (int k : kStartSkills) achievementState.skillLearned[k] = 1;
  RollStores();

  for (int t : kStartEquipment) {
    const int i = NewInstance(gameState.items, t);
    // NewInstance's -1 is caught before Wear is called. A piece that can't be made or worn is only
    // logged, and the new game goes on without it.
    if (i < 0 || !Wear(roster[0], 0, gameState.items, i))
      a_log("new game: no instance of equipment type %d for character 0", t);
  }

  SetMoney(kStartMoney);
  gameState.dayTick = 0;
  SetDay(0);

  ClearNodeBattles();

  // The progress of an earlier campaign may still be in memory, so stages, boxes and events are
  // all reset here.
  std::fill(std::begin(gameState.stage_cleared), std::end(gameState.stage_cleared), 0);
  std::fill(std::begin(gameState.stage_wins), std::end(gameState.stage_wins), 0);
  std::fill(std::begin(gameState.stage_losses), std::end(gameState.stage_losses), 0);
  std::fill(std::begin(gameState.stage_recruited), std::end(gameState.stage_recruited), 0);
  std::memset(gameState.stageTexts, 0, sizeof gameState.stageTexts);
  std::fill(std::begin(gameState.box_opened), std::end(gameState.box_opened), 0);
  std::fill(std::begin(gameState.event_seen), std::end(gameState.event_seen), 0);
}

void load_campaign_pictures() {
  // Drops the cached icons first, so that a repeated load starts with empty caches; the icons are
  // then loaded again as they are drawn.
  FreeIconCaches();
  for (int i = 0; i < kCampaignPictures; ++i)
    LoadPic(&campaignPictures.sets[i], kCampaignPictureNames[i], -1, 0);
  for (a_surface& work : campaignPictures.work) CreateSurface16(&work, kWorkWidth, kWorkHeight);
}

void free_campaign_pictures() {
  // Releases the shared sets, the work surfaces and whatever icons were cached, the counterpart of
  // load_campaign_pictures.
  for (PicSet& set : campaignPictures.sets) FreePic(&set);
  for (a_surface& work : campaignPictures.work) FreeSurface(&work);
  FreeIconCaches();
}
