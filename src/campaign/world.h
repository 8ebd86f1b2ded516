// The world map's rules: the map nodes and their roads, the cities and the characters
// stationed in them, the party, travel and the seasons. No drawing: the world-map screen, the
// deployment, the stores and the quest rules call these.
//
// Only nodes 0..27 can be cities; a node among them with no places is none. The party is the
// characters stationed in open cities.
#pragma once

#include <cstdint>

#include "rules/game_state.h"

constexpr int kNodeNameBytes = 16;
constexpr int kNoRoute = 999999;  // road_distance when the target cannot be reached
constexpr int kMapWidth = 3600;   // the land picture "map\outmap"
constexpr int kMapHeight = 2400;
constexpr int kViewWidth = 1024;
constexpr int kViewHeight = 768;

// A node of the world map, from the node table and the distance table.
struct MapNode {
  char name[kNodeNameBytes];    // Big5
  int32_t places;               // character places of a city, 1..7; 0 or less: no city
  int32_t x, y;                 // position on the land picture, pixels
  int32_t distance[kMapNodes];  // road length to each node; above 0 means a road
};

extern MapNode mapNodes[kMapNodes];

// Reads "nodedata.txt" (line 0 a header, lines 1..94 the nodes: number, name, places, x, y)
// and "nodedistance.txt" (94 lines of 94 lengths) from the edition's data folder. Every node
// is emptied first; a missing or short table leaves the rest empty with a log line. Returns
// 1 when both tables were read whole.
int load_map_nodes();

// Whether node n (0..27) is a city, and its number of places (0 for no city, at most 7).
bool IsCity(int node);
int CityPlaces(int city);

// The view origin that centres the node, kept on the land picture.
void centre_on_node(int node);

// Puts the character into the first free place of the city among its places (taking it off
// any other place first); returns the place, or -1 when the city is full or not a city.
int place_character(int city, int character);
// Clears the character's place and packs its city; returns the city, or -1 when it was not
// stationed.
int remove_character(int character);
// Packs the city's characters into its first places and orders them by the height of their
// figure, tallest first.
void sort_city(int city);

// The open cities that can be reached from a node: from the node, every road is followed
// through nodes that are not cities, and each open city met is reachable (the search does not
// pass through cities). The node itself counts when it is an open city. This is the rule of
// the deployment and of the world map's battle hint.
void reachable_from_node(int node, bool reachable[kCities]);
// The same for a drag from a city on the world map: the origin city is always marked.
void reachable_cities(int city, bool reachable[kCities]);

// The travel distance between two nodes, a depth-first search whose visited marks stay set
// for each first road (not always the shortest); 0 when from equals to, kNoRoute when `to`
// cannot be reached (or only by a way at least that long) or a node is out of range.
int road_distance(int from, int to);
// The vigour a journey of that distance costs: distance x 150 / 100.
int travel_vigour(int distance);
// The character's vigour falls by travel_vigour(distance), kept within 0..1000.
void travel_cost(int character, int distance);

// The season of the current day, 0..3, and the number of its world-map music (season + 1).
int season();
int current_music();

// The party: characters stationed in open cities.
bool InParty(int character);
int PartySize();
// The sum of the party's levels (counted from 0) and their average, 0 for an empty party.
int64_t PartyLevelSum();
int PartyAverageLevel();
// Party members whose sect is `sect`.
int PartySectCount(int sect);
// Characters stationed in the city; 0 when the city is closed or out of range.
int CityMemberCount(int city);
