/*
 * Checks the .apkg package format from both sides. RawPackage builds package bytes by hand, so the
 * reader is tested apart from ApkgWriter and can be given fields the writer would not produce. The
 * tests put these bytes in pk.apkg and read entries through a_file, with the package named like a
 * folder in the path. The writer tests then run Open, Add and Finish in that order and read the
 * result back the same way.
 */
#include "a_lib/a_filepkg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "a_lib/files_fixture.h"
#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;

// Stores `v` lowest byte first whatever the host's byte order; the four bytes must already exist
// in `bytes`.
void Put32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

// A package built byte by byte: header, then `data` unscrambled, then the directory.
struct RawEntry {
  std::string name;  // up to 32 bytes; 32 leaves no terminator
  uint32_t offset, size;
};

// UINT32_MAX in `count_field` or `dir_field` means "use the true value"; anything else is written
// as given, to make a header that lies. With data "hello" the header takes 12 bytes, the directory
// starts at 17 and one 40-byte entry ends the file at 57.
std::string RawPackage(const std::string& data, const std::vector<RawEntry>& entries,
                       uint32_t count_field = UINT32_MAX, uint32_t dir_field = UINT32_MAX) {
  std::string bytes = "APKG" + std::string(8, '\0');
  std::string scrambled = data;
  for (char& c : scrambled) c = static_cast<char>(c ^ kApkgMask);
  bytes += scrambled;
  uint32_t dir = static_cast<uint32_t>(bytes.size());
  for (const RawEntry& e : entries) {
    std::string entry(40, '\0');
    // Copies at most 32 bytes into a zeroed field, so shorter names end in a zero and a 32-byte
    // name runs right up to the offset.
    std::memcpy(entry.data(), e.name.data(), std::min<size_t>(e.name.size(), 32));
    Put32(entry, 32, e.offset);
    Put32(entry, 36, e.size);
    bytes += entry;
  }
  Put32(bytes, 4, dir_field == UINT32_MAX ? dir : dir_field);
  Put32(bytes, 8, count_field == UINT32_MAX ? static_cast<uint32_t>(entries.size()) : count_field);
  return bytes;
}

class Package : public InTempDir {
 protected:
  // Reads entry `name` of pk.apkg whole, or "<not found>".
  std::string Entry(const std::string& name) {
    a_file file;
    if (!file.OpenRO(("pk\\" + name).c_str())) return "<not found>";
    // The buffer bounds what a test can see: an entry longer than 64 bytes would come back cut.
    std::string bytes(64, '\0');
    bytes.resize(static_cast<size_t>(file.Read(bytes.data(), 64)));
    file.Close();
    return bytes;
  }
};

TEST_F(Package, EntryDataIsScrambledWithTheMask) {
  // Entries start at offset 12 in this layout.
  jwtest::WriteFile(Here("pk.apkg"), RawPackage("hello", {{"h.txt", 12, 5}}));
  EXPECT_EQ(Entry("H.TXT"), "hello");
  std::vector<ApkgItem> items;
  a_file file;
  ASSERT_TRUE(file.OpenRO("pk.apkg"));
  ASSERT_TRUE(ApkgReadDirectory(file, &items));
  file.Close();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "h.txt");
  EXPECT_EQ(items[0].offset, 12);
  EXPECT_EQ(items[0].size, 5);
}

struct BadCase {
  const char* what;
  std::string bytes;
};

// The undamaged package is 58 bytes: 12 of header, 6 of data and a 40-byte directory at 18. A
// count of 2 would need 98 bytes, and an entry of 60 bytes at 12 would end at 72. In the wrapping
// case 0xFFFFFFF0 + 0x20 gives 16 in 32 bits, which would pass a check done on the wrapped sum.
TEST_F(Package, DamagedPackagesAreNotFound) {
  std::string good = RawPackage("abcdef", {{"x", 12, 6}});
  std::string wrong_magic = good;
  wrong_magic[3] = 'X';
  const BadCase cases[] = {
      {"wrong magic", wrong_magic},
      {"shorter than the header", "APKG\x0c\0\0"},
      {"directory beyond the file", RawPackage("abcdef", {{"x", 12, 6}}, 1, 1000)},
      {"directory not fitting", RawPackage("abcdef", {{"x", 12, 6}}, 2)},
      {"huge count", RawPackage("abcdef", {{"x", 12, 6}}, 0x7FFFFFFF)},
      {"entry past the end", RawPackage("abcdef", {{"x", 12, 60}})},
      {"entry starting past the end", RawPackage("abcdef", {{"x", 5000, 1}})},
      {"offset and size wrapping", RawPackage("abcdef", {{"x", 0xFFFFFFF0u, 0x20}})},
      {"size of 4 GB", RawPackage("abcdef", {{"x", 12, 0xFFFFFFFFu}})},
      {"name without terminator", RawPackage("abcdef", {{std::string(32, 'x'), 12, 6}})},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    jwtest::WriteFile(Here("pk.apkg"), c.bytes);
    EXPECT_EQ(Entry("x"), "<not found>");
    // Looks up the name of the last case, whose 32 bytes leave no room for a terminator.
    EXPECT_EQ(Entry(std::string(32, 'x')), "<not found>");
    // A refused package must not stay open behind the failed OpenRO.
    EXPECT_EQ(a_open_files(), open_before_);
  }
}

TEST_F(Package, DamagedEntryLeavesTheOthersReadable) {
  jwtest::WriteFile(Here("pk.apkg"),
                    RawPackage("abcdef", {{"bad", 12, 600}, {"good", 14, 3}, {"bad", 12, 2}}));
  // Data starts at 12, so offset 14 skips "ab" and three bytes give "cde".
  EXPECT_EQ(Entry("good"), "cde");
  EXPECT_EQ(Entry("bad"), "ab");  // the damaged one is left out, the next of that name found
  a_file file;
  ASSERT_TRUE(file.OpenRO("pk.apkg"));
  std::vector<ApkgItem> items;
  int skipped = 0;
  ASSERT_TRUE(ApkgReadDirectory(file, &items, &skipped));
  EXPECT_EQ(items.size(), 2u);
  EXPECT_EQ(skipped, 1);
  file.Close();
}

TEST_F(Package, WriterRoundTripsAndChecksNames) {
  ApkgWriter writer;
  ASSERT_TRUE(writer.Open("out\\pk.apkg"));
  std::string big(200000, '\0');
  // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, zero included.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  EXPECT_TRUE(writer.Add("big.bin", big.data(), static_cast<int>(big.size())));
  EXPECT_TRUE(writer.Add("empty", "", 0));
  EXPECT_TRUE(
      writer.Add("\xB3\x5C"
                 "name",
                 "t", 1));  // its second byte is no separator
  ASSERT_TRUE(writer.Finish()) << writer.error();
  a_file file;
  ASSERT_TRUE(file.OpenRO("out\\pk\\BIG.BIN"));
  std::string back(big.size(), '\0');
  EXPECT_EQ(file.Read(back.data(), static_cast<int>(back.size())), static_cast<int>(big.size()));
  EXPECT_EQ(back, big);
  file.Close();
  ASSERT_TRUE(file.OpenRO("out\\pk\\empty"));
  EXPECT_EQ(file.Size(), 0);
  file.Close();
  ASSERT_TRUE(
      file.OpenRO("out\\pk\\\xB3\x5C"
                  "name"));
  file.Close();
}

TEST_F(Package, WriterRefusesBadNamesAndLeavesNoFile) {
  // The long name has 32 bytes, one too many for a terminated name field, and "SAME" collides with
  // "same" because names are compared without case.
  const char* bad[] = {"", "a\\b", "a/b", ".", "..", "0123456789012345678901234567890x", "SAME"};
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    ApkgWriter writer;
    ASSERT_TRUE(writer.Open("pk.apkg"));
    ASSERT_TRUE(writer.Add("same", "1", 1));
    EXPECT_FALSE(writer.Add(name, "2", 1));
    EXPECT_THAT(writer.error(), HasSubstr("pk.apkg"));
    // One refused Add spoils the whole package: Finish fails too, although "same" had been
    // accepted.
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(FileExists("pk.apkg"));
  }
}

TEST_F(Package, WriterStillWritingRefusesASecondOpenAndTouchesNoOtherFile) {
  jwtest::WriteFile(Here("other.txt"), "keep me");
  ApkgWriter writer;
  ASSERT_TRUE(writer.Open("pk.apkg"));
  ASSERT_TRUE(writer.Add("a", "1", 1));
  // The refusal must come before the named file is opened for writing, or "keep me" would be lost.
  // The package already begun has to survive it and still finish.
  EXPECT_FALSE(writer.Open("other.txt"));
  EXPECT_EQ(jwtest::ReadFile(Here("other.txt")), "keep me");
  ASSERT_TRUE(writer.Finish()) << writer.error();
  EXPECT_EQ(Entry("a"), "1");
}

}  // namespace
