// The campaign's handling of its state: the loading of the game data, the new game and the
// picture sets the campaign screens share. The records themselves are in rules/game_state.h.
#pragma once

#include "a_lib/a_graph.h"
#include "newlib/graph.h"
#include "rules/game_state.h"

// The picture sets the campaign screens share, loaded by load_campaign_pictures.
enum CampaignPicture {
  kPicKfIcon,
  kPicKfIconGray,
  kPicAllHint,
  kPicNumber,
  kPicKfBook,
  kPicMakeBook,
  kPicMedicIcons,
  kPicMaterialIcon,
  kPicCityName,
  kPicGameCommon,
  kCampaignPictures
};
constexpr int kWorkSurfaces = 2;
constexpr int kWorkWidth = 290, kWorkHeight = 600;
constexpr int kIconSizes = 2;
constexpr int kIconCacheEntries = kEquipTypeKinds * 345;

struct CampaignPictures {
  PicSet sets[kCampaignPictures];
  a_surface work[kWorkSurfaces];
  // Equipment icons in two sizes, loaded one by one when first drawn.
  PicSet equipIcons[kIconSizes][kIconCacheEntries];
};
extern CampaignPictures campaignPictures;

// Brings the game state and the achievement statistics into their cleared form and connects
// the collection statistics to the equipment instances; once at start-up. The roster, its
// template, the skill table and the equipment types are static tables of their modules.
void allocate_tables();
// Disconnects what allocate_tables connected; at the end of the program.
void free_tables();
// Resets the options and loads every game table; at start-up and at every new game.
void load_game_data();
// The campaign state of a new game.
void new_game();
void load_campaign_pictures();
void free_campaign_pictures();
