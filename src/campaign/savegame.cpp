// Save games: writing and reading the slots, the check against edited saves, the rebuilding
// of the derived state after a load, the slot summaries and the unlock flags.
#include "campaign/savegame.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "a_lib/a_dsound.h"
#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "campaign/flow.h"
#include "newlib/edition.h"

// Zero until read_unlock_flags fills it. No save image contains it, so loading a slot leaves it as
// it is.
UnlockFlags unlockFlags;

namespace {

constexpr const char* kSaveEntry = "jadewayXX.000";
constexpr const char* kUnlockArchive = "effect\\snd\\parlo.wav";
constexpr const char* kUnlockEntry = "parlo.000";
// Images that earlier versions wrote unencrypted beside the archives for the length of a save
// or a read; the archives are now written and read in memory, and what a kill left of these is
// removed at start.
constexpr const char* kStaleImages[] = {"save\\jadewayXX.000", "save\\parlo.000",
                                        "effect\\snd\\parlo.000"};
// Folders of the archives, and the names whose temporary files ("NAME.XXXXXX", made while an
// archive is written or an entry extracted) may be left there; '#' stands for a digit.
constexpr struct {
  const char* folder;
  const char* names[3];
} kTempFolders[] = {{"save", {"jadeway##.sav", "jadewayXX.000", "parlo.000"}},
                    {"effect\\snd", {"parlo.wav", "parlo.000", nullptr}}};
constexpr int kTempSuffix = 6;  // the characters that make a temporary name unique
constexpr const char* kUnlockAside = "effect\\snd\\parlo.bad";
constexpr int kVolumeMax = 100;
constexpr int kBattleSpeedMax = 100;
constexpr int kBaseStatMax = 9999999;
constexpr int kProtagonistFigure = 109, kProtagonistHead = 137;
constexpr int kRenamableCharacter = 2;  // the story can change this one's name
constexpr int kEatenOnLoad = 300;
// Skills that only the characters 0, 2, 82 and 83 keep while stationed.
constexpr int kKeepersOfStorySkills[] = {0, 2, 82, 83};
// Both ends belong to the range: StorySkill accepts 125 and 129 and rejects 124 and 130.
constexpr int kStorySkillRanges[][2] = {{125, 129}, {161, 164}};

// Whether `name` is `pattern` ('#' any digit) followed by a dot and a temporary suffix.
bool IsTempName(const std::string& name, const char* pattern) {
  // The length test keeps the real archives out. For "jadeway##.sav" n is 13, so a name needs 13 +
  // 1 + 6 = 20 characters: "jadeway03.sav.a1B2c3" passes, while "jadeway03.sav" with its 13 fails
  // at once.
  const size_t n = std::strlen(pattern);
  if (name.size() != n + 1 + kTempSuffix || name[n] != '.') return false;
  for (size_t i = 0; i < n; ++i)
    if (pattern[i] == '#' ? !std::isdigit(static_cast<unsigned char>(name[i]))
                          : name[i] != pattern[i])
      return false;
  for (size_t i = n + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Scratch memory for one save image from the tracked heap.
class Scratch {
 public:
  // One image takes 714300 + 325632 + 10868 = 1050800 bytes, so it lives on the heap. The
  // allocation can give null, and callers have to test get() before they use the image.
  Scratch() : image_(static_cast<SaveImage*>(A_ALLOC(sizeof(SaveImage)))) {}
  ~Scratch() { A_FREE(image_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  SaveImage* get() const { return image_; }

 private:
  SaveImage* image_;
};

// Collects the problems of a save image.
class Problems {
 public:
  // With a list the check runs to its end and each problem becomes a line. With null it stops at
  // the first one, because more() turns false once the count leaves 0.
  explicit Problems(std::vector<std::string>* out) : out_(out) {}
  // Whether the check goes on after a problem.
  bool more() const { return out_ || count_ == 0; }
  int count() const { return count_; }
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    // Counted before the test for a list, since without one the count is the whole result. A text
    // over 255 characters is cut by vsnprintf.
    ++count_;
    if (!out_) return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out_->push_back(line);
  }
  // value within lo..hi, else a problem named by `what`.
  void Range(int value, int lo, int hi, const char* what) {
    // more() is asked here too, so a run of Range calls without a list counts one problem at most.
    if (more() && (value < lo || value > hi)) Add("%s is %d, outside %d..%d", what, value, lo, hi);
  }

 private:
  std::vector<std::string>* out_;
  int count_ = 0;
};

// A bag that holds a single kind passes that kind twice. An entry with a negative number is empty,
// and its kind and count are not looked at.
void CheckBag(const BagEntry* bag, const char* name, int kindA, int kindB, Problems& p) {
  for (int k = 0; k < kBagEntries && p.more(); ++k) {
    const BagEntry& e = bag[k];
    if (e.number < 0) continue;
    if (e.kind != kindA && e.kind != kindB)
      p.Add("%s entry %d has the kind %d, which that bag does not hold", name, k, e.kind);
    else if (!ValidItem(e.kind, e.number))
      p.Add("%s entry %d names item %d of kind %d, which does not exist", name, k, e.number,
            e.kind);
    // The count is stored masked and has to be unmasked before the comparison. With a list, one
    // entry can give two problems, a bad item and a bad count. Without a list the second is
    // skipped.
    const int count = CTools::Mask(e.count);
    if (p.more() && (count < 1 || count > kStackMax))
      p.Add("%s entry %d holds %d items, outside 1..%d", name, k, count, kStackMax);
  }
}

// `limit` is exclusive, and -1 stands for an empty place. With a limit of 10 the values -1 to 9
// pass, while -2 and 10 are problems.
void CheckList(const int32_t* list, int n, int limit, const char* what, Problems& p) {
  for (int k = 0; k < n && p.more(); ++k)
    if (list[k] < -1 || list[k] >= limit)
      p.Add("%s entry %d is %d, outside -1..%d", what, k, list[k], limit - 1);
}

// Expects a character number from 0 up: empty places hold -1, so asking for -1 would find one of
// them.
bool Stationed(const GameState& g, int c) {
  for (const auto& city : g.city_members)
    for (int32_t m : city)
      if (m == c) return true;
  return false;
}

void CheckCharacter(const ManRecord& man, int c, Problems& p) {
  char what[64];
  // The search stays inside the field. A name without a zero would let later string reads run on
  // into the fields behind it.
  if (!std::memchr(man.name, 0, sizeof man.name))
    p.Add("character %d: the name has no terminating zero", c);
  std::snprintf(what, sizeof what, "character %d: skill list", c);
  CheckList(man.skills, kManSkills, kSkillSlots, what, p);
  std::snprintf(what, sizeof what, "character %d: battle skill", c);
  CheckList(man.battleSkills, kManBattleSkills, kSkillSlots, what, p);
  // Only the upper bound matters here. A negative slot counts as empty, and RebuildAfterLoad sets
  // any slot without a used instance to -1.
  for (int s = 0; s < kManEquipSlots && p.more(); ++s)
    if (man.equip[s] >= kInstances)
      p.Add("character %d: equipment slot %d names instance %d, outside 0..%d", c, s, man.equip[s],
            kInstances - 1);
}

// The stationed characters, each once, in city order.
int StationedCharacters(int out[kCities * kCityPlaces]) {
  // A character entered in two places is kept at its first one: the places 5, -1, 5, 9 give 5, 9
  // and the result 2. Without this the passes of RebuildAfterLoad would treat that character
  // twice.
  int n = 0;
  for (const auto& city : gameState.city_members)
    for (int32_t c : city)
      if (c >= 0 && c < kRosterSlots && std::find(out, out + n, c) == out + n) out[n++] = c;
  return n;
}

// The data-owned fields of a character from its template; level, experience, the masked
// attributes, the skill lists, vigour and the equipment stay.
void RefreshFromTemplate(ManRecord& man, const ManRecord& t, bool keepName) {
  if (!keepName) std::memcpy(man.name, t.name, sizeof man.name);
  man.figure = t.figure;
  man.head = t.head;
  man.campMark = t.campMark;
  man.sect = t.sect;
  man.element = t.element;
  man.extraValue = t.extraValue;
  man.hpRegen = t.hpRegen;
  man.rageRegen = t.rageRegen;
  man.mpRegen = t.mpRegen;
  man.accuracy = t.accuracy;
  man.critical = t.critical;
  man.buffLengthA = t.buffLengthA;
  man.buffLengthB = t.buffLengthB;
  man.buffStrength = t.buffStrength;
  man.debuffHit = t.debuffHit;
  std::memcpy(man.resist, t.resist, sizeof man.resist);
  man.hateRate = t.hateRate;
  man.cooldownRate = t.cooldownRate;
  man.mpCostRate = t.mpCostRate;
  man.rageCostRate = t.rageCostRate;
  std::memcpy(man.baseCurve, t.baseCurve, sizeof man.baseCurve);
  man.hpCurve = t.hpCurve;
  man.rageCurve = t.rageCurve;
  man.mpCurve = t.mpCurve;
  std::memcpy(man.statCurve, t.statCurve, sizeof man.statCurve);
  std::memcpy(man.extraCurve, t.extraCurve, sizeof man.extraCurve);
  man.formationSkill = t.formationSkill;
  // Not from the template: whatever these counters held in the save, they are 300 after a load,
  // unless the default record replaces the character afterwards.
  std::fill(std::begin(man.eaten), std::end(man.eaten), kEatenOnLoad);
}

}  // namespace

WearerStats WearerOf(const ManRecord& man) {
  auto stat = [](int32_t field) { return std::clamp(ManRecord::Get(field), 0, kBaseStatMax); };
  // The inner max keeps the upper bound at 0 or more, as std::clamp needs a range that is not
  // reversed. With 100 level rows a level of 120 counts as 99, and with no rows it counts as 0.
  return {std::clamp(ManRecord::Get(man.level), 0, std::max(Edition().level_rows - 1, 0)),
          stat(man.str), stat(man.con), stat(man.dex), stat(man.wis)};
}

namespace {

bool StorySkill(int k) {
  for (const auto& range : kStorySkillRanges)
    if (k >= range[0] && k <= range[1]) return true;
  return false;
}

// Load steps after the blocks were replaced: the characters, the instances and the bags.
void RebuildAfterLoad() {
  // The order of the steps matters. Characters and instances are refreshed first, because the wear
  // test reads both. Skill lists are trimmed before battle skills are compared with them.
  // Equipment moves to the bag before unnamed instances are freed.
  ItemHoldings& items = gameState.items;
  // The smaller of the two counts keeps the index inside the roster even when the edition lists
  // more characters than it has slots.
  const int tableCharacters = std::min(Edition().characters, kRosterSlots);
  for (int c = 0; c < tableCharacters; ++c)
    RefreshFromTemplate(roster[c], rosterTemplate[c], c == kRenamableCharacter);
  // Runs after the template refresh, so that a character who has not joined or is not in use ends
  // with the default record and not with a mix of saved and template fields.
  for (int c = 0; c < tableCharacters; ++c)
    if (roster[c].joined == 0 || roster[c].inUse == 0)
      characters.ReadDefaultCharacter(c, &roster[c]);

  for (EquipRecord& instance : items.equipment_instances)
    if (instance.picture >= 0) RefreshInstance(instance);

  battleSpeedStep = gameState.battleSpeed / kBattleSpeedDivisor;
  sound.SetMusicVolume(gameState.musicVolume);
  sound.SetEffectVolume(gameState.soundVolume);

  // Counts are kept masked, so an emptied entry gets the masked form of 0 and not a plain 0.
  for (BagEntry* bag : {items.medicine_bag, items.book_bag, items.material_bag})
    for (int k = 0; k < kBagEntries; ++k)
      if (bag[k].number < 0) bag[k].count = CTools::Mask(0);
  // CheckSaveImage bounds these entries only from above, so any negative number can arrive here.
  // All become -1, the one mark for an empty place.
  for (int32_t& e : items.equipment_bag)
    if (e < 0) e = -1;

  // Collected once and used by all the passes below, none of which changes who is stationed.
  int stationed[kCities * kCityPlaces];
  const int n = StationedCharacters(stationed);
  for (int s = 0; s < n; ++s) {
    const int c = stationed[s];
    if (std::find(std::begin(kKeepersOfStorySkills), std::end(kKeepersOfStorySkills), c) !=
        std::end(kKeepersOfStorySkills))
      continue;
    // Removed skills leave holes of -1 in the list, which is why CompactSkills follows once the
    // whole list has been gone through.
    for (int32_t& k : roster[c].skills)
      if (StorySkill(k)) k = -1;
    characters.CompactSkills(c);
  }
  // A separate pass after the one above, so a battle skill is tested against the trimmed skill
  // list. A skill taken away there cannot stay ready for battle.
  for (int s = 0; s < n; ++s) {
    const int c = stationed[s];
    for (int32_t& k : roster[c].battleSkills)
      if (k != -1 && !characters.KnowsSkill(c, k)) k = -1;
  }
  // A piece stays on only if its type belongs to this very slot and the wearer's clamped level and
  // base stats allow it. Otherwise it moves to the bag. A slot that names no used instance is just
  // emptied.
  for (int s = 0; s < n; ++s) {
    const int c = stationed[s];
    ManRecord& man = roster[c];
    for (int slot = 0; slot < kManEquipSlots; ++slot) {
      const int i = man.equip[slot];
      const EquipRecord* piece = UsedInstance(items, i);
      if (!piece) {
        man.equip[slot] = -1;
        continue;
      }
      if (SlotOfType(piece->type) == slot && CanWear(c, WearerOf(man), *piece)) continue;
      man.equip[slot] = -1;
      // A negative result means the bag is full. The piece then has no place in it, and the last
      // pass frees the instance unless something else still names it.
      const int free = FreeEquipSlot(items);
      if (free >= 0) items.equipment_bag[free] = i;
    }
  }

  // Marks the instances that something still refers to: first the bag, then the equipment of the
  // stationed characters. What stays unmarked is freed.
  bool named[kInstances] = {};
  for (int32_t& e : items.equipment_bag) {
    // The used test comes first because it keeps an empty entry of -1 from indexing `named`. The
    // second test drops repeats: a bag with 7, 7 becomes 7, -1.
    if (!UsedInstance(items, e) || named[e]) {
      e = -1;
      continue;
    }
    named[e] = true;
  }
  for (int s = 0; s < n; ++s)
    for (int32_t i : roster[stationed[s]].equip)
      if (i >= 0 && i < kInstances) named[i] = true;
  // Has to be the last equipment step. Run before the bag was filled with rejected pieces, it
  // would free those as well. Equipment named only by characters who are not stationed is freed
  // too.
  for (int i = 0; i < kInstances; ++i)
    if (!named[i]) FreeInstance(items, i);

  // Has to follow RefreshFromTemplate, which has just put the template's figure and head back on
  // character 0.
  if (gameState.stage_cleared[kExpansionPrologue]) {
    roster[0].figure = kProtagonistFigure;
    roster[0].head = kProtagonistHead;
  }
  sound.PlayMusicNumber(DaySeason(Day()) + 1);
}

// Writes `size` bytes as the one entry of an archive, making its folder first.
int WriteEntry(const char* archive, const char* entry, const void* bytes, int size) {
  MakeDirs(archive);
  if (WriteArchiveData(archive, entry, bytes, size)) return 1;
  a_log("%s", ArchiveError());
  return 0;
}

}  // namespace

std::string SavePath(int slot) {
  char path[32];
  // The slot is padded to two digits, so slot 3 gives "save\jadeway03.sav". The two '#' in
  // kTempFolders count on that width.
  std::snprintf(path, sizeof path, "save\\jadeway%.2d.sav", slot);
  return path;
}

int save_game(int slot) {
  if (slot < 0 || slot >= kSaveSlots) return 0;
  // The edition, format number and date are set in the live state before it is copied, so that the
  // image carries them and read_slot_infos can show them.
  gameState.edition = 1;
  gameState.formatNumber = kFormatNumber;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::snprintf(gameState.saveDate, sizeof gameState.saveDate, "%4d/%.2d/%.2d",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // The image is put together in memory and packed from there: it never lies on disk
  // unencrypted.
  Scratch scratch;
  if (!scratch.get()) return 0;
  // The blocks are copied byte for byte, so masked values stay masked in the archive.
  // LoadSaveImage copies them back in the same way.
  std::memcpy(&scratch.get()->game, &gameState, sizeof gameState);
  std::memcpy(scratch.get()->roster, roster, sizeof roster);
  std::memcpy(&scratch.get()->achievements, &achievementState, sizeof achievementState);
  return WriteEntry(SavePath(slot).c_str(), kSaveEntry, scratch.get(),
                    static_cast<int>(sizeof(SaveImage)));
}

int ReadSaveImage(const char* archive, SaveImage* image) {
  return ReadArchiveEntry(archive, kSaveEntry, image, static_cast<int>(sizeof(SaveImage)));
}

int CheckSaveImage(const SaveImage& image, int equipmentTypes, std::vector<std::string>* out) {
  // Reads nothing but the image and the limits, so an image can be tested while a game is running.
  // Masked fields are unmasked before they are compared.
  Problems p(out);
  const GameState& g = image.game;
  p.Range(CTools::Mask(g.money), 0, kMoneyMax, "the money");
  // The upper bound is the largest int, so only a negative day is refused.
  p.Range(CTools::Mask(g.day), 0, INT32_MAX, "the day");
  p.Range(g.dayTick, 0, kDayTicks - 1, "the day tick");
  p.Range(g.soundVolume, 0, kVolumeMax, "the sound volume");
  p.Range(g.musicVolume, 0, kVolumeMax, "the music volume");
  p.Range(g.battleSpeed, 0, kBattleSpeedMax, "the battle speed");
  if (p.more() && !std::memchr(g.saveDate, 0, sizeof g.saveDate))
    p.Add("the save date has no terminating zero");

  for (int i = 0; i < kInstances && p.more(); ++i) {
    const EquipRecord& e = g.items.equipment_instances[i];
    // A negative picture marks a free instance. Its other fields may hold anything, as they are
    // not tested.
    if (e.picture < 0) continue;
    char what[64];
    std::snprintf(what, sizeof what, "equipment instance %d: the type number", i);
    p.Range(e.typeNumber, 0, equipmentTypes - 1, what);
    std::snprintf(what, sizeof what, "equipment instance %d: the owner", i);
    p.Range(e.owner, -1, kRosterSlots - 1, what);
    for (const BufferEntry& b : e.craftBuffers) {
      std::snprintf(what, sizeof what, "equipment instance %d: a crafted buffer code", i);
      p.Range(b.code, -1, kMaxStatusRows - 1, what);
    }
  }
  // Negative entries pass as empty, and RebuildAfterLoad evens them out to -1.
  for (int k = 0; k < kBagEntries && p.more(); ++k)
    if (g.items.equipment_bag[k] >= kInstances)
      p.Add("equipment bag entry %d names instance %d, outside 0..%d", k, g.items.equipment_bag[k],
            kInstances - 1);
  CheckBag(g.items.medicine_bag, "medicine bag", kItemMedicine, kItemMedicine, p);
  // The one bag with two kinds: skill books and recipes lie in it together.
  CheckBag(g.items.book_bag, "book bag", kItemSkillBook, kItemRecipe, p);
  CheckBag(g.items.material_bag, "material bag", kItemMaterial, kItemMaterial, p);

  for (int city = 0; city < kCities && p.more(); ++city) {
    char what[64];
    std::snprintf(what, sizeof what, "city %d: place", city);
    CheckList(g.city_members[city], kCityPlaces, kRosterSlots, what, p);
  }
  for (int node = 0; node < kMapNodes && p.more(); ++node) {
    const NodeBattle& b = g.node_battles[node];
    // Stage -1 means that the node offers no battle, and its quest kind is then ignored. A node
    // gives one problem at most, because the kind is looked at only after the stage passed.
    if (b.stage < -1 || b.stage >= kStages)
      p.Add("map node %d offers stage %d, outside -1..%d", node, b.stage, kStages - 1);
    else if (b.stage >= 0 && (b.questKind < 0 || b.questKind > 2))
      p.Add("map node %d has the quest kind %d, outside 0..2", node, b.questKind);
  }
  CheckList(g.store_equipment, kStoreEquipment, equipmentTypes, "equipment store", p);
  CheckList(g.store_medicine, kStoreMedicine, kMedicines, "medicine store", p);
  CheckList(g.store_books, kStoreBooks, kSkillBooks, "book store", p);

  // A stationed character is tested even when not marked as in use, because the passes of
  // RebuildAfterLoad go by the city places and index with that character's lists.
  for (int c = 0; c < kRosterSlots && p.more(); ++c)
    if (image.roster[c].inUse != 0 || Stationed(g, c)) CheckCharacter(image.roster[c], c, p);
  return p.count();
}

int LoadSaveImage(const SaveImage& image, int slot, const char* source) {
  std::vector<std::string> problems;
  // With a list the check goes through the whole image, but only the first problem is logged. A
  // result above 0 means the list is not empty, so front() is valid.
  if (CheckSaveImage(image, EquipmentTypeCount(), &problems)) {
    a_log("%s: refused: %s", source, problems.front().c_str());
    return 0;
  }
  // Nothing from here on can refuse the image. Every test comes before the first copy, which is
  // how a failed load leaves the running game as it was.
  std::memcpy(&gameState, &image.game, sizeof gameState);
  std::memcpy(roster, image.roster, sizeof roster);
  std::memcpy(&achievementState, &image.achievements, sizeof achievementState);
  flow.current_slot = slot;
  RebuildAfterLoad();
  return 1;
}

int load_game(int slot) {
  if (slot < 0 || slot >= kSaveSlots) return 0;
  const std::string archive = SavePath(slot);
  // An empty slot gives 0 without a log line. An archive that is there but cannot be read is
  // logged below.
  if (!FileExists(archive.c_str())) return 0;
  Scratch scratch;
  if (!scratch.get()) return 0;
  if (!ReadSaveImage(archive.c_str(), scratch.get())) {
    a_log("%s", ArchiveError());
    return 0;
  }
  return LoadSaveImage(*scratch.get(), slot, archive.c_str());
}

int save_slot_passes(int slot) {
  if (slot < 0 || slot >= kSaveSlots) return 0;
  const std::string archive = SavePath(slot);
  Scratch scratch;
  // The order of the operands counts: the image is read only with an archive and memory at hand,
  // and checked only once it was filled. Null as the list ends the check at the first problem.
  return FileExists(archive.c_str()) && scratch.get() &&
         ReadSaveImage(archive.c_str(), scratch.get()) &&
         CheckSaveImage(*scratch.get(), EquipmentTypeCount(), nullptr) == 0;
}

void read_slot_infos(SaveSlotInfo infos[kSaveSlots]) {
  // One image serves all slots in turn. If it cannot be allocated, every summary stays zeroed, as
  // for empty slots.
  Scratch scratch;
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    SaveSlotInfo& info = infos[slot];
    info = SaveSlotInfo{};
    const std::string archive = SavePath(slot);
    if (!scratch.get() || !FileExists(archive.c_str())) continue;
    if (!ReadSaveImage(archive.c_str(), scratch.get())) {
      // There is a save, but it cannot be read: the slot is shown as damaged, and a new game
      // there asks before it replaces it.
      a_log("save slot %d is damaged: %s", slot, ArchiveError());
      info.damaged = 1;
      continue;
    }
    // CheckSaveImage is not run here, so a slot can be listed as existing although load_game would
    // refuse it. The date may therefore lack its zero, and the last byte is set to one below.
    const GameState& g = scratch.get()->game;
    info.exists = 1;
    info.day = CTools::Mask(g.day);
    info.money = CTools::Mask(g.money);
    std::memcpy(info.saveDate, g.saveDate, sizeof info.saveDate);
    info.saveDate[sizeof info.saveDate - 1] = 0;
    info.edition = g.edition;
    info.formatNumber = g.formatNumber;
  }
}

void read_unlock_flags() {
  unlockFlags = UnlockFlags{};
  if (FileExists(kUnlockArchive)) {
    // Read into a local first, so that a failed read leaves the cleared flags in place.
    UnlockFlags read;
    if (ReadArchiveEntry(kUnlockArchive, kUnlockEntry, &read, sizeof read)) {
      unlockFlags = read;
      return;
    }
    a_log("%s; it is kept as %s", ArchiveError(), kUnlockAside);
    // If the move fails, the function leaves before the write below, which would otherwise replace
    // the unreadable archive. The flags in memory stay cleared.
    if (std::rename(HostPath(kUnlockArchive).c_str(), HostPath(kUnlockAside).c_str()) != 0) return;
  }
  // Reached when there was no archive or when the unreadable one was moved aside. Either way a new
  // archive with cleared flags is written.
  write_unlock_flags();
}

int write_unlock_flags() {
  return WriteEntry(kUnlockArchive, kUnlockEntry, &unlockFlags,
                    static_cast<int>(sizeof unlockFlags));
}

int remove_stale_save_files() {
  int removed = 0;
  auto remove = [&](const std::string& path) {
    // Only a file that was really deleted is logged and counted.
    if (std::remove(HostPath(path.c_str()).c_str()) == 0) {
      a_log("%s: removed, left over from an interrupted save", path.c_str());
      ++removed;
    }
  };
  for (const char* image : kStaleImages)
    if (FileExists(image)) remove(image);
  // Goes by the names found in each folder, as the six-character endings cannot be known
  // beforehand. The null that fills up the shorter row of names is skipped.
  for (const auto& [folder, names] : kTempFolders)
    for (const std::string& name : FolderNames(folder))
      for (const char* pattern : names)
        if (pattern && IsTempName(name, pattern)) remove(std::string(folder) + "\\" + name);
  return removed;
}
