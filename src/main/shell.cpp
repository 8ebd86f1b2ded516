#include "main/shell.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_lib/a_dsound.h"
#include "a_lib/a_file.h"
#include "battle/figures.h"
#include "campaign/flow.h"
#include "campaign/savegame.h"
#include "campaign/slotscreen.h"
#include "campaign/startmenu.h"
#include "main/screens.h"
#include "newlib/display.h"
#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "newlib/graph.h"
#include "newlib/tools.h"
#include "platform/host_files.h"
#include "platform/platform.h"
#include "platform/record.h"
#include "platform/script.h"
#include "rules/gametext.h"
#include "scripts/sequences.h"

#ifndef JW_DEFAULT_DATA
#define JW_DEFAULT_DATA "gamedata"
#endif

namespace {

constexpr const char* kInstanceName = "PARLO JADEWAY 2009";
// The game's name in the window title, from the game texts.
constexpr int kGameNameText = 115;

struct Settings {
  plat::Options platform;
  std::string data = JW_DEFAULT_DATA;
  std::string script;
  std::string record;
  const char* save_password = nullptr;
  bool have_seed = false;
  unsigned seed = 0;
};

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: jadeway [options]\n"
               "  --window        play in a plain window, never full screen\n"
               "  --headless      run without a window or sound, on a virtual clock;\n"
               "                  needs --script, since nothing else can give it input\n"
               "  --data DIR      the game folder (default: %s)\n"
               "  --seed N        fix the random generator (N from 0 to 4294967295)\n"
               "  --script FILE   play the input commands of FILE\n"
               "  --record FILE   write what the player does to FILE, for --script\n"
               "  --save-password TEXT  the password of the save archives (default: the\n"
               "                  environment variable JADEWAY_SAVE_PASSWORD, else the\n"
               "                  game's own)\n"
               "  --help          show this text\n",
               JW_DEFAULT_DATA);
}

// Returns -1 when the program is to go on, else the exit status.
int ParseArguments(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "jadeway: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else if (a == "--window") {
      s.platform.window = true;
    } else if (a == "--headless") {
      s.platform.headless = true;
    } else if (a == "--data") {
      const char* v = value("--data");
      if (!v) return 2;
      s.data = v;
    } else if (a == "--script") {
      const char* v = value("--script");
      if (!v) return 2;
      s.script = v;
    } else if (a == "--record") {
      const char* v = value("--record");
      if (!v) return 2;
      s.record = v;
    } else if (a == "--save-password") {
      const char* v = value("--save-password");
      if (!v) return 2;
      s.save_password = v;
    } else if (a == "--seed") {
      const char* v = value("--seed");
      if (!v) return 2;
      // Digits only (strtoull would take a sign and wrap a negative number), within 32 bits.
      char* end = nullptr;
      errno = 0;
      unsigned long long n = std::strtoull(v, &end, 10);
      if (!*v || *end || !std::isdigit(static_cast<unsigned char>(*v)) || errno == ERANGE ||
          n > UINT32_MAX) {
        std::fprintf(stderr, "jadeway: --seed needs a number from 0 to 4294967295\n");
        return 2;
      }
      s.have_seed = true;
      s.seed = static_cast<unsigned>(n);
    } else {
      std::fprintf(stderr, "jadeway: unknown option \"%s\"\n", a.c_str());
      Usage(stderr);
      return 2;
    }
  }
  if (s.platform.headless && s.script.empty()) {
    // Without a window and without a script nothing could ever give the game input.
    std::fprintf(stderr, "jadeway: --headless needs --script FILE: nothing else can play\n");
    return 2;
  }
  return -1;
}

// Takes one pending window message, if there is one, and hands it to the window procedure.
// Returns the exit code a quit message carries (0 for any other message or none).
int TakeOneMessage() {
  plat::Msg msg;
  if (!plat::PeekMsg(msg, true)) return 0;
  plat::TranslateMsg(msg);
  plat::DispatchMsg(msg);
  return msg.message == plat::WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

void StartUp() {
  remove_stale_save_files();
  PlayMovie(112, 84, 800, 600, "protect.apkg", plat::VK_ESCAPE);
  LoadPic(&cursor_set, "interface\\cursor", -1, 0);
  if (cursor_set.count > 0)
    CreateSurface16(&cursor_back, cursor_set.frames[0].width, cursor_set.frames[0].height);
  LoadFigureTables();
  load_game_texts();
  LoadGameFonts();
  plat::SetWindowTitle(game_text(kGameNameText));
  flow.quit = false;
  allocate_tables();
  load_game_data();
  flow.deployment_open = false;
}

// A new game in the slot, up to the end of its first battle. False when its first deployment
// was cancelled: the game goes back to the start menu.
bool NewGame(int slot) {
  sound.SetEffectVolume(50);
  sound.SetMusicVolume(50);
  SelectFont("weibai20_5");
  ClearDirty();
  Clear(&screen);
  play_title_sequence();
  Clear(&screen);
  flow.current_slot = slot;
  load_game_data();
  new_game();
  load_campaign_pictures();
  flow.selected_stage = 0;
  if (!PrepareBattle(0, 0)) {
    free_campaign_pictures();
    return false;
  }
  RunBattle(0);
  return true;
}

void Campaign() {
  while (!flow.leave_campaign) {
    flow.selected_stage = run_world_map();
    if (flow.leave_campaign) break;
    if (flow.selected_stage < 0) continue;
    if (PrepareBattle(flow.selected_stage, flow.selected_point)) RunBattle(flow.selected_stage);
  }
  free_campaign_pictures();
}

void OuterLoop() {
  while (!flow.quit) {
    int choice = run_start_menu();
    if (choice == 2) {
      flow.leave_campaign = true;
      break;
    }
    int slot = run_slot_screen(choice == 1 ? 1 : 0);
    if (slot < 0) continue;
    if (choice == 1) {
      // A slot that fails its checks changes nothing, the current slot included.
      if (!load_game(slot)) continue;
      load_campaign_pictures();
      flow.leave_campaign = false;
    } else if (!NewGame(slot)) {
      continue;
    }
    Campaign();
  }
}

// A game folder that cannot be written (an installed copy) keeps the player's files in the
// user's folders.
void PlacePlayerFiles(const std::string& data) {
  if (plat::files::CanWriteFolder(".")) return;
  const std::string saves = plat::files::UserDataFolder(), caches = plat::files::UserCacheFolder();
  SetPlayerFolders(saves, caches);
  if (saves.empty())
    std::fprintf(stderr,
                 "jadeway: the game folder %s cannot be written and there is no user "
                 "folder for the saves: nothing will be saved\n",
                 data.c_str());
}

// Ends the program in order on Ctrl+C or kill, between two reads of input.
void EndOnSignal(int status) {
  plat::record::Stop();
  StopDisplay();
  RestoreDisplayMode();
  plat::ReleaseInstanceLock();
  plat::Shutdown();
  std::fprintf(stderr, "jadeway: ended by a signal\n");
  std::_Exit(status);
}

int ShutDown() {
  free_tables();
  FreeGameFonts();
  FreeSurface(&cursor_back);
  FreePic(&cursor_set);
  int last = TakeOneMessage();
  StopDisplay();
  RestoreDisplayMode();
  return last;
}

}  // namespace

int RunJadeway(int argc, char** argv) {
  Settings settings;
  int status = ParseArguments(argc, argv, settings);
  if (status >= 0) return status;
  SetEdition(false, true);
  if (settings.have_seed)
    tools.SeedRand(settings.seed);
  else
    tools.SeedRandFromClock();
  SetSavePassword(settings.save_password);
  tools.CheatProbe();

  if (!plat::Init(settings.platform)) {
    std::fprintf(stderr, "jadeway: %s\n", plat::Error().c_str());
    return 1;
  }
  std::string error;
  if (!settings.script.empty() && !plat::script::Load(settings.script, error)) {
    std::fprintf(stderr, "jadeway: %s\n", error.c_str());
    return 2;
  }
  if (!settings.record.empty() && !plat::record::Start(settings.record, error)) {
    std::fprintf(stderr, "jadeway: %s\n", error.c_str());
    return 2;
  }
  if (chdir(settings.data.c_str()) != 0) {
    std::fprintf(stderr, "jadeway: cannot enter the game folder %s: %s\n", settings.data.c_str(),
                 std::strerror(errno));
    return 1;
  }

  // The data version text lies in the game texts: without that file this is no game folder.
  const std::string version_file = MsgPath("gamestr.ini");
  if (a_file probe; !probe.OpenRO(version_file.c_str())) {
    std::fprintf(stderr, "jadeway: %s is not a game folder: its data version file %s is missing\n",
                 settings.data.c_str(), version_file.c_str());
    return 1;
  }
  PlacePlayerFiles(settings.data);
  if (tools.SingleInstance(kInstanceName)) {
    std::fprintf(stderr, "jadeway: the game is already running in %s\n", settings.data.c_str());
    return 1;
  }
  plat::SetTerminateHandler(EndOnSignal);
  if (!StartDisplay()) {
    std::fprintf(stderr, "jadeway: cannot open the game window\n");
    return 1;
  }
  SetDisplayMode(kScreenWidth, kScreenHeight, 16);
  StartUp();
  OuterLoop();
  int last = ShutDown();
  plat::record::Stop();
  plat::Shutdown();
  return last;
}
