// The uninstaller's platform pieces: registry stand-in, shell folders, language, file walks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include "platform/dialogs.h"
#include "platform/file_ops.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "uninstall/sandbox.h"

namespace uninst_test {
namespace {

using jwtest::WriteFile;

constexpr const char* kKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PARLO_VESKAR";

// Reads a value as a caller with a buffer of `size` bytes would. The buffer starts full of 'x', so
// the text ends properly only if the call writes the zero byte itself, and a failed read must
// still set the first byte to zero. `size` must be at least 1.
std::optional<std::string> Query(const std::string& key, const std::string& value, int size = 260) {
  std::vector<char> buf(static_cast<size_t>(size), 'x');
  if (!plat::reg::QueryString(key, value, buf.data(), size)) {
    EXPECT_EQ(buf[0], 0) << "a failed read leaves an empty text";
    return std::nullopt;
  }
  return std::string(buf.data());
}

// The order is JADEWAY_REGISTRY, then XDG_DATA_HOME, then HOME. A relative path in either of the
// first two is passed over, not resolved against the current folder.
TEST(Registry, RootFollowsTheEnvironment) {
  EnvGuard env;
  env.Set("JADEWAY_REGISTRY", "/r/own");
  env.Set("XDG_DATA_HOME", "/x/data");
  env.Set("HOME", "/h/user");
  EXPECT_EQ(plat::reg::Root(), "/r/own");
  env.Set("JADEWAY_REGISTRY", "relative/ignored");
  EXPECT_EQ(plat::reg::Root(), "/x/data/jadeway/registry");
  env.Set("JADEWAY_REGISTRY", std::nullopt);
  env.Set("XDG_DATA_HOME", "not/absolute");
  EXPECT_EQ(plat::reg::Root(), "/h/user/.local/share/jadeway/registry");
}

TEST(Registry, ValuesAreTheFileBytesLessOneLineFeed) {
  Sandbox box;
  EnvGuard env;
  box.Enter(env);
  fs::path key = box.KeyFolder("PARLO_VESKAR");
  // One line feed at the end is dropped and nothing else: "two lf\n\n" keeps its first, and a
  // carriage return stays. The limit applies after that, so 259 letters and a line feed, 260 bytes
  // on disk, still fit with the closing zero. A zero byte inside is refused, as the text would
  // otherwise be read as just "/a".
  struct Case {
    std::string bytes;
    std::optional<std::string> value;
  } cases[] = {
      {"plain", "plain"},
      {"with lf\n", "with lf"},
      {"two lf\n\n", "two lf\n"},
      {"crlf\r\n", "crlf\r"},
      {"", ""},
      {"\n", ""},
      {std::string(259, 'a'), std::string(259, 'a')},
      {std::string(259, 'a') + "\n", std::string(259, 'a')},
      {std::string(260, 'a'), std::nullopt},  // never cut short
      {std::string(5000, 'a'), std::nullopt},
      {std::string("/a\0/b", 5), std::nullopt},
  };
  for (const Case& c : cases) {
    WriteFile(key / "path", c.bytes);
    EXPECT_EQ(Query(kKey, "path"), c.value) << c.bytes.size() << " bytes";
  }
  WriteFile(key / "path", "12345");
  // Five letters need six bytes with the closing zero, so a buffer of five fails instead of giving
  // "1234".
  EXPECT_EQ(Query(kKey, "path", 6), "12345");
  EXPECT_EQ(Query(kKey, "path", 5), std::nullopt);
}

TEST(Registry, NamesOutsideTheKeyAreRefused) {
  Sandbox box;
  EnvGuard env;
  box.Enter(env);
  // Decoys: one file in the registry's top folder and one above it, a value that is a link, and a
  // key folder that is a link. A lookup that strays or follows a link would find a text here.
  WriteFile(box.registry / "secret", "outside");
  WriteFile(box.root / "secret", "outside");
  fs::create_symlink(box.root / "secret", box.KeyFolder("PARLO_VESKAR") / "linked");
  fs::create_directory_symlink(box.KeyFolder("PARLO_VESKAR"), box.KeyFolder("LINKED_KEY"));
  std::string base =
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  // An ordinary value is readable in the same setup, so the refusals that follow are due to the
  // names and links.
  EXPECT_EQ(Query(kKey, "DisplayName"), kVeskarName);
  EXPECT_EQ(Query(kKey, "linked"), std::nullopt);
  EXPECT_EQ(Query(base + "LINKED_KEY", "DisplayName"), std::nullopt);
  EXPECT_EQ(Query(kKey, "../DisplayName"), std::nullopt);
  EXPECT_EQ(Query(kKey, "data"), std::nullopt);  // no such value
  // The key path above the last name has six parts, so six ".." lead back to the registry's top
  // folder, where "secret" really exists.
  EXPECT_EQ(Query(base + "..\\..\\..\\..\\..\\..", "secret"), std::nullopt);
  EXPECT_EQ(Query(base + "PARLO_VESKAR\\", "path"), std::nullopt);
  EXPECT_EQ(Query(base + "", "path"), std::nullopt);
  // An empty key would mean the top folder too, so it must not reach "secret".
  EXPECT_EQ(Query("", "secret"), std::nullopt);
  EXPECT_EQ(Query(base + "PARLO_VESKAR/..", "path"), std::nullopt);
}

TEST(Registry, DeleteKeyRemovesItsValuesButNotItsSubkeys) {
  Sandbox box;
  EnvGuard env;
  box.Enter(env);
  fs::path key = box.KeyFolder("PARLO_VESKAR");
  // A value that is a link goes away with the key while the file it points to stays; CanaryAlive
  // checks that at the end.
  fs::create_symlink(box.canary / "keep.txt", key / "linked");
  EXPECT_TRUE(plat::reg::DeleteKey(kKey));
  EXPECT_FALSE(fs::exists(key));
  EXPECT_TRUE(fs::exists(box.KeyFolder("PARLO_ONDRA")));
  // The key is already gone, so a second call reports failure.
  EXPECT_FALSE(plat::reg::DeleteKey(kKey));

  fs::path ondra = box.KeyFolder("PARLO_ONDRA");
  WriteFile(ondra / "Sub" / "value", "v");
  // Swaps the last part of the key, the text after the final backslash, for the other game's name.
  std::string ondra_key = std::string(kKey).replace(std::string(kKey).rfind('\\') + 1,
                                                    std::string::npos, "PARLO_ONDRA");
  // The subkey keeps the folder from being removed, so the call returns false, yet the key's own
  // values are deleted by then. False does not mean that nothing changed.
  EXPECT_FALSE(plat::reg::DeleteKey(ondra_key));
  EXPECT_TRUE(fs::exists(ondra / "Sub" / "value"));
  EXPECT_FALSE(fs::exists(ondra / "path"));
  EXPECT_TRUE(box.CanaryAlive());
}

TEST(ShellFolders, FreedesktopLocations) {
  Sandbox box;
  EnvGuard env;
  box.Enter(env);
  EXPECT_EQ(plat::shell::ProgramsFolder(), box.programs.string());
  EXPECT_EQ(plat::shell::DesktopFolder(), box.desktop.string());
  EXPECT_EQ(plat::shell::ShortcutFile("Jade Veskar"), "Jade Veskar.desktop");

  // Without the variable, and before user-dirs.dirs has been written, the desktop falls back to
  // the Desktop folder in the home.
  env.Set("XDG_DESKTOP_DIR", std::nullopt);
  EXPECT_EQ(plat::shell::DesktopFolder(), (box.home / "Desktop").string());
  // $HOME is replaced only as a whole name, before a slash or at the end, so "$HOMEWORK" is not
  // taken for it. A backslash protects a quote inside the text. A relative path or a missing
  // closing quote gives the default Desktop folder.
  struct Case {
    std::string file, desktop;
  } cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", (box.home / "Schreibtisch").string()},
      {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DESKTOP_DIR=\"/srv/desk top\"\n",
       "/srv/desk top"},
      {"XDG_DESKTOP_DIR=\"$HOME/a \\\"b\\\"\"\n", (box.home / "a \"b\"").string()},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", box.home.string()},
      {"XDG_DESKTOP_DIR=\"relative\"\n", (box.home / "Desktop").string()},
      {"XDG_DESKTOP_DIR=\"$HOMEWORK\"\n", (box.home / "Desktop").string()},
      {"XDG_DESKTOP_DIR=\"/unterminated\n", (box.home / "Desktop").string()},
  };
  for (const Case& c : cases) {
    WriteFile(box.config / "user-dirs.dirs", c.file);
    EXPECT_EQ(plat::shell::DesktopFolder(), c.desktop) << c.file;
  }
  env.Set("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(plat::shell::ProgramsFolder(), (box.home / ".local/share/applications").string());
}

TEST(ShellFolders, PlainNames) {
  // "..." is an ordinary file name; just "." and ".." have a meaning of their own to the file
  // system.
  for (std::string good : {"Jade Veskar", "a", "...", "名字", "x.desktop"})
    EXPECT_TRUE(plat::shell::IsPlainName(good)) << good;
  // The last entry gives its length, 3, because a plain literal would end at the zero byte and
  // arrive as the good name "a".
  for (std::string bad :
       std::vector<std::string>{"", ".", "..", "../x", "a/b", "a\\b", "/", std::string("a\0b", 3)})
    EXPECT_FALSE(plat::shell::IsPlainName(bad)) << bad;
}

TEST(ShellFolders, LanguageIndexFromTheLocale) {
  // LC_ALL goes before LC_MESSAGES and that before LANG; an empty variable counts as not set. The
  // first one that is set decides even when it is not Chinese, so en_US in LC_ALL gives 2 despite
  // the others. The region must match as a whole: zh_TWX is not zh_TW.
  struct Case {
    std::optional<std::string> all, messages, lang;
    int index;
  } cases[] = {
      {"zh_TW.UTF-8", {}, {}, 0},
      {"zh_TW", {}, {}, 0},
      {"zh_HK.Big5-HKSCS", {}, {}, 0},
      {"zh_CN.GB18030", {}, {}, 1},
      {"zh_CN", {}, {}, 1},
      {"zh-cn", {}, {}, 1},
      {"zh_SG.UTF-8", {}, {}, 2},
      {"ja_JP.UTF-8", {}, {}, 2},
      {"C", {}, {}, 2},
      {{}, {}, {}, 2},
      {{}, "zh_TW.UTF-8", "zh_CN.UTF-8", 0},
      {{}, {}, "zh_CN.UTF-8", 1},
      {"", "", "zh_CN.UTF-8", 1},
      {"en_US.UTF-8", "zh_TW.UTF-8", "zh_CN.UTF-8", 2},
      {"zh_TWX", {}, {}, 2},
  };
  for (const Case& c : cases) {
    EnvGuard env;
    // All three are set in each case, also to null, so the locale of the machine running the test
    // cannot decide the result.
    env.Set("LC_ALL", c.all);
    env.Set("LC_MESSAGES", c.messages);
    env.Set("LANG", c.lang);
    EXPECT_EQ(plat::shell::LanguageIndex(), c.index)
        << c.all.value_or("-") << " " << c.messages.value_or("-") << " " << c.lang.value_or("-");
  }
}

TEST(FileOps, CountsAndDeletesWithoutFollowingLinks) {
  Sandbox box;
  fs::path game = box.veskar;
  // Three kinds of links: to a folder, to a file, and to nothing. Each counts as one entry and is
  // removed itself.
  fs::create_directory_symlink(box.canary, game / "folder_link");
  fs::create_symlink(box.canary / "keep.txt", game / "data" / "file_link");
  fs::create_symlink(game / "missing", game / "dangling");
  std::string parent = box.games.string();
  // Four real files and the three links make seven. Entering folder_link would add the canary's
  // files to the count.
  EXPECT_EQ(plat::fs::CountFiles(parent, {"Veskar"}), 7);
  EXPECT_EQ(plat::fs::CountFiles(parent, {"Veskar", "data"}), 3);
  EXPECT_EQ(plat::fs::CountFiles(parent, {"Veskar", "folder_link"}), 0);

  std::vector<std::string> names;
  plat::fs::DeleteFolder(parent, {"Veskar"},
                         [&](const std::string& name) { names.push_back(name); });
  // The order in which a folder lists its entries is not fixed, so the reported names are sorted
  // first.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.pic1", "b.pic1", "dangling", "file_link",
                                             "folder_link", "game.bin", "jadeway00.sav"}));
  // symlink_status looks at the name itself, so even a link to nothing left in this place would be
  // noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(game)));
  EXPECT_TRUE(fs::exists(box.ondra));
  EXPECT_TRUE(box.CanaryAlive());
}

// A small file system mounted for one test; the test is skipped where mounting is not allowed.
class Mount {
 public:
  explicit Mount(const fs::path& at) : at_(at) {
    fs::create_directories(at);
    // Mounting needs rights that a normal user often lacks; a failure is kept in mounted_ for the
    // test to skip on.
    mounted_ = mount("jwtest", at.c_str(), "tmpfs", 0, "size=1m") == 0;
  }
  ~Mount() {
    // MNT_DETACH takes the mount out of the tree at once even if something still uses it.
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST(FileOps, AnotherFileSystemInsideIsNeitherEnteredNorRemoved) {
  Sandbox box;
  // Declared after the sandbox, so it is destroyed first and the mount is gone before the sandbox
  // is.
  Mount mount(box.veskar / "data" / "mounted");
  if (!mount.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  // Written after mounting, so the file lies on the mounted file system and not in the folder
  // beneath it.
  WriteFile(box.veskar / "data" / "mounted" / "other.txt", "another file system");
  std::string parent = box.games.string();
  // The game's own four files; other.txt behind the mount is not counted.
  EXPECT_EQ(plat::fs::CountFiles(parent, {"Veskar"}), 4);
  plat::fs::DeleteFolder(parent, {"Veskar"}, {});
  EXPECT_EQ(jwtest::ReadFile(box.veskar / "data" / "mounted" / "other.txt"), "another file system");
  EXPECT_FALSE(fs::exists(box.veskar / "game.bin"));
  EXPECT_FALSE(fs::exists(box.veskar / "data" / "a.pic1"));
}

TEST(FileOps, AStartThroughALinkIsNotEntered) {
  Sandbox box;
  fs::create_directory_symlink(box.canary, box.games / "link");
  fs::create_directory_symlink(box.canary, box.veskar / "link");
  std::string parent = box.games.string();
  // The link is the last part of the path here and a middle part in the next call; neither may be
  // entered.
  plat::fs::DeleteFolder(parent, {"link"}, {});
  plat::fs::DeleteFolder(parent, {"Veskar", "link", "deep"}, {});
  EXPECT_FALSE(plat::fs::RemoveEmptyFolder(parent, {"link"}));
  EXPECT_FALSE(plat::fs::DeleteFile(parent, {"Veskar", "link", "keep.txt"}));
  // A ".." among the parts must not lead out of the parent folder.
  EXPECT_FALSE(plat::fs::DeleteFile(parent, {"..", "games", "canary", "keep.txt"}));
  EXPECT_TRUE(fs::is_symlink(box.games / "link"));
  EXPECT_TRUE(box.CanaryAlive());
}

TEST(FileOps, DeleteFileTakesFilesAndLinksButNoFolder) {
  Sandbox box;
  fs::create_symlink(box.canary / "keep.txt", box.desktop / "link.desktop");
  fs::create_directory(box.desktop / "folder.desktop");
  std::string desk = box.desktop.string();
  EXPECT_TRUE(plat::fs::DeleteFile(desk, {"Jade Veskar.desktop"}));
  // Deleting a link removes the link alone; its target in the canary is checked at the end.
  EXPECT_TRUE(plat::fs::DeleteFile(desk, {"link.desktop"}));
  EXPECT_FALSE(plat::fs::DeleteFile(desk, {"folder.desktop"}));
  EXPECT_FALSE(plat::fs::DeleteFile(desk, {"missing.desktop"}));
  EXPECT_TRUE(fs::is_directory(box.desktop / "folder.desktop"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(box.desktop / "link.desktop")));
  EXPECT_TRUE(box.CanaryAlive());
}

TEST(FileOps, RealFolder) {
  Sandbox box;
  fs::create_directory_symlink(box.veskar, box.games / "link");
  fs::create_directory_symlink(box.games, box.root / "games_link");
  std::string v = box.veskar.string();
  EXPECT_EQ(plat::fs::RealFolder(v), v);
  EXPECT_EQ(plat::fs::RealFolder(v + "/"), v);
  EXPECT_EQ(plat::fs::RealFolder(v + "//"), v);
  EXPECT_EQ(plat::fs::RealFolder(v + "/data/.."), v);
  // A link earlier in the path is resolved to the real place. When the last part is the link, the
  // answer is empty, and a slash after it does not change that.
  EXPECT_EQ(plat::fs::RealFolder((box.root / "games_link" / "Veskar").string()), v);
  EXPECT_EQ(plat::fs::RealFolder((box.games / "link").string()), "");
  EXPECT_EQ(plat::fs::RealFolder((box.games / "link").string() + "/"), "");
  EXPECT_EQ(plat::fs::RealFolder(v + "/game.bin"), "");
  EXPECT_EQ(plat::fs::RealFolder(v + "/missing"), "");
  EXPECT_EQ(plat::fs::RealFolder(""), "");
  EXPECT_EQ(plat::fs::RealFolder("/"), "/");
}

TEST(Dialogs, HostTextInTheDialogCharset) {
  EXPECT_EQ(plat::dlg::HostText("Jade", "BIG5"), "Jade");
  // Two bytes for each character. The last one, 0x44, is also the letter D in ASCII, so the result
  // cannot be judged byte by byte.
  EXPECT_EQ(plat::dlg::HostText("玉道", "BIG5"), "\xA5\xC9\xB9\x44");
  EXPECT_EQ(plat::dlg::HostText("玉道", "GBK"), "\xD3\xF1\xB5\xC0");
  EXPECT_EQ(plat::dlg::HostText("玉道", "UTF-8"), "玉道");
  // Already Big5 (not UTF-8): kept as it is.
  EXPECT_EQ(plat::dlg::HostText("\xA5\xC9\xB9\x44", "BIG5"), "\xA5\xC9\xB9\x44");
  // A character Big5 lacks becomes one '?'.
  EXPECT_EQ(plat::dlg::HostText("a\xF0\x9F\x98\x80z", "BIG5"), "a?z");
}

}  // namespace
}  // namespace uninst_test
