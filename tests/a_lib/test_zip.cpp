// Zip archives against a real peer: Info-ZIP's zip and unzip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "a_lib/a_file.h"
#include "a_lib/files_fixture.h"
#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Such data hardly
// compresses, which keeps archives about as large as their source.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(gen());
  return bytes;
}

// Every path under `dir`, relative to it.
std::set<std::string> Tree(const fs::path& dir) {
  // Folders are listed as well as files, so a comparison with the full set also finds stray
  // folders and temporary files. The iterator throws when `dir` does not exist.
  std::set<std::string> paths;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    paths.insert(fs::relative(e.path(), dir).string());
  return paths;
}

class Archive : public InTempDir {
 protected:
  // Both password settings outlive the test object, so they are cleared here, or later tests would
  // write and read with the wrong password.
  void TearDown() override {
    SetSavePassword(nullptr);
    unsetenv("JADEWAY_SAVE_PASSWORD");
    InTempDir::TearDown();
  }
  jwtest::RunResult Sh(const std::string& command) { return jwtest::Run(command); }
};

TEST_F(Archive, WrittenArchiveOpensWithUnzip) {
  // Random bytes followed by a long run of one letter give the packer both data it can hardly
  // shrink and data it can.
  std::string data = RandomBytes(70000, 1) + std::string(50000, 'z');
  jwtest::WriteFile(Here("save/jadewayXX.000"), data);
  ASSERT_TRUE(WriteArchive("save\\jadeway03.sav", "jadewayXX.000", "save\\jadewayXX.000"))
      << ArchiveError();
  jwtest::RunResult listing = Sh("unzip -v save/jadeway03.sav");
  EXPECT_THAT(listing.out, HasSubstr("Defl:"));
  EXPECT_THAT(listing.out, HasSubstr("jadewayXX.000"));
  EXPECT_THAT(listing.out, HasSubstr(" 1 file"));
  jwtest::RunResult out = Sh("unzip -P 47065318 -p save/jadeway03.sav jadewayXX.000 > back.bin");
  EXPECT_EQ(out.status, 0) << out.out;
  EXPECT_EQ(jwtest::ReadFile(Here("back.bin")), data);
  EXPECT_NE(Sh("unzip -P 47065319 -p save/jadeway03.sav > wrong.bin").status, 0);
  // Nothing else may remain in the folder, such as a partly written archive under another name.
  EXPECT_EQ(Tree(Here("save")), (std::set<std::string>{"jadeway03.sav", "jadewayXX.000"}));
}

TEST_F(Archive, WriteReplacesTheOldArchive) {
  jwtest::WriteFile(Here("a.bin"), "first");
  ASSERT_TRUE(WriteArchive("x.sav", "e", "a.bin"));
  jwtest::WriteFile(Here("a.bin"), "second");
  ASSERT_TRUE(WriteArchive("x.sav", "e", "a.bin"));
  // Only the new text may come out; an archive that had been added to rather than replaced could
  // still hold the first.
  EXPECT_EQ(Sh("unzip -P 47065318 -p x.sav e").out, "second");
}

TEST_F(Archive, FailedWriteLeavesTheOldArchiveWhole) {
  jwtest::WriteFile(Here("save/src.bin"), RandomBytes(200000, 2));
  ASSERT_TRUE(WriteArchive("save\\slot.sav", "e", "save\\src.bin"));
  std::string old = jwtest::ReadFile(Here("save/slot.sav"));

  EXPECT_FALSE(WriteArchive("save\\slot.sav", "e", "save\\missing.bin"));
  EXPECT_THAT(ArchiveError(), HasSubstr("missing.bin"));

  // A disk that fills up half way: no file may grow past 4 kB.
  jwtest::WriteFile(Here("save/src.bin"), RandomBytes(300000, 3));
  // Going past the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error that WriteArchive can report.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, because a process may raise that again up to its hard limit.
  // The 300000 random bytes stay far above 4096 even when packed.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the limit and the handler are back, so that no
  // assertion can leave the test, or write its output, under the small limit.
  int written = WriteArchive("save\\slot.sav", "e", "save\\src.bin");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  EXPECT_THAT(ArchiveError(), HasSubstr("slot.sav"));
  // The old archive must be byte for byte the same, so the new one cannot have been written over
  // it in place.
  EXPECT_EQ(jwtest::ReadFile(Here("save/slot.sav")), old);
  EXPECT_EQ(Tree(Here("save")), (std::set<std::string>{"slot.sav", "src.bin"}));
}

TEST_F(Archive, ExtractsWhatZipWrote) {
  std::string a = RandomBytes(30000, 4), b = "text\r\n";
  jwtest::WriteFile(Here("in/a.bin"), a);
  jwtest::WriteFile(Here("in/sub/b.txt"), b);
  ASSERT_EQ(Sh("cd in && zip -q -r -P 47065318 ../peer.zip a.bin sub").status, 0);
  ASSERT_TRUE(ExtractArchive("peer.zip")) << ArchiveError();
  EXPECT_EQ(jwtest::ReadFile(Here("save/a.bin")), a);
  EXPECT_EQ(jwtest::ReadFile(Here("save/sub/b.txt")), b);
  // Entries land under save/ with their own subfolders, not beside the archive.
  EXPECT_EQ(Tree(Here("save")), (std::set<std::string>{"a.bin", "sub", "sub/b.txt"}));
}

TEST_F(Archive, RoundTripBothWaysThroughTheGame) {
  std::string data = RandomBytes(5000, 5);
  jwtest::WriteFile(Here("effect/snd/parlo.000"), data);
  ASSERT_TRUE(WriteArchive("effect\\snd\\parlo.wav", "parlo.000", "effect\\snd\\parlo.000"));
  // The target is save/ here too, although the archive lies in effect/snd, and the .wav ending
  // does not matter.
  ASSERT_TRUE(ExtractArchive("effect\\snd\\parlo.wav"));
  EXPECT_EQ(jwtest::ReadFile(Here("save/parlo.000")), data);
}

// An archive with hostile entry names, made with libzip itself (zip would clean them up).
void HostileArchive(const char* path, const std::vector<std::string>& names) {
  int code = 0;
  zip_t* zip = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  for (const std::string& name : names) {
    // With 0 as the last argument libzip neither copies nor frees the buffer. It reads the bytes
    // in zip_close, so `names` must live until then.
    zip_source_t* src = zip_source_buffer(zip, name.data(), name.size(), 0);
    zip_int64_t i = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_RAW);
    ASSERT_GE(i, 0) << name;
    zip_file_set_encryption(zip, static_cast<zip_uint64_t>(i), ZIP_EM_TRAD_PKWARE, "47065318");
  }
  ASSERT_EQ(zip_close(zip), 0);
}

TEST_F(Archive, ExtractsOnlyInsideSave) {
  // Odd names are bent into save/, not refused, so extraction succeeds. Drive letters and leading
  // slashes fall away, and ".." is dropped rather than followed: "a\..\..\b.txt" becomes
  // save/a/b.txt. The bare ".." yields nothing, and "x/" becomes a folder.
  HostileArchive("evil.zip", {"../up.txt", "../../up2.txt", "/tmp/abs.txt", "C:\\drive.txt",
                              "D:rel.txt", "a\\..\\..\\b.txt", "./dot/./c.txt", "..", "x/"});
  ASSERT_TRUE(ExtractArchive("evil.zip")) << ArchiveError();
  EXPECT_EQ(Tree(dir_.path()),
            (std::set<std::string>{"evil.zip", "save", "save/up.txt", "save/up2.txt", "save/tmp",
                                   "save/tmp/abs.txt", "save/drive.txt", "save/rel.txt", "save/a",
                                   "save/a/b.txt", "save/dot", "save/dot/c.txt", "save/x"}));
  EXPECT_EQ(jwtest::ReadFile(Here("save/a/b.txt")), "a\\..\\..\\b.txt");
}

TEST_F(Archive, WrongPasswordOrBadDataLeavesNoFile) {
  jwtest::WriteFile(Here("in/a.bin"), RandomBytes(4000, 6));
  ASSERT_EQ(Sh("cd in && zip -q -P other ../other.zip a.bin").status, 0);
  EXPECT_FALSE(ExtractArchive("other.zip"));
  EXPECT_FALSE(fs::exists(Here("save/a.bin")));

  // Stored, so that the data bytes follow the local header and its 12 encryption bytes.
  ASSERT_EQ(Sh("cd in && zip -q -0 -P 47065318 ../bad.zip a.bin").status, 0);
  std::string bytes = jwtest::ReadFile(Here("bad.zip"));
  // The fixed part of the local header is 30 bytes; the lengths of the name and of the extra field
  // stand at 26 and 28. One byte is enough for the length of "a.bin", which is 5.
  size_t data = 30 + static_cast<uint8_t>(bytes[26]) + static_cast<uint8_t>(bytes[28]) +
                256 * static_cast<uint8_t>(bytes[29]) + 12;
  ASSERT_LT(data + 2000, bytes.size());
  // Flips one bit in the middle of the content. The password is still right and there is no packed
  // stream to break, so the entry's checksum has to show the damage.
  bytes[data + 2000] ^= 0x10;
  jwtest::WriteFile(Here("bad.zip"), bytes);
  EXPECT_FALSE(ExtractArchive("bad.zip"));
  EXPECT_EQ(Tree(Here("save")), std::set<std::string>{});
  std::string buf(4000, '#');
  EXPECT_FALSE(ReadArchiveEntry("bad.zip", "a.bin", buf.data(), 4000));
  // The caller's buffer must keep its old content when the entry turns out to be damaged.
  EXPECT_EQ(buf, std::string(4000, '#'));
  EXPECT_FALSE(ExtractArchive("missing.zip"));
}

TEST_F(Archive, ReadsOneEntryOfTheExpectedSize) {
  std::string data = RandomBytes(1000, 7);
  jwtest::WriteFile(Here("src.bin"), data);
  ASSERT_TRUE(WriteArchive("x.sav", "jadewayXX.000", "src.bin"));
  std::string buf(1000, '#');
  EXPECT_TRUE(ReadArchiveEntry("x.sav", "jadewayXX.000", buf.data(), 1000));
  EXPECT_EQ(buf, data);
  // The size must match exactly: a buffer one byte short gets an error and not the first 999
  // bytes.
  std::string small(999, '#');
  EXPECT_FALSE(ReadArchiveEntry("x.sav", "jadewayXX.000", small.data(), 999));
  EXPECT_EQ(small, std::string(999, '#'));
  EXPECT_FALSE(ReadArchiveEntry("x.sav", "other", buf.data(), 1000));
  EXPECT_FALSE(fs::exists(Here("save")));  // nothing was extracted
}

TEST_F(Archive, PasswordIsASetting) {
  jwtest::WriteFile(Here("src.bin"), "secret bytes");
  setenv("JADEWAY_SAVE_PASSWORD", "from-env", 1);
  ASSERT_TRUE(WriteArchive("env.sav", "e", "src.bin"));
  EXPECT_EQ(Sh("unzip -P from-env -p env.sav e").out, "secret bytes");
  SetSavePassword("from-option");  // the option wins over the environment
  ASSERT_TRUE(WriteArchive("opt.sav", "e", "src.bin"));
  EXPECT_EQ(Sh("unzip -P from-option -p opt.sav e").out, "secret bytes");
  std::string buf(12, '\0');
  EXPECT_TRUE(ReadArchiveEntry("opt.sav", "e", buf.data(), 12));
  EXPECT_THAT(ArchiveError(), Not(HasSubstr("from-")));
  // env.sav was written with the environment's password, but the option is in force now, so this
  // read must fail. Neither error text may give a password away.
  EXPECT_FALSE(ReadArchiveEntry("env.sav", "e", buf.data(), 12));
  EXPECT_THAT(ArchiveError(), Not(HasSubstr("from-")));
}

}  // namespace
