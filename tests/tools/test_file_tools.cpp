// jwtool apkg and jwtool archive, run as a user runs them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

using jwtest::Quote;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

jwtest::RunResult Tool(const std::string& args) {
  // The arguments go into a shell command as they are, so callers quote each path themselves.
  return jwtest::Run(Quote(JW_TOOL) + " " + args);
}

TEST(ApkgTool, PacksListsAndExtracts) {
  jwtest::TempDir dir;
  std::string bin(5000, '\0');
  // Since 31 is odd, the pattern runs through all 256 byte values, zeros and line ends among them;
  // any text conversion on the way through the package would show.
  for (size_t i = 0; i < bin.size(); ++i) bin[i] = static_cast<char>(i * 31);
  jwtest::WriteFile(dir / "in/a.txt", "hello\n");
  jwtest::WriteFile(dir / "in/B.bin", bin);
  jwtest::WriteFile(dir / "in/sub/left.txt", "not packed");
  std::string pkg = Quote((dir / "p.apkg").string());

  jwtest::RunResult pack = Tool("apkg pack " + Quote((dir / "in").string()) + " " + pkg);
  EXPECT_EQ(pack.status, 0) << pack.out;
  EXPECT_THAT(pack.out, HasSubstr("sub: not a file, left out"));
  jwtest::RunResult list = Tool("apkg list " + pkg);
  EXPECT_EQ(list.status, 0);
  // Names come in byte order, with capitals before small letters, so B.bin is ahead of a.txt. The
  // second column is the size in bytes, 6 for "hello" and its newline.
  EXPECT_EQ(list.out, "B.bin\t5000\na.txt\t6\n");
  jwtest::RunResult extract = Tool("apkg extract " + pkg + " " + Quote((dir / "out").string()));
  EXPECT_EQ(extract.status, 0) << extract.out;
  EXPECT_EQ(jwtest::ReadFile(dir / "out/B.bin"), bin);
  EXPECT_EQ(jwtest::ReadFile(dir / "out/a.txt"), "hello\n");
  // The subfolder was named in the output and skipped without making the pack fail, so it must not
  // turn up again here.
  EXPECT_FALSE(fs::exists(dir / "out/sub"));
}

TEST(ApkgTool, ErrorsNameTheFile) {
  jwtest::TempDir dir;
  // A file name of 40 characters is more than the package takes, and the message has to carry the
  // whole name.
  jwtest::WriteFile(dir / ("long/" + std::string(40, 'n')), "x");
  jwtest::WriteFile(dir / "notpkg.bin", "APKX and more bytes here");
  std::string d = dir.str();
  struct Case {
    std::string args, named;
  } cases[] = {
      {"apkg pack " + Quote(d + "/missing") + " " + Quote(d + "/x.apkg"), "missing"},
      {"apkg pack " + Quote(d + "/long") + " " + Quote(d + "/x.apkg"), std::string(40, 'n')},
      {"apkg pack " + Quote(d + "/long") + " " + Quote(d + "/long"), d + "/long: cannot create"},
      {"apkg list " + Quote(d + "/missing.apkg"), "missing.apkg"},
      {"apkg list " + Quote(d + "/notpkg.bin"), "notpkg.bin"},
      {"apkg extract " + Quote(d + "/notpkg.bin") + " " + Quote(d + "/out"), "notpkg.bin"},
  };
  for (const Case& c : cases) {
    jwtest::RunResult r = Tool(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_THAT(r.out, HasSubstr(c.named)) << c.args;
  }
  // Two of the cases were to write this package; a failed pack must not leave a partial one
  // behind.
  EXPECT_FALSE(fs::exists(dir / "x.apkg"));
  // An unknown subcommand ends with status 2, while the failures above need only be nonzero.
  EXPECT_EQ(Tool("apkg frobnicate").status, 2);
}

TEST(ArchiveTool, WritesWhatUnzipReadsAndExtractsWhatZipWrote) {
  jwtest::TempDir dir;
  std::string d = dir.str();
  jwtest::WriteFile(dir / "src.bin", "slot bytes");
  jwtest::RunResult w =
      Tool("archive write " + Quote(d + "/s.sav") + " jadewayXX.000 " + Quote(d + "/src.bin"));
  // ASSERT rather than EXPECT, because the next step reads the archive written here.
  ASSERT_EQ(w.status, 0) << w.out;
  // An independent program reads the entry back, so the test does not merely show that the tool
  // agrees with itself. The -p option prints the entry's bytes to standard output.
  EXPECT_EQ(jwtest::Run("unzip -P 47065318 -p " + Quote(d + "/s.sav") + " jadewayXX.000").out,
            "slot bytes");

  jwtest::WriteFile(dir / "in/e.000", "peer bytes");
  // Changing into the folder first makes zip store the bare name e.000, the name under which the
  // tool then has to extract it.
  ASSERT_EQ(
      jwtest::Run("cd " + Quote(d + "/in") + " && zip -q -P 47065318 ../peer.zip e.000").status, 0);
  jwtest::RunResult x = Tool("archive extract " + Quote(d + "/peer.zip") + " " + Quote(d + "/out"));
  ASSERT_EQ(x.status, 0) << x.out;
  EXPECT_EQ(jwtest::ReadFile(dir / "out/e.000"), "peer bytes");

  // The environment variable replaces the built-in password for this one command. The same archive
  // opened a moment ago, so the failure can only come from the password, and no wrongly decrypted
  // file may be left behind.
  jwtest::RunResult env =
      jwtest::Run("JADEWAY_SAVE_PASSWORD=pw2 " + Quote(JW_TOOL) + " archive extract " +
                  Quote(d + "/peer.zip") + " " + Quote(d + "/out2"));
  EXPECT_NE(env.status, 0);
  EXPECT_THAT(env.out, HasSubstr("e.000"));
  EXPECT_FALSE(fs::exists(dir / "out2/e.000"));
}

TEST(ArchiveTool, ErrorsNameTheFile) {
  jwtest::TempDir dir;
  std::string d = dir.str();
  jwtest::RunResult missing = Tool("archive extract " + Quote(d + "/none.sav") + " " + Quote(d));
  EXPECT_NE(missing.status, 0);
  EXPECT_THAT(missing.out, HasSubstr("none.sav"));
  jwtest::RunResult nosrc =
      Tool("archive write " + Quote(d + "/a.sav") + " e " + Quote(d + "/nosrc.bin"));
  EXPECT_NE(nosrc.status, 0);
  EXPECT_THAT(nosrc.out, HasSubstr("nosrc.bin"));
  // The source is missing, so not even an empty archive may appear.
  EXPECT_FALSE(fs::exists(dir / "a.sav"));
  EXPECT_EQ(Tool("archive").status, 2);
}

}  // namespace
