// The roster of our data set as the game loads it: the story's characters with their roles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rules/character.h"

namespace {

namespace fs = std::filesystem;

TEST(DataSetRoster, LoadsTheStoryCharacters) {
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir((fs::path(JW_BINARY_DIR) / "gamedata").c_str()), 0);
  characters.LoadRoster();
  ASSERT_EQ(chdir(here), 0);

  for (int c = 0; c < 86; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(roster[c].inUse, 1);
    EXPECT_NE(roster[c].name[0], 0);
    EXPECT_GT(ManRecord::Get(roster[c].hpMax), 0);
    EXPECT_NE(roster[c].battleSkills[0], -1);
    for (int32_t k : roster[c].skills) EXPECT_LE(k, 177);
  }
  EXPECT_EQ(roster[86].inUse, 0);
  // The protagonist starts at level 1 with the skills the new game marks as learned.
  EXPECT_EQ(ManRecord::Get(roster[0].level), 0);
  EXPECT_EQ(std::vector<int>(roster[0].skills, roster[0].skills + 4),
            (std::vector<int>{-1, 23, 127, 142}));
  EXPECT_EQ(roster[0].battleFlag, 0);
  EXPECT_EQ(ManRecord::Get(roster[84].level), 39);
}

}  // namespace
