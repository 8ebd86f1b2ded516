/*
 * Checks how a_file and its path functions turn game paths into bytes, from files on disk and from
 * entries in packages. Each case lays out its files in a fresh temporary folder, opens them by
 * game path, and compares what comes back through ReadAll, ReadLines or direct reads. Paths may
 * use backslashes and another letter case, but the second byte of a two-byte character must be
 * left alone. Disk files win over packages, and a package is named after the folder part of the
 * path. The fixture compares the count of open files after each test, so a handle left behind
 * fails it.
 */
#include "a_lib/a_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "a_lib/a_filepkg.h"
#include "a_lib/files_fixture.h"
#include "support/test_support.h"

namespace {

using ::testing::ElementsAre;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes the entries in the given order. A failed ASSERT leaves this helper only, so the caller
// goes on and fails when it opens the package.
void MakePackage(const char* path, const Entries& entries) {
  ApkgWriter writer;
  ASSERT_TRUE(writer.Open(path)) << writer.error();
  for (const auto& [name, bytes] : entries)
    ASSERT_TRUE(writer.Add(name, bytes.data(), static_cast<int>(bytes.size()))) << writer.error();
  ASSERT_TRUE(writer.Finish()) << writer.error();
}

// Reads from the current position, not from the start: after Seek(5) it gives the rest. The 16
// bytes beyond Size() let a read that runs past the end of the file or entry show up in the
// result.
std::string ReadAll(a_file& file) {
  std::string bytes(static_cast<size_t>(file.Size()) + 16, '\0');
  bytes.resize(static_cast<size_t>(file.Read(bytes.data(), static_cast<int>(bytes.size()))));
  return bytes;
}

class File : public InTempDir {};

TEST_F(File, NewCreatesFoldersAndWritesThenReads) {
  a_file file;
  ASSERT_TRUE(file.New("save\\deep\\x.bin"));
  EXPECT_EQ(file.Write("0123456789", 10), 10);
  EXPECT_EQ(file.Size(), 10);
  EXPECT_EQ(file.Write("ab", 2), 2);  // Size left the position where it was
  // Twelve bytes are in the file, so a read of 8 from here is cut to the last 4.
  ASSERT_TRUE(file.Seek(8));
  char buf[8] = {};
  EXPECT_EQ(file.Read(buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "89ab");
  // C streams need a repositioning between a read and a write. The caller does none here, and the
  // byte must still land at offset 12.
  EXPECT_EQ(file.Write("Z", 1), 1);  // a write straight after a read
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(jwtest::ReadFile(Here("save/deep/x.bin")), "0123456789abZ");
}

TEST_F(File, OpenOfAnOpenObjectIsRefused) {
  a_file file;
  ASSERT_TRUE(file.New("a.txt"));
  // The refusal has to come before the disk is touched: creating b.txt first would leave an empty
  // file or wipe an existing one.
  EXPECT_FALSE(file.New("b.txt"));
  EXPECT_FALSE(file.OpenRO("a.txt"));
  file.Close();
  EXPECT_FALSE(FileExists("b.txt"));
}

// Calls on an object with no file return 0 or false, and opens that fail must leave nothing
// counted as open.
TEST_F(File, ClosedObjectDoesNothing) {
  a_file file;
  char buf[4];
  EXPECT_EQ(file.Size(), 0);
  EXPECT_EQ(file.Read(buf, 4), 0);
  EXPECT_EQ(file.Write(buf, 4), 0);
  EXPECT_EQ(file.ReadLine(buf, 4), 0);
  EXPECT_FALSE(file.Seek(0));
  EXPECT_FALSE(file.OpenRO("missing.txt"));
  EXPECT_FALSE(file.OpenRO("no\\such\\file.txt"));
}

TEST_F(File, HostPathMapsSeparatorsButNotSecondBytes) {
  // 0xB3 0x5C is one two-byte character whose second byte is a backslash.
  EXPECT_EQ(HostPath("a\\b\\c.txt"), "a/b/c.txt");
  // The bytes are B3 5C 5C 78. The first 5C belongs to B3 and stays; the second stands alone and
  // becomes the slash.
  EXPECT_EQ(HostPath("\xB3\x5C\\x"), "\xB3\x5C/x");
  EXPECT_EQ(HostPath("\xB3\x5C\\\xB3\x5C"), "\xB3\x5C/\xB3\x5C");
  EXPECT_EQ(HostPath("/abs/mixed\\path"), "/abs/mixed/path");
}

TEST_F(File, FindsNamesWithoutRegardToCase) {
  jwtest::WriteFile(Here("Data/Sub/File.TXT"), "found");
  EXPECT_EQ(HostPath("data\\SUB\\file.txt"), "Data/Sub/File.TXT");
  a_file file;
  ASSERT_TRUE(file.OpenRO("DATA\\sub\\FILE.txt"));
  EXPECT_EQ(ReadAll(file), "found");
  file.Close();
  // A new file in an existing folder of another spelling goes into that folder.
  ASSERT_TRUE(file.New("data\\sub\\new.txt"));
  file.Close();
  EXPECT_TRUE(std::filesystem::exists(Here("Data/Sub/new.txt")));
  // A second folder "data" beside "Data" would split the game's files between two spellings.
  EXPECT_FALSE(std::filesystem::exists(Here("data")));
}

TEST_F(File, ANameOnDiskAsSpelledIsNeverLookedUpByCase) {
  jwtest::WriteFile(Here("DATA.TXT"), "other");
  // A link that leads nowhere is on disk as spelled: the opens refuse it rather than take the
  // file of another spelling.
  std::filesystem::create_symlink("nowhere.txt", Here("data.txt"));
  EXPECT_EQ(HostPath("data.txt"), "data.txt");
  a_file file;
  EXPECT_FALSE(file.OpenRO("data.txt"));
  EXPECT_FALSE(file.Open("data.txt"));
  // This spelling is not on disk, so the search by case runs. Both the dead link and DATA.TXT
  // match it, and the open must end at the real file.
  ASSERT_TRUE(file.Open("Data.txt"));
  EXPECT_EQ(file.Size(), 5);
  EXPECT_EQ(ReadAll(file), "other");
}

TEST_F(File, CaseRuleLeavesTwoByteCharactersAlone) {
  // 0xA4 0x61 and 0xA4 0x41 are two different characters.
  jwtest::WriteFile(Here("\xA4"
                         "a.txt"),
                    "x");
  // Only the ending differs in case. The second byte 0x61 looks like the letter 'a' but is
  // compared exactly, so the next check, with 0x41, finds nothing.
  EXPECT_TRUE(
      FileExists("\xA4"
                 "a.TXT"));
  EXPECT_FALSE(
      FileExists("\xA4"
                 "A.txt"));
}

TEST_F(File, FileExistsSeesFilesAndFoldersOnDiskOnly) {
  jwtest::WriteFile(Here("dir/f.txt"), "");
  MakePackage("pkg.apkg", {{"inside.txt", "x"}});
  EXPECT_TRUE(FileExists("dir"));
  EXPECT_TRUE(FileExists("dir\\f.txt"));
  // A false result therefore does not mean that OpenRO would fail: it also looks in packages.
  EXPECT_FALSE(FileExists("pkg\\inside.txt"));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(File, MakeDirsCreatesEveryFolderBeforeASeparator) {
  // The part after the last separator is taken as a file name and not created.
  EXPECT_TRUE(MakeDirs("a\\b/c\\name.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(Here("a/b/c")));
  EXPECT_FALSE(std::filesystem::exists(Here("a/b/c/name.txt")));
  // Splitting at the 0x5C inside the character would make a folder named by the lone byte 0xB3.
  EXPECT_TRUE(MakeDirs("\xB3\x5Cx\\f"));
  EXPECT_TRUE(std::filesystem::is_directory(Here("\xB3\x5Cx")));
  EXPECT_FALSE(std::filesystem::exists(Here("\xB3")));
  jwtest::WriteFile(Here("plain"), "");
  EXPECT_FALSE(MakeDirs("plain\\sub\\f"));  // a file stands where a folder must be
  EXPECT_FALSE(MakeDirs("plain\\f"));       // also where the last folder must be
}

// With player folders set, the player's own files (saves, unlock flags, log, frame-size caches)
// map into them below their game paths; everything else stays in the game folder.
TEST_F(File, PlayerFilesMapIntoThePlayersFolders) {
  const std::string data = Here("user/data").string(), cache = Here("user/cache").string();
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(cache);
  // The mapping is shared by the whole process and must be cleared at the end, or later tests
  // would write into these folders.
  SetPlayerFolders(data, cache);
  const struct {
    const char* path;
    std::string host;
  } cases[] = {
      {"save\\jadeway00.sav", data + "/save/jadeway00.sav"},
      {"SAVE\\jadeway01.sav.Ab12Cd", data + "/SAVE/jadeway01.sav.Ab12Cd"},
      {"save", data + "/save"},
      {"effect\\snd\\parlo.wav", data + "/effect/snd/parlo.wav"},
      {"effect\\snd\\parlo.bad", data + "/effect/snd/parlo.bad"},
      {"log.txt", data + "/log.txt"},
      {"interface\\plus_startmenu.ch1", cache + "/interface/plus_startmenu.ch1"},
      {"effect\\snd\\hit.wav", "effect/snd/hit.wav"},
      {"saves\\x", "saves/x"},
      {"interface\\plus_startmenu", "interface/plus_startmenu"},
      {"/elsewhere/save/x", "/elsewhere/save/x"},
  };
  // Folder names match whole and without regard to case: "SAVE\\..." is mapped and keeps its
  // spelling, "saves\\x" is not. Below "effect\\snd" only some names are the player's, and
  // absolute paths are left as they are.
  for (const auto& c : cases) EXPECT_EQ(HostPath(c.path), c.host) << c.path;
  // The folders of a player's file are made in the player's folder.
  EXPECT_TRUE(MakeDirs("effect\\snd\\parlo.wav"));
  EXPECT_TRUE(std::filesystem::is_directory(data + "/effect/snd"));
  EXPECT_FALSE(std::filesystem::exists(Here("effect")));
  a_file file;
  EXPECT_TRUE(file.New("interface\\a.ch1"));
  file.Close();
  EXPECT_TRUE(std::filesystem::exists(cache + "/interface/a.ch1"));
  SetPlayerFolders("", "");
  EXPECT_EQ(HostPath("save\\jadeway00.sav"), "save/jadeway00.sav");
}

TEST_F(File, WriteRetriesAndOpenFallsBackToReadOnly) {
  MakePackage("pk.apkg", {{"e.txt", "entry"}});
  a_file file;
  ASSERT_TRUE(file.Open("pk\\e.txt"));
  EXPECT_TRUE(file.InPackage());
  // Open accepts a package entry although it can only be read. The write reports 0 bytes and
  // leaves the position at the start, as the full read after it shows.
  EXPECT_EQ(file.Write("x", 1), 0);
  EXPECT_EQ(ReadAll(file), "entry");
  file.Close();
  jwtest::WriteFile(Here("rw.txt"), "abc");
  ASSERT_TRUE(file.Open("rw.txt"));
  // Open keeps the existing contents, so one byte replaces the 'a' and "bc" remains.
  EXPECT_EQ(file.Write("X", 1), 1);
  file.Close();
  EXPECT_EQ(jwtest::ReadFile(Here("rw.txt")), "Xbc");
}

TEST_F(File, DiskComesBeforeThePackage) {
  MakePackage("plusdata.apkg", {{"mandata.txt", "from package"}, {"other.txt", "only packed"}});
  jwtest::WriteFile(Here("plusdata/mandata.txt"), "from disk");
  a_file file;
  ASSERT_TRUE(file.OpenRO("plusdata\\mandata.txt"));
  EXPECT_FALSE(file.InPackage());
  EXPECT_EQ(ReadAll(file), "from disk");
  file.Close();
  ASSERT_TRUE(file.OpenRO("plusdata\\other.txt"));
  EXPECT_TRUE(file.InPackage());
  EXPECT_EQ(ReadAll(file), "only packed");
  file.Close();
}

TEST_F(File, PathWithoutFolderIsNeverLookedUpInAPackage) {
  // Both packages hold a c.txt, so a lookup that made up a folder for the bare name would find one
  // of them.
  MakePackage(".apkg", {{"c.txt", "x"}});
  MakePackage("c.apkg", {{"c.txt", "x"}});
  a_file file;
  EXPECT_FALSE(file.OpenRO("c.txt"));
  EXPECT_TRUE(file.OpenRO("\\c.txt"));  // the folder "" names the package ".apkg"
  file.Close();
}

TEST_F(File, NestedPackages) {
  // a\b\c.txt is entry c.txt of a\b.apkg, which itself is entry b.apkg of a.apkg.
  MakePackage("inner.tmp", {{"c.txt", "deep bytes"}});
  std::string inner = jwtest::ReadFile(Here("inner.tmp"));
  // The inner package is stored in upper case and asked for as "b", so the case rule must hold for
  // nested package names too.
  MakePackage("a.apkg", {{"x.txt", "x"}, {"B.APKG", inner}});
  a_file file;
  int open_before = a_open_files();
  ASSERT_TRUE(file.OpenRO("a\\b\\c.txt"));
  EXPECT_EQ(a_open_files() - open_before, 3);  // the entry, b.apkg inside a.apkg, a.apkg
  EXPECT_EQ(file.Size(), 10);
  EXPECT_EQ(ReadAll(file), "deep bytes");
  // Offsets count from the start of the entry, however deep it lies in the outer packages.
  ASSERT_TRUE(file.Seek(5));
  EXPECT_EQ(ReadAll(file), "bytes");
  file.Close();
  // Closing the entry must also close both packages that were opened to reach it.
  EXPECT_EQ(a_open_files(), open_before);
}

TEST_F(File, EntryNamesIgnoreCaseButNotTwoByteCharacters) {
  MakePackage("pk.apkg", {{"\xA4"
                           "aName.TXT",
                           "first"},
                          {"\xA4"
                           "Aname.txt",
                           "second"}});
  a_file file;
  ASSERT_TRUE(
      file.OpenRO("pk\\\xA4"
                  "aNAME.txt"));
  EXPECT_EQ(ReadAll(file), "first");
  file.Close();
  ASSERT_TRUE(
      file.OpenRO("pk\\\xA4"
                  "ANAME.TXT"));
  EXPECT_EQ(ReadAll(file), "second");
  file.Close();
}

TEST_F(File, ReadsStopAtTheEntryEnd) {
  // The second entry gives a read that runs too far something to pick up.
  MakePackage("pk.apkg", {{"one", "12345"}, {"two", "ABCDE"}});
  a_file file;
  ASSERT_TRUE(file.OpenRO("pk\\one"));
  char buf[16] = {};
  EXPECT_EQ(file.Read(buf, 3), 3);
  EXPECT_EQ(file.Read(buf, 2), 2);  // exactly to the end
  EXPECT_EQ(file.Read(buf, 1), 0);
  ASSERT_TRUE(file.Seek(0));
  EXPECT_EQ(file.Read(buf, 16), 5);  // never into the next entry
  EXPECT_EQ(std::string(buf, 5), "12345");
  // The end itself is a valid position; one byte further is not.
  EXPECT_TRUE(file.Seek(5));
  EXPECT_EQ(file.Read(buf, 1), 0);
  EXPECT_TRUE(file.Seek(1));
  EXPECT_FALSE(file.Seek(6));  // past the end: fails and leaves the entry at its end
  EXPECT_EQ(file.Read(buf, 4), 0);
  EXPECT_FALSE(file.Seek(-1));
  file.Close();
}

// One input and the lines expected from it. `max` counts the ending zero, so a piece holds at most
// max - 1 characters.
struct LineCase {
  const char* name;
  std::string bytes;
  int max;
  std::vector<std::string> lines;
};

class ReadLineCases : public InTempDir, public ::testing::WithParamInterface<bool> {};

// With max 4, "abcdefg" comes as "abc", "def" and "g", and its line end adds no empty line. "\r\n"
// alone gives one empty line, while "\n\n" gives none.
TEST_P(ReadLineCases, SameOnDiskAndInAPackage) {
  const LineCase cases[] = {
      {"crlf", "a\r\nb", 16, {"a", "b"}},
      {"empty line", "a\r\n\r\nb\r\n", 16, {"a", "", "b"}},
      {"lone empty line", "\r\n", 16, {""}},
      {"empty file", "", 16, {}},
      {"no line end", "last", 16, {"last"}},
      {"lf only", "x\ny\n", 16, {"x", "y"}},
      {"cr only", "x\ry\r", 16, {"x", "y"}},
      {"long line", "abcdefg\r\nh", 4, {"abc", "def", "g", "h"}},
      {"exactly max", "abcd", 5, {"abcd"}},
      {"line ends only", "\n\n", 16, {}},
  };
  bool packed = GetParam();
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    a_file file;
    if (packed) {
      MakePackage("lines.apkg", {{"t.txt", c.bytes}});
      ASSERT_TRUE(file.OpenRO("lines\\t.txt"));
      ASSERT_TRUE(file.InPackage());
    } else {
      jwtest::WriteFile(Here("lines/t.txt"), c.bytes);
      ASSERT_TRUE(file.OpenRO("lines\\t.txt"));
    }
    EXPECT_EQ(ReadLines(file, c.max), c.lines);
    file.Close();
    // Both sources go, so that the next case cannot read the file of this one.
    std::filesystem::remove_all(Here("lines"));
    std::filesystem::remove(Here("lines.apkg"));
  }
}

INSTANTIATE_TEST_SUITE_P(DiskAndPackage, ReadLineCases, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Package" : "Disk"; });

TEST_F(File, ReadLineNeverWritesPastMax) {
  jwtest::WriteFile(Here("t.txt"), "abcdefgh");
  a_file file;
  ASSERT_TRUE(file.OpenRO("t.txt"));
  char buf[8];
  // The filler shows which bytes ReadLine touched: "abc" and its zero take four, and the fifth
  // must still be '#'.
  std::memset(buf, '#', sizeof buf);
  ASSERT_TRUE(file.ReadLine(buf, 4));
  // The length is given because the expected text has a zero byte inside, where a plain literal
  // would end.
  EXPECT_EQ(std::string(buf, 5), std::string("abc\0#", 5));
  EXPECT_FALSE(file.ReadLine(buf, 1));  // no room for a character: nothing read
  EXPECT_EQ(buf[0], '\0');
  file.Close();
}

}  // namespace
