// Save games and the unlock flags.
//
// A save is the password-protected zip archive "save\jadeway%.2d.sav" of one entry,
// "jadewayXX.000": GameState, the roster and AchievementState back to back. The unlock flags
// outlive every save in the archive "effect\snd\parlo.wav" (entry "parlo.000").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "campaign/gamestate.h"
#include "rules/character.h"
#include "rules/game_state.h"

constexpr int kSaveSlots = 8;

// The entry of a save archive as it lies in memory.
struct SaveImage {
  GameState game;
  ManRecord roster[kRosterSlots];
  AchievementState achievements;
};
static_assert(sizeof(SaveImage) == 714300 + 325632 + 10868);

struct UnlockFlags {
  int32_t flag[kUnlockFlags];
};
static_assert(sizeof(UnlockFlags) == 64);
extern UnlockFlags unlockFlags;

// The summary of a slot for the load/save screen.
struct SaveSlotInfo {
  int exists;   // 0 or 1
  int damaged;  // 1: the slot's archive is there but cannot be read (exists is 0)
  int day;      // unmasked
  int money;    // unmasked
  char saveDate[kSaveDateBytes];
  int edition;
  int formatNumber;
};

// The archive of slot n, "save\jadeway%.2d.sav".
std::string SavePath(int slot);

// Writes the three blocks into the slot's archive; 1, or 0 with the old archive kept.
int save_game(int slot);
// Replaces the three blocks by the slot's save and rebuilds what derives from them; the slot
// becomes the current one. A missing, unreadable or edited save changes nothing and gives 0.
int load_game(int slot);
// The part of load_game after the archive was read: an image that passes CheckSaveImage
// replaces the three blocks, what derives from them is rebuilt and `slot` becomes the current
// one. An image that fails changes nothing, gives 0 and a log line naming `source`.
int LoadSaveImage(const SaveImage& image, int slot, const char* source);
// The summaries of the eight slots.
void read_slot_infos(SaveSlotInfo infos[kSaveSlots]);
// Whether the slot holds a save that load_game takes (the check against edited saves).
int save_slot_passes(int slot);

// The entry of a save archive into `image` (the archive's path as the game writes it, or a
// host path); 1, or 0 with `image` untouched.
int ReadSaveImage(const char* archive, SaveImage* image);
// What a load refuses in a save: every index against its array, and the values the game keeps
// in range. `equipmentTypes` is the number of equipment types a type number may name. Returns
// how many problems were found; `problems`, when given, receives a line for each, and without
// it the check stops at the first.
int CheckSaveImage(const SaveImage& image, int equipmentTypes, std::vector<std::string>* problems);

// The unlock flags: read clears them and takes the archive's (an archive that cannot be read
// is moved aside to "effect\snd\parlo.bad" and the cleared flags are written); write stores
// them. Write returns 1, or 0 when the archive could not be written.
void read_unlock_flags();
int write_unlock_flags();
// Removes what an interrupted save or unlock write left: temporary archives beside the real
// ones and unencrypted images. Called at start, while no other copy of the game runs. Returns
// how many files were removed; each is logged.
int remove_stale_save_files();

// The level and base stats that wearing asks of a character, clamped as the attribute
// calculators read them.
WearerStats WearerOf(const ManRecord& man);
