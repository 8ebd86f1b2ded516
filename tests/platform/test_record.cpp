// Recorded input: the lines written for the player's input, and a recorded run replayed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/record.h"
#include "platform/script.h"
#include "support/test_support.h"

namespace {

// Shuts the platform down first, so that Init starts afresh whatever an earlier test left behind.
// A failed ASSERT in here returns from this helper only; the calling test goes on.
void StartHeadless() {
  plat::Shutdown();
  ASSERT_TRUE(plat::Init({.headless = true}));
}

TEST(Record, WritesInputWithTheTimeBetween) {
  StartHeadless();
  jwtest::TempDir dir;
  std::string path = (dir / "input.txt").string(), error;
  ASSERT_TRUE(plat::record::Start(path, error)) << error;
  int x, y;
  plat::CursorPos(x, y);  // the time starts at the first read
  // This sleep and the one of 1 ms below come out as a single "wait 10": the cursor read between
  // them writes no line and does not split the time.
  plat::Sleep(9);
  plat::CursorPos(x, y);
  plat::Sleep(1);
  plat::InputMove(x + 5, y + 6);
  plat::InputKey(plat::VK_LBUTTON, true);
  plat::Sleep(7);
  // Reading a key writes nothing either, so the 7 ms before it and the 5 ms after it become "wait
  // 12" ahead of "up left".
  plat::AsyncKeyState(plat::VK_LBUTTON);
  plat::Sleep(5);
  plat::InputKey(plat::VK_LBUTTON, false);
  plat::InputKey(plat::VK_NEXT, true);
  plat::InputKey(plat::VK_MBUTTON, true);  // the format has no middle button
  plat::InputKey(plat::VK_RBUTTON, true);
  plat::InputWheel(-120);
  plat::InputClose();
  // Time after the last input is kept as well: these 3 ms are the closing "wait 3".
  plat::Sleep(3);
  plat::Msg msg;
  plat::PeekMsg(msg, false);
  plat::record::Stop();
  EXPECT_FALSE(plat::record::Active());
  // These three keys were still held at Stop; releasing them leaves none down for later tests.
  plat::InputKey(plat::VK_NEXT, false);  // after Stop: not recorded
  plat::InputKey(plat::VK_MBUTTON, false);
  plat::InputKey(plat::VK_RBUTTON, false);

  std::string move = "move " + std::to_string(x + 5) + " " + std::to_string(y + 6) + "\n";
  EXPECT_EQ(jwtest::ReadFile(path), "# input recorded by jadeway\nwait 10\n" + move +
                                        "down left\nwait 12\nup left\ndown PageDown\n"
                                        "down right\nwheel -120\nclose\nwait 3\n");
}

TEST(Record, RefusesAFileItCannotWrite) {
  jwtest::TempDir dir;
  std::string error;
  // The directory "missing" is never created, so the file cannot be opened. The error has to name
  // the file, and a failed Start must not leave recording on.
  EXPECT_FALSE(plat::record::Start((dir / "missing" / "input.txt").string(), error));
  EXPECT_NE(error.find("input.txt"), std::string::npos);
  EXPECT_FALSE(plat::record::Active());
}

TEST(Record, KeyNamesReadBack) {
  int named = 0;
  for (int vk = 1; vk < 256; ++vk) {
    std::string name = plat::script::KeyName(vk);
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(plat::script::KeyNumber(name), vk) << name;
  }
  // The loop skips codes without a name, so a name that got lost would pass unnoticed there; the
  // total of 65 catches it.
  EXPECT_EQ(named, 17 + 26 + 10 + 12);
  EXPECT_EQ(plat::script::KeyName(plat::VK_MBUTTON), "");
}

// A small deterministic frame loop standing in for a screen: it logs every message, the
// states of a few keys and the cursor, paints the back buffer from them and sleeps. It ends
// with the script (headless mode ends the process when the commands run out).
[[noreturn]] void RunFrames(const std::string& script, const std::string& record,
                            const std::string& log) {
  // Runs in the child process of a death test, which may inherit the parent's platform state,
  // hence the Shutdown. Each failure has its own exit code from 2 to 5, so a failed run tells
  // which step broke; the test accepts only 0.
  plat::Shutdown();
  if (!plat::Init({.headless = true})) _exit(2);
  FILE* out = std::fopen(log.c_str(), "w");
  std::string error;
  if (!out || !plat::script::Load(script, error)) _exit(3);
  plat::script::OnEnd(nullptr);  // the end of the script ends the process
  if (!record.empty() && !plat::record::Start(record, error)) _exit(4);
  static uint16_t pixels[48][64];
  // 128 is the length of a row in bytes: 64 pixels of two bytes each.
  plat::SetBackBuffer(&pixels[0][0], 128, 64, 48);
  // The bound of 10000 frames, 70000 ms of sleeps, far exceeds the 258 ms the script waits; it
  // only stops a run whose script does not end.
  for (int frame = 0; frame < 10000; ++frame) {
    plat::Msg m;
    while (plat::PeekMsg(m, true)) {
      std::fprintf(out, "%u msg %x %llx %llx\n", plat::Ticks(), m.message,
                   static_cast<unsigned long long>(m.wParam),
                   static_cast<unsigned long long>(m.lParam));
      // The process ends from inside a platform call or through _exit, which does not flush stdio
      // buffers, so each line is flushed at once.
      std::fflush(out);
    }
    int keys[] = {plat::VK_LBUTTON, plat::VK_RBUTTON, plat::VK_DOWN, 'A'};
    std::string states;
    int down = 0;
    for (int vk : keys) {
      int16_t s = plat::AsyncKeyState(vk);
      // The mask keeps the top and the lowest bit. It also undoes the sign extension: a held key
      // prints as 32768, not -32768.
      states += " " + std::to_string(s & 0x8001);
      if (s & 0x8000) down += vk;
    }
    int x, y;
    plat::CursorPos(x, y);
    std::fprintf(out, "%u keys%s at %d %d\n", plat::Ticks(), states.c_str(), x, y);
    std::fflush(out);
    // The picture adds up over the frames: the pixel under the cursor, wrapped into 64x48, grows
    // by 1 plus the codes of the held keys. At (100, 200) that is pixel (36, 8). An input that
    // arrives a frame late therefore changes the shot.
    pixels[y % 48][x % 64] = static_cast<uint16_t>(pixels[y % 48][x % 64] + 1 + down);
    plat::Sleep(7);
  }
  _exit(5);  // the script never ended
}

TEST(Record, ReplayGivesTheSameInputAndShots) {
  jwtest::TempDir dir;
  std::string shot = (dir / "shot.png").string(), last = (dir / "last.png").string();
  jwtest::WriteFile(dir / "play.txt",
                    "wait 20\n"
                    "move 100 200\n"
                    "click 30 40\n"
                    "wait 15\n"
                    "down right\n"
                    "wait 50\n"
                    "up right\n"
                    "key Down\n"
                    "down A\n"
                    "move 31 41\n"
                    "wait 100\n"
                    "up A\n"
                    "shot " +
                        shot +
                        "\n"
                        "wheel 240\n"
                        "wheel -120\n"
                        "wait 40\n"
                        "shot " +
                        last +
                        "\n"
                        "move 5 6\n"
                        "wait 33\n");
  std::string record = (dir / "record.txt").string();
  EXPECT_EXIT(RunFrames((dir / "play.txt").string(), record, (dir / "played.log").string()),
              ::testing::ExitedWithCode(0), "");
  std::string played = jwtest::ReadFile(dir / "played.log");
  // The recording names the same shot files as the script, so the replay writes to these paths
  // again. The first run's pictures are read into memory and the files removed, so that the
  // comparison below cannot read old ones.
  std::string shots[] = {jwtest::ReadFile(shot), jwtest::ReadFile(last)};
  std::filesystem::remove(shot);
  std::filesystem::remove(last);

  // The run saw what the script did: the click at (30, 40), the key, the wheel step of 240.
  EXPECT_NE(played.find("msg 201 0 28001e"), std::string::npos) << played;
  // 0x28 is the Down key's code. In the wheel message below, 240 is 0xf0 in the high word of
  // wParam.
  EXPECT_NE(played.find("msg 100 28 1"), std::string::npos);
  EXPECT_NE(played.find("msg 20a f00000"), std::string::npos);
  std::string recorded = jwtest::ReadFile(record);
  // The script's single "key Down" is recorded as a press of its own.
  EXPECT_NE(recorded.find("down Down\n"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("shot " + last + "\n"), std::string::npos);

  EXPECT_EXIT(RunFrames(record, "", (dir / "replayed.log").string()), ::testing::ExitedWithCode(0),
              "");
  // The log lines carry the tick count, so equal logs mean equal timing as well as equal input.
  EXPECT_EQ(jwtest::ReadFile(dir / "replayed.log"), played);
  ASSERT_FALSE(shots[0].empty());
  EXPECT_EQ(jwtest::ReadFile(shot), shots[0]);
  EXPECT_EQ(jwtest::ReadFile(last), shots[1]);
  // Frames between the two shots go on painting, so equal pictures would mean that the shots do
  // not show the moment they were taken.
  EXPECT_NE(shots[0], shots[1]);
}

}  // namespace
