// The uninstall program, run headless in a sandbox; every case ends with the canary alive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "a_lib/a_filepkg.h"
#include "uninstall/sandbox.h"

namespace uninst_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Fills the name up with zero bytes to the 40 bytes that the program reads as the key name. A
// longer name would be cut here.
std::string KeyBytes(const std::string& name) {
  std::string bytes = name;
  bytes.resize(40, '\0');
  return bytes;
}

class UninstallProgram : public ::testing::Test {
 protected:
  // Runs after each test, also when an ASSERT has ended it early, so no test has to check the
  // canary of the shared sandbox itself.
  void TearDown() override { EXPECT_TRUE(box.CanaryAlive()) << "the canary was touched"; }

  // A game counts as installed when all four pieces exist: its folder, its registration, its menu
  // folder and its desktop shortcut.
  bool Installed(const fs::path& game, const std::string& key, const std::string& name) const {
    return fs::exists(game) && fs::exists(box.KeyFolder(key)) &&
           fs::exists(box.programs / kCompany / name) &&
           fs::exists(box.desktop / (name + ".desktop"));
  }
  bool VeskarInstalled() const { return Installed(box.veskar, "PARLO_VESKAR", kVeskarName); }
  bool OndraInstalled() const { return Installed(box.ondra, "PARLO_ONDRA", kOndraName); }
  // Not the opposite of Installed: all four pieces must be gone, so a half removed game is
  // neither. symlink_status also catches a link left in place of the game folder.
  bool Gone(const fs::path& game, const std::string& key, const std::string& name) const {
    return !fs::exists(fs::symlink_status(game)) && !fs::exists(box.KeyFolder(key)) &&
           !fs::exists(box.programs / kCompany / name) &&
           !fs::exists(box.desktop / (name + ".desktop"));
  }
  bool VeskarGone() const { return Gone(box.veskar, "PARLO_VESKAR", kVeskarName); }
  bool OndraGone() const { return Gone(box.ondra, "PARLO_ONDRA", kOndraName); }

  // Runs the program with the first game's key. The defaults confirm the question and give English
  // texts.
  jwtest::RunResult UninstallVeskar(const std::string& confirm = "ok",
                                    const std::string& locale = "C") {
    return box.Uninstall(key_file.string(), confirm, locale);
  }

  Sandbox box;
  // Must stay below `box`: members are initialised in the order they are declared, and this one
  // uses the sandbox.
  fs::path key_file = box.KeyFile(KeyBytes("PARLO_VESKAR"));
};

TEST_F(UninstallProgram, CancelChangesNothing) {
  // Just the exact answer "ok" confirms; a capital "OK" or an empty answer cancels like "no".
  for (std::string answer : {"", "no", "OK", "cancel"}) {
    // The whole tree is compared, so a change anywhere in the sandbox counts, not just one to the
    // games.
    Tree before = Snapshot(box.root);
    jwtest::RunResult run = UninstallVeskar(answer);
    // Cancelling is a normal end, so the status is 0 as after a finished removal.
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out,
                HasSubstr("Are you sure to remove the game Jade Veskar? [OK] [CANCEL]: CANCEL"));
    EXPECT_THAT(run.out, Not(HasSubstr("Please waiting")));
    EXPECT_EQ(Snapshot(box.root), before) << "answer \"" << answer << "\"";
  }
}

TEST_F(UninstallProgram, OkRemovesBothGamesAndTheirCompanyFolder) {
  jwtest::RunResult run = UninstallVeskar();
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(VeskarGone());
  // The key file names the first game alone; the second is removed in the same run without a key
  // of its own.
  EXPECT_TRUE(OndraGone());
  // The company's menu folder goes once both games' entries are out of it, but the programs folder
  // above it must stay.
  EXPECT_FALSE(fs::exists(box.programs / kCompany));
  EXPECT_TRUE(fs::exists(box.programs));
  // The heading, one line for each of the four files of the first game, then the bar full.
  // Each window is captioned with its game's name.
  EXPECT_THAT(run.out, HasSubstr("[Jade Veskar] Please waiting....\n"));
  EXPECT_THAT(run.out, HasSubstr("[Jade Ondra] Please waiting....\n"));
  EXPECT_THAT(run.out, HasSubstr("% Deleting a.pic1 ....\n"));
  // The bar stops at 99 while files are still being deleted; 100 is printed on a line of its own.
  EXPECT_THAT(run.out, HasSubstr("99% Deleting"));
  EXPECT_THAT(run.out, HasSubstr("100%\n"));
  EXPECT_THAT(run.out, HasSubstr("Deleting ondra.bin ...."));
  EXPECT_THAT(run.out, HasSubstr("[Jade Veskar] Uninstall completed.\n"));
}

TEST_F(UninstallProgram, TrailingSlashOnThePathIsHandledLikeNone) {
  // Registers the same game again under the same key, now with a slash behind the path.
  box.Register("PARLO_VESKAR", kVeskarName, kCompany, box.veskar.string() + "/");
  UninstallVeskar();
  EXPECT_TRUE(VeskarGone());
  // Behind the final slash the last name is empty. Taking that as the folder to delete would aim
  // at the parent, which holds both games.
  EXPECT_TRUE(fs::exists(box.games));
}

TEST_F(UninstallProgram, MissingFirstRegistrationLeavesTheSecond) {
  // Without the registration the program knows no path for the first game, so its folder stays.
  // The second game must not be started either, although its registration is whole.
  fs::remove_all(box.KeyFolder("PARLO_VESKAR"));
  jwtest::RunResult run = UninstallVeskar();
  EXPECT_TRUE(fs::exists(box.veskar));
  EXPECT_TRUE(OndraInstalled());
  EXPECT_THAT(run.out, Not(HasSubstr("completed")));
  // The confirmation shows an empty name for a key without a registration, and the
  // uninstaller's own caption.
  EXPECT_THAT(run.out, HasSubstr("[Uninstall] Are you sure to remove the game ?"));
}

TEST_F(UninstallProgram, MissingSecondRegistrationStillCompletes) {
  // The other way round: the first game is removed and the run reports completion, while the
  // second game's folder stays because nothing says where it is.
  fs::remove_all(box.KeyFolder("PARLO_ONDRA"));
  jwtest::RunResult run = UninstallVeskar();
  EXPECT_TRUE(VeskarGone());
  EXPECT_TRUE(fs::exists(box.ondra));
  EXPECT_THAT(run.out, HasSubstr("Uninstall completed."));
}

TEST_F(UninstallProgram, MissingShortcutIsIgnored) {
  // VeskarGone needs this shortcut to be absent, which holds from the start; the point is that the
  // other pieces still go.
  fs::remove(box.desktop / (std::string(kVeskarName) + ".desktop"));
  jwtest::RunResult run = UninstallVeskar();
  EXPECT_TRUE(VeskarGone());
  EXPECT_TRUE(OndraGone());
  EXPECT_THAT(run.out, HasSubstr("Uninstall completed."));
}

TEST_F(UninstallProgram, SharedCompanyFolderStays) {
  // Another game's entry under the same company: the company folder is removed only when nothing
  // is left in it.
  jwtest::WriteFile(box.programs / kCompany / "Other Game" / "other.desktop", "[Desktop Entry]\n");
  UninstallVeskar();
  EXPECT_TRUE(VeskarGone());
  EXPECT_TRUE(OndraGone());
  EXPECT_EQ(jwtest::ReadFile(box.programs / kCompany / "Other Game" / "other.desktop"),
            "[Desktop Entry]\n");
}

TEST_F(UninstallProgram, LinksToTheCanaryAreRemovedNotFollowed) {
  // Links are placed in all the spots the program deletes from: inside the game folder, one to a
  // folder and one to a file, in the menu folder, and as the desktop shortcut itself.
  fs::create_directory_symlink(box.canary, box.veskar / "data" / "canary_folder");
  fs::create_symlink(box.canary / "keep.txt", box.veskar / "canary_file");
  fs::create_directory_symlink(box.canary, box.programs / kCompany / kVeskarName / "menu_link");
  fs::remove(box.desktop / (std::string(kVeskarName) + ".desktop"));
  fs::create_symlink(box.canary / "keep.txt",
                     box.desktop / (std::string(kVeskarName) + ".desktop"));
  jwtest::RunResult run = UninstallVeskar();
  EXPECT_TRUE(VeskarGone());
  // The link to a folder is reported by its own name like a file, which shows that it was removed
  // and not entered.
  EXPECT_THAT(run.out, HasSubstr("Deleting canary_folder ...."));
  // TearDown checks the canary's every file.
}

TEST_F(UninstallProgram, LinkedInstallationFolderIsRefused) {
  fs::path link = box.games / "VeskarLink";
  // The link points at the real game, so following it would delete a valid installation. Refusing
  // it leaves the link, its target, the registration and the second game as they were.
  fs::create_directory_symlink(box.veskar, link);
  box.Register("PARLO_VESKAR", kVeskarName, kCompany, link.string());
  jwtest::RunResult run = UninstallVeskar();
  EXPECT_TRUE(VeskarInstalled());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(OndraInstalled());
  EXPECT_THAT(run.out, HasSubstr("is refused"));
  // The refusal is a box too, that says why.
  EXPECT_THAT(run.out, HasSubstr("[Jade Veskar] The installation folder \"" + link.string() +
                                 "\" is not removed: it is a link"));
}

// Paths that must never be deleted; "/" and the folders right under it are checked without
// running the program (see InstallFolder's tests), so that no fault can reach them.
TEST_F(UninstallProgram, RefusedPathsDeleteNothing) {
  const std::vector<std::string> paths = {
      "",
      ".",
      "bin",
      "../games/Veskar",  // relative: from the program's folder it would name the game
      box.home.string(),
      box.home.string() + "/",
      box.root.string(),  // holds the home folder
      (box.games / "Missing").string(),
  };
  // A file next to the program: it would be lost if an empty path or "." were taken to mean the
  // program's own folder.
  fs::path sentinel = box.bin / "sentinel.txt";
  jwtest::WriteFile(sentinel, "the program's folder");
  for (const std::string& path : paths) {
    // The registration changes the tree too, so it comes before the snapshot; otherwise the
    // comparison would always fail.
    box.Register("PARLO_VESKAR", kVeskarName, kCompany, path);
    Tree before = Snapshot(box.root);
    jwtest::RunResult run = UninstallVeskar();
    EXPECT_THAT(run.out, HasSubstr("is refused")) << "path \"" << path << "\"";
    EXPECT_THAT(run.out, Not(HasSubstr("completed"))) << "path \"" << path << "\"";
    // A refusal also keeps the registration and the menu entries, since the whole tree must be
    // unchanged.
    EXPECT_EQ(Snapshot(box.root), before) << "path \"" << path << "\"";
  }
}

// A link named at the end of the path, hidden behind a "." or ".." part, is still a link.
TEST_F(UninstallProgram, DotPartsCannotHideALink) {
  fs::create_directory_symlink(box.canary, box.games / "link");
  fs::create_directory_symlink(box.canary / "deep", box.games / "deep_link");
  // A path ending in "/." or ".." makes the system step through the link. "deep_link/.." is the
  // parent of the canary's "deep", so the canary itself, although the text reads like the games
  // folder. "link/deep/.." ends there too.
  for (std::string path :
       {(box.games / "link").string() + "/.", (box.games / "link").string() + "/./",
        (box.games / "deep_link").string() + "/..", (box.games / "link").string() + "/deep/.."}) {
    box.Register("PARLO_VESKAR", kVeskarName, kCompany, path);
    jwtest::RunResult run = UninstallVeskar();
    EXPECT_THAT(run.out, HasSubstr("is refused")) << path;
    EXPECT_TRUE(VeskarInstalled()) << path;
  }
}

// The home folder is the user's also when $HOME reaches it through a link.
TEST_F(UninstallProgram, HomeReachedThroughALinkIsRefused) {
  fs::path link = box.root / "home_link";
  fs::create_directory_symlink(box.home, link);
  // The value becomes part of a command line, so it is quoted.
  box.extra_env = "HOME=" + jwtest::Quote(link.string());
  // Neither path is spelled like the value of HOME, so comparing the texts would not find the home
  // folder in the first or above the second. Both must be resolved before they are compared.
  for (fs::path path : {box.home, box.root}) {
    box.Register("PARLO_VESKAR", kVeskarName, kCompany, path.string());
    jwtest::RunResult run = UninstallVeskar();
    EXPECT_THAT(run.out, HasSubstr("is refused")) << path;
    EXPECT_TRUE(VeskarInstalled()) << path;
  }
}

// A bind mount shows a folder of the same file system somewhere else: the walk does not go
// into one, and a registered folder that is one, or lies in one, is judged by what it is.
TEST_F(UninstallProgram, BindMountsAreNotWalkedInto) {
  // Bind mounts need a mount namespace of their own; where the system does not grant one, the test
  // is skipped, not failed.
  if (!Sandbox::PrivateMountsAllowed()) GTEST_SKIP() << "no mount namespace of our own here";
  using jwtest::Quote;
  // A mount needs an existing folder to stand on.
  fs::create_directories(box.veskar / "data" / "bound");
  // A menu folder that is a bind mount itself is not walked either.
  box.mounts = "mount --bind " + Quote(box.canary.string()) + " " +
               Quote((box.veskar / "data" / "bound").string()) + " && mount --bind " +
               Quote(box.canary.string()) + " " +
               Quote((box.programs / kCompany / kOndraName).string());
  jwtest::RunResult run = UninstallVeskar();
  // The mount stops the walk at that one folder; the files around it and the second game are still
  // removed.
  EXPECT_FALSE(fs::exists(box.veskar / "game.bin")) << run.out;
  EXPECT_FALSE(fs::exists(box.veskar / "data" / "a.pic1"));
  EXPECT_FALSE(fs::exists(box.ondra));
  // The mount covered this menu folder during the run. Its own entry is still there, so the folder
  // beneath was not emptied either.
  EXPECT_TRUE(fs::exists(box.programs / kCompany / kOndraName / "Uninstall.desktop"));
  // The folder the mount stood on is left (empty) and the canary is whole (TearDown).
  EXPECT_TRUE(fs::is_directory(box.veskar / "data" / "bound"));
}

TEST_F(UninstallProgram, BindMountedUserFoldersAreRefused) {
  if (!Sandbox::PrivateMountsAllowed()) GTEST_SKIP() << "no mount namespace of our own here";
  using jwtest::Quote;
  fs::create_directories(box.games / "home_bound");
  fs::create_directories(box.games / "root_bound");
  // Shows the home folder and the sandbox root at new places inside the games folder, and puts the
  // canary over the first game's folder.
  box.mounts = "mount --bind " + Quote(box.home.string()) + " " +
               Quote((box.games / "home_bound").string()) + " && mount --bind " +
               Quote(box.root.string()) + " " + Quote((box.games / "root_bound").string()) +
               " && mount --bind " + Quote(box.canary.string()) + " " + Quote(box.veskar.string());
  // These paths look like harmless folders beside the games, but lead to the home folder itself,
  // to the home folder and a "data" folder seen through the bound root, and to a game folder that
  // is a mount.
  for (fs::path path : {box.games / "home_bound", box.games / "root_bound" / "home",
                        box.games / "root_bound" / "data", box.veskar}) {
    box.Register("PARLO_VESKAR", kVeskarName, kCompany, path.string());
    jwtest::RunResult run = UninstallVeskar();
    EXPECT_THAT(run.out, HasSubstr("is refused")) << path;
    // The refusal for the first game ends the run before the second one is touched.
    EXPECT_TRUE(OndraInstalled()) << path;
  }
}

TEST_F(UninstallProgram, NamesThatAreNotOneComponentStayOutOfPaths) {
  // Decoys where "../x" would lead from the programs folder's company and from the desktop.
  jwtest::WriteFile(box.programs / "x" / "decoy.desktop", "decoy");
  jwtest::WriteFile(box.root / "x.desktop", "decoy");
  jwtest::WriteFile(box.programs / "Evil" / "decoy.txt", "decoy");
  // The bad name is the display name here, which names the menu folder and the shortcut. For the
  // second game it is the company, from which "../applications/Evil" would lead back into the
  // programs folder.
  box.Register("PARLO_VESKAR", "../x", kCompany, box.veskar.string());
  box.Register("PARLO_ONDRA", kOndraName, "../applications/Evil", box.ondra.string());
  jwtest::RunResult run = UninstallVeskar();
  EXPECT_THAT(run.out, HasSubstr("not a single folder name"));
  EXPECT_EQ(jwtest::ReadFile(box.programs / "x" / "decoy.desktop"), "decoy");
  EXPECT_EQ(jwtest::ReadFile(box.root / "x.desktop"), "decoy");
  EXPECT_EQ(jwtest::ReadFile(box.programs / "Evil" / "decoy.txt"), "decoy");
  // The game folders and registrations go; the menu entries under the refused names stay.
  EXPECT_FALSE(fs::exists(box.veskar));
  // A refused name blocks just the paths built from it; the installation folder has its own path
  // and is still removed.
  EXPECT_FALSE(fs::exists(box.ondra));
  EXPECT_FALSE(fs::exists(box.KeyFolder("PARLO_VESKAR")));
  // This name is good, but its folder lies under the refused company name, so the entry stays.
  EXPECT_TRUE(fs::exists(box.programs / kCompany / kOndraName));
  EXPECT_THAT(run.out, HasSubstr("Uninstall completed."));
}

TEST_F(UninstallProgram, KeyNameIsCutAtZeroOrFortyBytes) {
  // A key name that fills all 40 bytes, with no room for a zero byte at the end.
  std::string forty(40, 'K');
  box.Register(forty, "Forty", kCompany, (box.games / "Unused").string());
  box.Register("PARLO_ONDRA", kOndraName, kCompany, box.ondra.string());
  // The name ends at the first zero byte or after 40 bytes, whichever comes first. So "tail" is
  // ignored, the 24-byte case stops after PARLO_ONDRA, and a zero at the start leaves no name. A
  // name made of ".." parts finds no registration, and the question shows an empty game name.
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {forty + "tail", "remove the game Forty?"},
      {forty, "remove the game Forty?"},
      {"PARLO_ONDRA", "remove the game Jade Ondra?"},  // shorter than 40, no zero byte
      {std::string("PARLO_ONDRA\0PARLO_VESKAR", 24), "remove the game Jade Ondra?"},
      {std::string("\0PARLO_ONDRA", 12), "remove the game ?"},
      {"../../../../../../etc/passwd", "remove the game ?"},
  };
  for (const Case& c : cases) {
    // Answered "no", so the cases can share one sandbox and both games must still be there
    // afterwards.
    jwtest::RunResult run = box.Uninstall(box.KeyFile(c.bytes).string(), "no");
    EXPECT_THAT(run.out, HasSubstr(c.shown)) << c.bytes;
  }
  EXPECT_TRUE(VeskarInstalled());
  EXPECT_TRUE(OndraInstalled());
}

TEST_F(UninstallProgram, WithoutAKeyFileNoDialogAppears) {
  Tree before = Snapshot(box.root);
  jwtest::RunResult run = box.Uninstall((box.root / "no.key").string());
  // A missing key file gives a message but still ends with 0; the usage text is what ends with 2.
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, HasSubstr("cannot read the key file"));
  // Both captions are ruled out, the uninstaller's own and a game's, so neither a question nor a
  // refusal box was shown.
  EXPECT_THAT(run.out, Not(HasSubstr("[Uninstall]")));
  EXPECT_THAT(run.out, Not(HasSubstr("[Jade")));
  EXPECT_EQ(Snapshot(box.root), before);
}

// Without an argument, and with --help, the program says how it is used: the key file and the
// registry's folders.
TEST_F(UninstallProgram, UsageExplainsTheKeyFileAndTheRegistryFolders) {
  // The empty string stands for running without an argument.
  for (std::string argument : {std::string(), std::string("--help"), std::string("-h")}) {
    Tree before = Snapshot(box.root);
    jwtest::RunResult run = box.Uninstall(argument);
    EXPECT_EQ(run.status, 2) << argument;
    EXPECT_THAT(run.out, HasSubstr("usage: uninstall KEYFILE")) << argument;
    EXPECT_THAT(run.out, HasSubstr("first 40 bytes the key name"));
    EXPECT_THAT(run.out,
                HasSubstr(box.registry.string() + "/HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/"
                                                  "CurrentVersion/Uninstall/KEYNAME/"));
    // The three values a registration has to hold; the usage text must name them all.
    for (const char* value : {"DisplayName", "company", "path"})
      EXPECT_THAT(run.out, HasSubstr(value));
    EXPECT_THAT(run.out, Not(HasSubstr("[Uninstall]")));
    EXPECT_EQ(Snapshot(box.root), before);
  }
}

TEST_F(UninstallProgram, KeyFileFromThePackageOfItsFolder) {
  ApkgWriter writer;
  std::string key = KeyBytes("PARLO_VESKAR");
  // The package lies in the program's folder and is called keys.apkg, so that "keys\\veskar.key"
  // finds the entry veskar.key in it. No loose file of that name is made here.
  ASSERT_TRUE(writer.Open((box.bin / "keys.apkg").string().c_str()));
  ASSERT_TRUE(writer.Add("veskar.key", key.data(), static_cast<int>(key.size())));
  // The package must be finished before the program starts, as the run below reads it.
  ASSERT_TRUE(writer.Finish());
  // Relative to the program's own folder, with the game's backslash.
  jwtest::RunResult run = box.Uninstall("keys\\veskar.key", "no");
  EXPECT_THAT(run.out, HasSubstr("remove the game Jade Veskar?"));
}

TEST_F(UninstallProgram, TextsFollowTheLanguage) {
  // Both zh_HK and zh_TW give the traditional texts, zh_CN the simplified ones, and any other
  // language, here Japanese, the English ones. The lines are compared as UTF-8 even when the
  // locale names Big5 or GB18030.
  struct Case {
    const char* locale;
    std::vector<std::string> lines;
  } cases[] = {
      {"zh_TW.UTF-8",
       {"[Jade Veskar] 確定要移除 Jade Veskar 遊戲嗎？ [確定] [取消]: 確定",
        "[Jade Veskar] 請稍候....", "[Jade Veskar] 移除完畢"}},
      {"zh_HK.Big5", {"確定要移除 Jade Veskar 遊戲嗎？", "請稍候....", "[Jade Veskar] 移除完畢"}},
      {"zh_CN.GB18030",
       {"[Jade Veskar] 确定要移除 Jade Veskar 游戏吗？ [确定] [取消]: 确定",
        "[Jade Veskar] 请稍候....", "[Jade Veskar] 移除完毕"}},
      {"ja_JP.UTF-8",
       {"[Jade Veskar] Are you sure to remove the game Jade Veskar? [OK] [CANCEL]: OK",
        "[Jade Veskar] Please waiting....", "[Jade Veskar] Uninstall completed."}},
  };
  for (const Case& c : cases) {
    // Answering "ok" removes the games, so each locale needs a new sandbox with both installed.
    // TearDown looks at the fixture's own sandbox, which is why the canary is checked again in the
    // loop.
    Sandbox fresh;
    jwtest::RunResult run =
        fresh.Uninstall(fresh.KeyFile(KeyBytes("PARLO_VESKAR")).string(), "ok", c.locale);
    for (const std::string& line : c.lines) EXPECT_THAT(run.out, HasSubstr(line)) << c.locale;
    EXPECT_TRUE(fresh.CanaryAlive());
  }
}

TEST_F(UninstallProgram, DisplayNameInUtf8IsShownInTheChineseTexts) {
  box.Register("PARLO_VESKAR", "玉道", kCompany, box.veskar.string());
  // The shortcut is looked up by the display name, so the new name needs a file of its own; the
  // one under the old name no longer belongs to this registration.
  jwtest::WriteFile(box.desktop / "玉道.desktop", "[Desktop Entry]\n");
  // The first run answers "no" and leaves everything in place, so the second can use the same
  // sandbox for the removal.
  jwtest::RunResult run = UninstallVeskar("no", "zh_TW.UTF-8");
  EXPECT_THAT(run.out, HasSubstr("確定要移除 玉道 遊戲嗎？"));
  UninstallVeskar("ok", "zh_TW.UTF-8");
  // The name must still match the file on disk after it has been shown in a Chinese text.
  EXPECT_FALSE(fs::exists(box.desktop / "玉道.desktop"));
}

}  // namespace
}  // namespace uninst_test
