// The uninstaller's own checks: key names and installation paths.
#include "uninstall/uninstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "uninstall/sandbox.h"

namespace uninst_test {
namespace {

TEST(KeyName, UpToTheFirstZeroOrAllForty) {
  struct Case {
    std::string bytes;
    std::string name;
  } cases[] = {
      {std::string("PARLO_VESKAR\0junk", 17), "PARLO_VESKAR"},
      {std::string(40, 'K'), std::string(40, 'K')},
      {std::string(41, 'K'), std::string(40, 'K')},
      {"SHORT", "SHORT"},
      {std::string("\0ABC", 4), ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uninst::KeyName(c.bytes.data(), static_cast<int>(c.bytes.size())), c.name);
}

// The dangerous cases are checked here only: no deletion can follow from them.
TEST(InstallFolder, RefusesWhatMustNotBeDeleted) {
  Sandbox box;
  EnvGuard env;
  box.Enter(env);
  fs::create_directory_symlink(box.veskar, box.games / "link");
  for (std::string path : {"/", "//", "/tmp", "/tmp/", "/usr", "/tmp/..", "/etc/../usr", "", ".",
                           "games/Veskar", "~", "/nonexistent/x"}) {
    std::string why;
    EXPECT_EQ(uninst::InstallFolder(path, why), "") << path;
    EXPECT_FALSE(why.empty()) << path;
    if (path == "/" || path == "//") {
      EXPECT_EQ(why, "the root folder") << path;
    }
  }
  fs::create_directories(box.home / ".local" / "share");
  for (fs::path path :
       {box.home, box.root, box.home / ".." / "home", box.games / "link", box.veskar / "game.bin",
        box.data, box.config, box.desktop, box.programs, box.registry}) {
    std::string why;
    EXPECT_EQ(uninst::InstallFolder(path.string(), why), "") << path;
  }
  // "." and ".." parts: the folder they lead to is not the one the path names.
  std::string v = box.veskar.string();
  for (std::string path :
       {v + "/data/..", v + "/.", v + "/./", box.home.string() + "/../games/Veskar",
        (box.games / "link").string() + "/."}) {
    std::string why;
    EXPECT_EQ(uninst::InstallFolder(path, why), "") << path;
    EXPECT_THAT(why, ::testing::HasSubstr("parts")) << path;
  }
}

// The folder that was checked is the folder that is deleted: when another one has taken its
// place since, nothing is counted or deleted.
TEST(InstallFolder, AFolderPutInThePlaceOfTheCheckedOneIsNotTouched) {
  Sandbox box;
  EnvGuard env;
  box.Enter(env);
  std::string why;
  plat::fs::FolderId checked;
  ASSERT_EQ(uninst::InstallFolder(box.veskar.string(), why, &checked), box.veskar.string());
  plat::fs::FolderId now;
  ASSERT_TRUE(plat::fs::IdOf(box.veskar.string(), now));
  EXPECT_EQ(now, checked);

  jwtest::WriteFile(box.games / "decoy" / "keep.txt", "decoy");
  fs::rename(box.veskar, box.games / "moved");
  fs::rename(box.games / "decoy", box.veskar);
  EXPECT_EQ(plat::fs::CountFiles(box.games.string(), {"Veskar"}, &checked), 0);
  plat::fs::DeleteFolder(box.games.string(), {"Veskar"}, {}, &checked);
  EXPECT_EQ(jwtest::ReadFile(box.veskar / "keep.txt"), "decoy");

  // The checked folder itself, wherever it went, is still the one the identity names.
  EXPECT_EQ(plat::fs::CountFiles(box.games.string(), {"moved"}, &checked), 4);
  plat::fs::DeleteFolder(box.games.string(), {"moved"}, {}, &checked);
  EXPECT_FALSE(fs::exists(box.games / "moved"));
  EXPECT_TRUE(box.CanaryAlive());
}

TEST(InstallFolder, AcceptsAnInstallationFolder) {
  Sandbox box;
  EnvGuard env;
  box.Enter(env);
  std::string v = box.veskar.string();
  for (std::string path : {v, v + "/", v + "//"}) {
    std::string why;
    EXPECT_EQ(uninst::InstallFolder(path, why), v) << path;
  }
  // A folder inside the home folder is a place games are installed.
  fs::create_directories(box.home / "Games" / "Jade");
  std::string why;
  EXPECT_EQ(uninst::InstallFolder((box.home / "Games" / "Jade").string(), why),
            (box.home / "Games" / "Jade").string());
  // With the default data folder, the folders holding it are the user's too.
  env.Set("XDG_DATA_HOME", std::nullopt);
  fs::create_directories(box.home / ".local" / "share");
  EXPECT_EQ(uninst::InstallFolder((box.home / ".local").string(), why), "");
  EXPECT_EQ(why, "a folder that holds the data folder");
  // A game on the desktop is a game.
  fs::create_directories(box.desktop / "Jade");
  EXPECT_EQ(uninst::InstallFolder((box.desktop / "Jade").string(), why),
            (box.desktop / "Jade").string());
}

TEST(Texts, AnUnknownLanguageGetsEnglish) {
  EXPECT_EQ(&uninst::TextsFor(7), &uninst::TextsFor(2));
  EXPECT_EQ(&uninst::TextsFor(-1), &uninst::TextsFor(2));
}

}  // namespace
}  // namespace uninst_test
