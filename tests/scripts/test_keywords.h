// The keyword list of the script tests: readable texts, one per position.
#pragma once

namespace script_test {

// The keyword texts of the tests, by position.
inline const char* const kTestKeywords[] = {
    "TITLE",   "HEADER_END", "SECTION",   "SECTION_END",  "R4",     "R5",      "WIN{",
    "}WIN",    "LOSE{",      "}LOSE",     "CONDITIONS",   "R11",    "TALK",    "DESC",
    "NAME",    "WIN_TEXT",   "LOSE_TEXT", "REQUIRED",     "MEN",    "STORED",  "BOX",
    "RBOX",    "BG",         "LINE",      "CLEAR",        "MUSIC",  "NOTHING", "WIN_IF",
    "LOSE_IF", "R29",        "JOIN",      "ITEM",         "LOOT",   "R33",     "SKIP34",
    "SKIP35",  "CITY",       "LEARN",     "ONCE",         "SKIP39", "GRID",    "PICTURE",
    "RECRUIT", "WIN_PIC",    "UNLOCK",    "UNLOCKED_JOIN"};

}  // namespace script_test
