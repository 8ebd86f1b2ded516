// jwtool save: the fields of a save game, and what a load would refuse in it.
//
// "check" compares equipment type numbers with the equipment table of GAMEDIR when one is
// given, else with the size of the table.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "campaign/savegame.h"
#include "jwtool/big5.h"
#include "jwtool/command.h"
#include "newlib/edition.h"

namespace {

// The length is bounded by the field's size, because a name that fills its field has no
// terminating zero to stop at.
std::string Name(const char* field, size_t size) {
  return jwtool::Big5ToUtf8(std::string(field, strnlen(field, size)).c_str());
}

// The numbers of the entries that are not 0, as "a b c", or "none".
std::string Set(const int32_t* values, int n) {
  // The values {0, 5, 0, 1} give "1 3": positions are shown, not what is stored there. Counters
  // passed in, such as the wins per stage, are thus reduced to whether they are 0.
  std::string out;
  for (int i = 0; i < n; ++i)
    if (values[i]) out += (out.empty() ? "" : " ") + std::to_string(i);
  return out.empty() ? "none" : out;
}

// Unlike Set, this prints the values themselves in order, zeros and negative ones included, so a
// value's place in the text is its index.
std::string List(const int32_t* values, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::to_string(values[i]);
  return out;
}

// A negative item number marks an empty place. Such places are skipped but still counted in k, so
// the bracketed number is the real position in the bag.
void DumpBag(const char* name, const BagEntry* bag) {
  std::printf("%s:", name);
  int shown = 0;
  for (int k = 0; k < kBagEntries; ++k) {
    const BagEntry& e = bag[k];
    if (e.number < 0) continue;
    std::printf(" [%d] kind %d item %d x%d", k, e.kind, e.number, CTools::Mask(e.count));
    ++shown;
  }
  std::printf("%s\n", shown ? "" : " empty");
}

void Dump(const SaveImage& s) {
  const GameState& g = s.game;
  // The day, the money and the item counts go through CTools::Mask before use, so the raw fields
  // must not be printed directly. The calendar functions also get the unmasked day.
  const int day = CTools::Mask(g.day);
  std::printf("date: %s\n", Name(g.saveDate, sizeof g.saveDate).c_str());
  std::printf("edition: %d\nformat: %d\n", g.edition, g.formatNumber);
  std::printf("money: %d\n", CTools::Mask(g.money));
  std::printf("day: %d (year %d, season %d, day %d), tick %d\n", day, DayYear(day), DaySeason(day),
              DayOfSeason(day), g.dayTick);
  std::printf("volumes: sound %d, music %d\n", g.soundVolume, g.musicVolume);
  std::printf("battle: speed %d, option %d, running %d\n", g.battleSpeed, g.battleOption,
              g.inBattle);
  std::printf("map scroll: %d %d\n", g.mapScrollX, g.mapScrollY);
  for (int city = 0; city < kCities; ++city) {
    bool anyone = false;
    // A negative entry is a free place. A closed city is left out only when all its places are
    // free, so members held in a closed city still show up.
    for (int32_t c : g.city_members[city]) anyone |= c >= 0;
    if (!g.city_open[city] && !anyone) continue;
    std::printf("city %d: %s, members %s\n", city, g.city_open[city] ? "open" : "closed",
                List(g.city_members[city], kCityPlaces).c_str());
  }
  for (int i = 0; i < kInstances; ++i) {
    const EquipRecord& e = g.items.equipment_instances[i];
    // A negative picture marks an unused instance. The index i is what gets printed, so the gaps
    // between used instances remain visible.
    if (e.picture < 0) continue;
    std::printf("instance %d: type %d \"%s\", crafted %d, owner %d\n", i, e.typeNumber,
                Name(e.name, sizeof e.name).c_str(), e.crafts, e.owner);
  }
  std::printf("equipment bag:");
  int shown = 0;
  for (int k = 0; k < kBagEntries; ++k)
    if (g.items.equipment_bag[k] >= 0) {
      std::printf(" [%d] %d", k, g.items.equipment_bag[k]);
      ++shown;
    }
  std::printf("%s\n", shown ? "" : " empty");
  DumpBag("medicine bag", g.items.medicine_bag);
  DumpBag("book bag", g.items.book_bag);
  DumpBag("material bag", g.items.material_bag);
  for (int node = 0; node < kMapNodes; ++node) {
    const NodeBattle& b = g.node_battles[node];
    // A negative stage means that no battle waits at this node.
    if (b.stage >= 0)
      std::printf("node %d: stage %d, %d days left, quest kind %d\n", node, b.stage, b.daysLeft,
                  b.questKind);
  }
  // Set lists stage numbers here, so a stage won three times appears once in the line of stages
  // won.
  std::printf("stages cleared: %s\n", Set(g.stage_cleared, kStages).c_str());
  std::printf("stages won: %s\n", Set(g.stage_wins, kStages).c_str());
  std::printf("stages lost: %s\n", Set(g.stage_losses, kStages).c_str());
  std::printf("stages recruited: %s\n", Set(g.stage_recruited, kStages).c_str());
  std::printf("boxes opened: %s\n", Set(g.box_opened, kMapFlags).c_str());
  std::printf("events seen: %s\n", Set(g.event_seen, kMapFlags).c_str());
  std::printf("equipment store: %s\n", List(g.store_equipment, kStoreEquipment).c_str());
  std::printf("medicine store: %s\n", List(g.store_medicine, kStoreMedicine).c_str());
  std::printf("book store: %s\n", List(g.store_books, kStoreBooks).c_str());
  for (int c = 0; c < kRosterSlots; ++c) {
    const ManRecord& m = s.roster[c];
    if (!m.inUse) continue;
    int known = 0;
    // Each comparison adds 0 or 1, so this counts the skill slots that are filled; negative slots
    // are free.
    for (int32_t k : m.skills) known += k >= 0;
    // The level is stored counting from 0 and shown counting from 1: a stored 4 prints as level 5.
    // The numbers read through ManRecord::Get are, like the masked ones, not to be printed from
    // the raw fields.
    std::printf(
        "character %d: \"%s\", joined %d, level %d, exp %d, hp %d/%d, vigour %d, figure %d, "
        "equipment %s, %d skills, battle skills %s\n",
        c, Name(m.name, sizeof m.name).c_str(), m.joined, ManRecord::Get(m.level) + 1,
        ManRecord::Get(m.exp), ManRecord::Get(m.hp), ManRecord::Get(m.hpMax),
        ManRecord::Get(m.vigour), m.figure, List(m.equip, kManEquipSlots).c_str(), known,
        List(m.battleSkills, kManBattleSkills).c_str());
  }
  const AchievementState& a = s.achievements;
  std::printf("achievements earned: %s\n", Set(a.earned, kAchievements).c_str());
  std::printf("skills learned: %s\n", Set(a.skillLearned, kLearnedFlags).c_str());
  std::printf("characters recruited: %s\n", Set(a.recruited, kRosterSlots).c_str());
  std::printf("equipment collected: %s\n", Set(a.equipmentCollected, kBaseEquipment).c_str());
  std::printf("items crafted: %d\nour units defeated: %d\nturns: %d\n", a.itemsCrafted,
              a.ourDefeated, a.turnsTotal);
}

// The exit status tells the cases apart: 2 for wrong usage, 1 for a file that cannot be read or a
// check that found problems, 0 otherwise.
int Run(const jwtool::Args& args) {
  const bool dump = args.size() == 2 && args[0] == "dump";
  const bool check = (args.size() == 2 || args.size() == 3) && args[0] == "check";
  if (!dump && !check) {
    std::fprintf(stderr, "usage: jwtool save dump FILE | check FILE [GAMEDIR]\n");
    return 2;
  }
  auto image = std::make_unique<SaveImage>();
  // The save is read before the change of folder further down, so a relative FILE is still looked
  // up from where the command was started.
  if (!ReadSaveImage(args[1].c_str(), image.get())) return jwtool::Fail(ArchiveError());
  if (dump) {
    Dump(*image);
    return 0;
  }
  // Without GAMEDIR the table's full capacity is the limit for type numbers; with it, the number
  // of types actually loaded.
  int types = kMaxEquipment;
  if (args.size() == 3) {
    // LoadEquipment takes no path, so the game folder has to become the current folder first. It
    // is not changed back, as nothing after this opens a file by a relative path.
    if (chdir(args[2].c_str()) != 0) return jwtool::Fail(args[2] + ": cannot enter the folder");
    LoadEquipment();
    types = EquipmentTypeCount();
  }
  std::vector<std::string> problems;
  // Problems go to standard output, one per line after the save's path, and an empty list means
  // status 0.
  CheckSaveImage(*image, types, &problems);
  for (const std::string& line : problems) std::printf("%s: %s\n", args[1].c_str(), line.c_str());
  return problems.empty() ? 0 : 1;
}

}  // namespace

JW_COMMAND("save", "save dump FILE\nsave check FILE [GAMEDIR]", Run);
