// Paths that name something other than a regular file (a FIFO, a folder, a device, a socket)
// in the place of a table, a package, a picture, a save, a plain file, the uninstaller's key
// file, the game's script or the user-dirs file of the shell folders: every reader refuses them
// at once, says so, and never waits on them.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "campaign/savegame.h"
#include "newlib/CExecl.h"
#include "newlib/graph.h"
#include "platform/platform.h"
#include "platform/shell_folders.h"
#include "support/game_folder_test.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

enum class Odd { kFifo, kFolder, kDevice, kSocket };

const char* Name(Odd odd) {
  switch (odd) {
    case Odd::kFifo:
      return "a FIFO";
    case Odd::kFolder:
      return "a folder";
    case Odd::kDevice:
      return "a device";
    case Odd::kSocket:
      return "a socket";
  }
  return "";
}

class OddFiles : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    plat::Init({.headless = true});
    plat::TakeBoxes();
  }
  void TearDown() override {
    plat::TakeBoxes();
    plat::Shutdown();
    for (int fd : sockets_) close(fd);
    InGameFolder::TearDown();
  }

  // Puts `odd` at the host path `path` (relative to the game folder).
  void Make(Odd odd, const std::string& path) {
    fs::create_directories(fs::path(path).parent_path().empty() ? "."
                                                                : fs::path(path).parent_path());
    switch (odd) {
      case Odd::kFifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        fifos_.push_back(path);
        break;
      case Odd::kFolder:
        fs::create_directory(path);
        break;
      case Odd::kDevice:
        fs::create_symlink("/dev/null", path);
        break;
      case Odd::kSocket: {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string full = (fs::current_path() / path).string();
        ASSERT_LT(full.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, full.c_str(), full.size() + 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        sockets_.push_back(fd);
        break;
      }
    }
  }

  // Runs `read` and tells whether it returned. A read blocked on a FIFO is released by
  // opening the FIFO's other end, so that the test reports the hang instead of hanging.
  bool ReturnsAtOnce(const std::function<void()>& read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return true;
    for (const std::string& fifo : fifos_) {
      int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
      if (fd >= 0) close(fd);
    }
    done.wait();
    return false;
  }

  std::vector<std::string> fifos_;
  std::vector<int> sockets_;
};

constexpr Odd kOdd[] = {Odd::kFifo, Odd::kFolder, Odd::kDevice, Odd::kSocket};

TEST_F(OddFiles, EveryOpenOfTheFileObjectRefusesThem) {
  for (Odd odd : kOdd) {
    SCOPED_TRACE(Name(odd));
    const std::string path = std::string("odd") + std::to_string(static_cast<int>(odd));
    Make(odd, path);
    int opened[3] = {-1, -1, -1};
    ASSERT_TRUE(ReturnsAtOnce([&] {
      a_file ro, rw, fresh;
      opened[0] = ro.OpenRO(path.c_str());
      opened[1] = rw.Open(path.c_str());
      opened[2] = fresh.New(path.c_str());
    }));
    EXPECT_THAT(opened, ::testing::ElementsAre(0, 0, 0));
    // New never replaced or truncated what was there.
    EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path)));
  }
  EXPECT_EQ(a_open_files(), 0);
}

TEST_F(OddFiles, TablesPackagesPicturesAndSavesRefuseThemWithAMessage) {
  for (Odd odd : kOdd) {
    SCOPED_TRACE(Name(odd));
    const std::string n = std::to_string(static_cast<int>(odd));
    // A table on disk; a package that is odd, in whose place an entry is looked up; the index
    // of a picture set; a save slot's archive.
    Make(odd, "tables" + n + "/t.txt");
    Make(odd, "pack" + n + ".apkg");
    Make(odd, "pics" + n + "/p.idx1");
    jwtest::WriteFile(dir_ / ("pics" + n + "/p.pic1"), "frames");
    fs::remove_all("save");
    Make(odd, "save/jadeway05.sav");
    fs::remove("log.txt");

    int table = -1, entry = -1, image = -1;
    PicSet pics;
    SaveSlotInfo infos[kSaveSlots];
    ASSERT_TRUE(ReturnsAtOnce([&] {
      CExecl t;
      table = t.Open(("tables" + n + "\\t.txt").c_str());
      a_file e;
      entry = e.OpenRO(("pack" + n + "\\e.txt").c_str());
      LoadPic(&pics, ("pics" + n + "\\p").c_str(), -1, 0);
      SaveImage* scratch = new SaveImage;
      image = ReadSaveImage("save\\jadeway05.sav", scratch);
      delete scratch;
      read_slot_infos(infos);
    }));
    EXPECT_EQ(table, 0);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(pics.count, 0);
    FreePic(&pics);
    EXPECT_EQ(image, 0);
    EXPECT_EQ(infos[5].exists, 0);
    EXPECT_EQ(infos[5].damaged, 1);

    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("tables" + n + "\\t.txt: cannot open the table"));
    EXPECT_THAT(log, HasSubstr("save slot 5 is damaged: save\\jadeway05.sav: not a regular file"));
    std::vector<plat::Box> boxes = plat::TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_THAT(boxes.front().text, HasSubstr("pics" + n + "\\p"));
  }
  EXPECT_EQ(a_open_files(), 0);
}

// A program run on an odd file, ended by `timeout` (status 124) if it waits on it.
jwtest::RunResult RunAtMostTwentySeconds(const std::string& command) {
  return jwtest::Run("timeout 20 " + command);
}

#ifdef JW_UNINSTALL
TEST_F(OddFiles, TheUninstallerRefusesThemAsItsKeyFileAndEnds) {
  const std::string home = dir_.str();
  const std::string env =
      "env -u XDG_DESKTOP_DIR JADEWAY_HEADLESS=1 LC_ALL=C HOME=" + jwtest::Quote(home) +
      " XDG_DATA_HOME=" + jwtest::Quote(home) + " XDG_CONFIG_HOME=" + jwtest::Quote(home) +
      " JADEWAY_REGISTRY=" + jwtest::Quote(home + "/registry") + " ";
  for (Odd odd : kOdd) {
    SCOPED_TRACE(Name(odd));
    const std::string key = "keys/odd" + std::to_string(static_cast<int>(odd)) + ".key";
    Make(odd, key);
    const std::string path = (fs::current_path() / key).string();
    jwtest::RunResult run =
        RunAtMostTwentySeconds(env + jwtest::Quote(JW_UNINSTALL) + " " + jwtest::Quote(path));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(path + ": not a regular file that can be read"));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("[Uninstall]")));
  }
}
#endif

TEST_F(OddFiles, TheGameRefusesThemAsItsScriptWithStatusTwo) {
  for (Odd odd : kOdd) {
    SCOPED_TRACE(Name(odd));
    const std::string script = "scripts/odd" + std::to_string(static_cast<int>(odd)) + ".txt";
    Make(odd, script);
    jwtest::RunResult run = RunAtMostTwentySeconds(
        "env XDG_RUNTIME_DIR=" + jwtest::Quote(dir_.str()) + " " + jwtest::Quote(JW_GAME) +
        " --headless --data " + jwtest::Quote(dir_.str()) + " --script " + jwtest::Quote(script));
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_THAT(run.out,
                HasSubstr("jadeway: cannot read the script " + script + ": not a regular file"));
  }
}

TEST_F(OddFiles, TheShellFoldersPassOverThemAsTheUserDirsFile) {
  const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR"};
  std::vector<std::pair<std::string, const char*>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.emplace_back(value ? value : "", value ? name : nullptr);
  }
  const std::string home = dir_.str();
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DESKTOP_DIR");
  for (Odd odd : kOdd) {
    SCOPED_TRACE(Name(odd));
    const std::string config = "config" + std::to_string(static_cast<int>(odd));
    Make(odd, config + "/user-dirs.dirs");
    setenv("XDG_CONFIG_HOME", (fs::current_path() / config).c_str(), 1);
    std::string desktop;
    ASSERT_TRUE(ReturnsAtOnce([&] { desktop = plat::shell::DesktopFolder(); }));
    EXPECT_EQ(desktop, home + "/Desktop");
  }
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i].second)
      setenv(names[i], saved[i].first.c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

}  // namespace
