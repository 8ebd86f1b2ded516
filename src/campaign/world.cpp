// The world map's rules: nodes, roads, cities, the party, travel and the seasons.
#include "campaign/world.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "a_lib/a_util.h"
#include "battle/figures.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/attributes.h"
#include "rules/character.h"

MapNode mapNodes[kMapNodes];

namespace {

constexpr int kTravelPercent = 150;

void ClearNodes() {
  std::memset(mapNodes, 0, sizeof mapNodes);
}

bool ValidNode(int node) {
  return node >= 0 && node < kMapNodes;
}

bool ValidCharacter(int c) {
  return c >= 0 && c < kRosterSlots;
}

int Saturate(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A road from a to b, its length, or 0 when there is none.
int Road(int a, int b) {
  const int d = mapNodes[a].distance[b];
  return d > 0 ? d : 0;
}

// The height of the figure of the character at a place, or -1 for an empty place (so empty
// places sort behind every character).
int PlaceHeight(int member) {
  if (!ValidCharacter(member)) return -1;
  const int f = roster[member].figure;
  return f >= 0 && f < kFigures ? figures[f].height : 0;
}

// Moves a city's characters into its first places, in their order.
void PackCity(int32_t* members) {
  int kept = 0;
  for (int p = 0; p < kCityPlaces; ++p)
    if (members[p] >= 0) members[kept++] = members[p];
  std::fill(members + kept, members + kCityPlaces, -1);
}

// The walk of reachable_from_node: through nodes that are not cities, stopping at cities.
struct CitySearch {
  bool* reachable;
  bool visited[kMapNodes];

  static bool Open(int n) { return IsCity(n) && gameState.city_open[n] == 1; }

  void Roads(int x) {
    for (int n = 0; n < kMapNodes; ++n) {
      if (visited[n] || Road(x, n) == 0) continue;
      visited[n] = true;
      if (!IsCity(n))
        Roads(n);
      else if (Open(n))
        reachable[n] = true;
    }
  }
};

// The depth-first search of road_distance. The roads of every node are listed once, in node
// order, so that the search takes them in the order of the table without reading its empty
// cells again and again.
struct RouteSearch {
  int to;
  int64_t best = kNoRoute;
  bool visited[kMapNodes];
  int first[kMapNodes + 1];  // node x's roads are ends/lengths [first[x], first[x + 1])
  uint8_t ends[kMapNodes * kMapNodes];
  int lengths[kMapNodes * kMapNodes];

  explicit RouteSearch(int target) : to(target) {
    int count = 0;
    for (int x = 0; x < kMapNodes; ++x) {
      first[x] = count;
      for (int m = 0; m < kMapNodes; ++m)
        if (const int e = Road(x, m)) {
          ends[count] = static_cast<uint8_t>(m);
          lengths[count++] = e;
        }
    }
    first[kMapNodes] = count;
  }

  // Searching from node x with the length so far.
  void From(int x, int64_t length) {
    visited[x] = true;
    for (int r = first[x]; r < first[x + 1]; ++r) {
      const int m = ends[r];
      if (visited[m]) continue;
      const int64_t path = length + lengths[r];
      if (m == to) {
        best = std::min(best, path);
        return;
      }
      From(m, path);
    }
  }
};

}  // namespace

int load_map_nodes() {
  ClearNodes();
  int whole = 1;
  {
    const std::string path = DataPath("nodedata.txt");
    CExecl table;
    if (!table.Open(path.c_str())) whole = 0;
    for (int n = 0; n < kMapNodes; ++n) {
      const int row = n + 1;
      if (table.CellCount(row) < 5) {
        if (whole) a_log("%s: node %d has no row of five cells", path.c_str(), n);
        whole = 0;
        continue;
      }
      CopyField(mapNodes[n].name, kNodeNameBytes, table.CellText(1, row));
      mapNodes[n].places = table.CellInt(2, row);
      mapNodes[n].x = table.CellInt(3, row);
      mapNodes[n].y = table.CellInt(4, row);
    }
  }
  {
    const std::string path = DataPath("nodedistance.txt");
    CExecl table;
    if (!table.Open(path.c_str())) whole = 0;
    for (int n = 0; n < kMapNodes; ++n) {
      if (table.CellCount(n) < kMapNodes) {
        if (whole) a_log("%s: node %d has fewer than %d distances", path.c_str(), n, kMapNodes);
        whole = 0;
      }
      for (int m = 0; m < kMapNodes; ++m) mapNodes[n].distance[m] = table.CellInt(m, n);
    }
  }
  return whole;
}

bool IsCity(int node) {
  return node >= 0 && node < kCities && mapNodes[node].places > 0;
}

int CityPlaces(int city) {
  return IsCity(city) ? std::min<int>(mapNodes[city].places, kCityPlaces) : 0;
}

void centre_on_node(int node) {
  if (!ValidNode(node)) return;
  const MapNode& n = mapNodes[node];
  int x = n.x - kViewWidth / 2, y = n.y - kViewHeight / 2;
  if (n.x + kViewWidth / 2 > kMapWidth) x = kMapWidth - kViewWidth;
  if (n.y + kViewHeight / 2 > kMapHeight) y = kMapHeight - kViewHeight;
  gameState.mapScrollX = std::clamp(x, 0, kMapWidth - kViewWidth);
  gameState.mapScrollY = std::clamp(y, 0, kMapHeight - kViewHeight);
}

int place_character(int city, int character) {
  if (!ValidCharacter(character)) return -1;
  const int places = CityPlaces(city);
  if (places == 0) return -1;
  int32_t* members = gameState.city_members[city];
  for (int p = 0; p < places; ++p)
    if (members[p] == character) return p;
  int free = -1;
  for (int p = 0; p < places && free < 0; ++p)
    if (members[p] < 0) free = p;
  if (free < 0) return -1;
  remove_character(character);
  members[free] = character;
  return free;
}

int remove_character(int character) {
  if (!ValidCharacter(character)) return -1;
  const int city = CityOf(character);
  if (city < 0) return -1;
  for (int32_t& member : gameState.city_members[city])
    if (member == character) member = -1;
  PackCity(gameState.city_members[city]);
  return city;
}

void sort_city(int city) {
  if (city < 0 || city >= kCities) return;
  int32_t* members = gameState.city_members[city];
  PackCity(members);
  for (int i = 0; i < kCityPlaces; ++i)
    for (int j = i + 1; j < kCityPlaces; ++j)
      if (PlaceHeight(members[j]) > PlaceHeight(members[i])) std::swap(members[i], members[j]);
}

void reachable_from_node(int node, bool reachable[kCities]) {
  std::fill(reachable, reachable + kCities, false);
  if (!ValidNode(node)) return;
  CitySearch search{reachable, {}};
  search.visited[node] = true;
  if (search.Open(node)) reachable[node] = true;
  search.Roads(node);
}

void reachable_cities(int city, bool reachable[kCities]) {
  reachable_from_node(city, reachable);
  if (city >= 0 && city < kCities) reachable[city] = true;
}

int road_distance(int from, int to) {
  if (!ValidNode(from) || !ValidNode(to)) return kNoRoute;
  if (from == to) return 0;
  RouteSearch search(to);
  for (int r = search.first[from]; r < search.first[from + 1]; ++r) {
    const int n = search.ends[r], d = search.lengths[r];
    std::fill(std::begin(search.visited), std::end(search.visited), false);
    search.visited[from] = true;
    // A search that starts at the target itself marks it first and so can never reach it
    // again: a direct road only counts its own length.
    if (n == to) {
      search.best = std::min<int64_t>(search.best, d);
      continue;
    }
    search.From(n, d);
  }
  return Saturate(search.best);
}

int travel_vigour(int distance) {
  return Saturate(int64_t{distance} * kTravelPercent / 100);
}

void travel_cost(int character, int distance) {
  attributes.AddVigour(character, Saturate(-int64_t{travel_vigour(distance)}));
}

int season() {
  return DaySeason(Day());
}

int current_music() {
  return season() + 1;
}

bool InParty(int character) {
  const int city = CityOf(character);
  return city >= 0 && gameState.city_open[city] == 1;
}

namespace {

template <typename F>
void ForEachPartyMember(F f) {
  for (int city = 0; city < kCities; ++city) {
    if (gameState.city_open[city] != 1) continue;
    for (int member : gameState.city_members[city])
      if (ValidCharacter(member)) f(member);
  }
}

}  // namespace

int PartySize() {
  int n = 0;
  ForEachPartyMember([&](int) { ++n; });
  return n;
}

int64_t PartyLevelSum() {
  int64_t sum = 0;
  ForEachPartyMember([&](int c) { sum += attributes.Level(c); });
  return sum;
}

int PartyAverageLevel() {
  const int n = PartySize();
  return n > 0 ? static_cast<int>(PartyLevelSum() / n) : 0;
}

int PartySectCount(int sect) {
  int n = 0;
  ForEachPartyMember([&](int c) {
    if (roster[c].sect == sect) ++n;
  });
  return n;
}

int CityMemberCount(int city) {
  if (city < 0 || city >= kCities || gameState.city_open[city] != 1) return 0;
  int n = 0;
  for (int member : gameState.city_members[city])
    if (ValidCharacter(member)) ++n;
  return n;
}
