// jwtool battle play: one battle of a game folder played headless from a command file, with
// its log and, last, the result line. The same seed and commands give the same output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "battle/enemy/behaviour.h"
#include "battle/figures.h"
#include "battle/model/battle_model.h"
#include "campaign/gamestate.h"
#include "jwtool/big5.h"
#include "jwtool/command.h"
#include "newlib/edition.h"
#include "newlib/tools.h"
#include "platform/platform.h"
#include "rules/gametext.h"
#include "scripts/stage_script.h"

namespace jwtool {

// cmd_battle_simulate.cpp
int SimulateBattles(const Args& args);

namespace {

// The scenes of a battle without a screen: each call is a line of the battle's log.
class LogScenes : public SceneHost {
 public:
  // Stays null while the model is being built: the model takes its hosts, this object among them,
  // in its constructor, so Play can set the pointer only afterwards. Note drops a line that comes
  // before that instead of following a null pointer.
  BattleModel* model = nullptr;
  void Note(const std::string& line) {
    if (model) model->Log("scene: " + line);
  }
  void PlayTalkScene(int stage, int scene) override {
    Note("talk " + std::to_string(stage) + " " + std::to_string(scene));
  }
  void ShowEventPicture(int picture) override { Note("picture " + std::to_string(picture)); }
  // The text arrives in Big5 and the log is UTF-8, so it is converted here, as in Announce and
  // ShowConditions. The unnamed number is left out of the log.
  void ShowTalkMessage(const std::string& text, int) override {
    Note("message " + Big5ToUtf8(text.c_str()));
  }
  void Announce(const std::string& text, int, int kind) override {
    Note("popup " + std::to_string(kind) + " " + Big5ToUtf8(text.c_str()));
  }
  // Writes one "kind:idxcount" group per item: kind 1, id 20, count 3 gives "rewards 1:20x3". An
  // empty list still logs the bare word "rewards".
  void ShowRewards(const std::vector<ItemReward>& items) override {
    std::string line = "rewards";
    for (const ItemReward& i : items)
      line +=
          " " + std::to_string(i.kind) + ":" + std::to_string(i.id) + "x" + std::to_string(i.count);
    Note(line);
  }
  void ShowResultPicture(int victory) override { Note(victory ? "victory" : "defeat"); }
  void ShowConditions(const StageHeader& header) override {
    Note("conditions: " + Big5ToUtf8(header.victoryText.c_str()) + " / " +
         Big5ToUtf8(header.defeatText.c_str()));
  }
  void ShowLevelUps(const std::vector<int>& characters) override {
    std::string line = "level ups";
    for (int c : characters) line += " " + std::to_string(c);
    Note(line);
  }
  void PlayEnding(int ending) override { Note("ending " + std::to_string(ending)); }
  void PlayExpansionEnding() override { Note("expansion ending"); }
  void OpenEndOfBattleParty(const std::vector<int>& joined,
                            const std::vector<ItemReward>& rewards) override {
    Note("party screen: " + std::to_string(joined.size()) + " joined, " +
         std::to_string(rewards.size()) + " rewards");
  }
};

// The campaign of a headless battle: the steps after a battle are noted, not taken (the tool
// writes no save and keeps the unlock flags as they are).
class LogCampaign : public CampaignHooks {
 public:
  // Set by Play once the model exists, for the same reason as in LogScenes.
  BattleModel* model = nullptr;
  void Note(const std::string& line) {
    if (model) model->Log("campaign: " + line);
  }
  // Trigger 0 is passed over, so the log gets no line for it.
  void CheckAchievements(int trigger) override {
    if (trigger != 0) Note("achievements " + std::to_string(trigger));
  }
  // Reads as not set for any flag, including one that SetUnlock has just noted, because nothing is
  // stored.
  bool UnlockSet(int) const override { return false; }
  void SetUnlock(int flag) override { Note("unlock " + std::to_string(flag)); }
  // Unlike the other hooks here this one changes the game state: the city is marked open, so a
  // second call for it returns false and logs nothing. The range test has to come first, since it
  // guards the index into city_open.
  bool OpenCity(int city) override {
    if (city < 0 || city >= kCities || gameState.city_open[city]) return false;
    gameState.city_open[city] = 1;
    Note("city " + std::to_string(city) + " opens");
    return true;
  }
  std::string NodeName(int node) const override { return "node " + std::to_string(node); }
  void RestockStores() override { Note("restock"); }
  void RunQuestRules() override { Note("quests"); }
  void SaveCurrentSlot() override { Note("save"); }
  void CentreOnNode(int node) override { Note("centre on node " + std::to_string(node)); }
};

bool Number(const std::string& text, long low, long high, long* out) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *out = std::stol(text);
  return *out >= low && *out <= high;
}

// Works in a fixed order: options, the whole command file, the log file, then the game folder and
// the battle. Both files are opened before chdir, so their relative paths count from the folder
// the tool was started in. A battle that is lost still returns 0; other codes mean that it could
// not be played.
int Play(const Args& args) {
  if (args.size() < 3) return Fail("usage: jwtool battle play DIR STAGE --seed N --commands FILE");
  const std::string dir = args[1];
  long stage = 0, seed = 1;
  if (!Number(args[2], 0, kStages - 1, &stage))
    return Fail(args[2] + ": not a stage number 0.." + std::to_string(kStages - 1));
  std::string commandsFile, logFile;
  // The default seed 1 is also a valid choice, so the value alone cannot tell whether --seed was
  // given.
  bool haveSeed = false;
  // Options come in pairs of name and value, hence the step of 2. A repeated option overwrites the
  // earlier value.
  for (size_t i = 3; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail(args[i] + " needs a value");
    if (args[i] == "--seed") {
      // The upper bound is the largest 32-bit value, so the cast to uint32_t at SeedRand loses
      // nothing.
      if (!Number(args[i + 1], 0, 0xFFFFFFFFl, &seed)) return Fail(args[i + 1] + ": not a seed");
      haveSeed = true;
    } else if (args[i] == "--commands") {
      commandsFile = args[i + 1];
    } else if (args[i] == "--log") {
      logFile = args[i + 1];
    } else {
      return Fail(args[i] + ": unknown option");
    }
  }
  if (!haveSeed || commandsFile.empty())
    return Fail("battle play needs --seed N and --commands FILE");

  std::ifstream in(commandsFile);
  if (!in) return Fail(commandsFile + ": cannot read the commands");
  std::vector<BattleCommand> commands;
  std::vector<std::string> texts;
  std::string line;
  // Counts blank lines and comments too, so that the number in an error message is the line's
  // place in the file.
  for (int n = 1; std::getline(in, line); ++n) {
    // Files with CR LF line ends leave the CR on the line after getline. Without this a blank line
    // would hold one character and be taken for a command.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    BattleCommand c;
    if (!ParseBattleCommand(line, &c))
      return Fail(commandsFile + ":" + std::to_string(n) + ": not a battle command: " + line);
    // The two vectors grow together: texts[i] is the wording of commands[i], which the refusal
    // message at the end of Play relies on.
    commands.push_back(c);
    texts.push_back(line.substr(start));
  }
  std::FILE* log = stdout;
  if (!logFile.empty()) {
    if (!OutputFolderExists(logFile)) return 1;
    log = std::fopen(logFile.c_str(), "w");
    if (!log) return Fail(logFile + ": cannot write the log");
  }

  plat::Init({.headless = true});
  SetEdition(false, true);
  // The load calls below are given no folder, so the game folder has to be the current one before
  // they run.
  if (chdir(dir.c_str()) != 0)
    return Fail(dir + ": cannot enter the game folder: " + std::strerror(errno));
  LoadFigureTables();
  load_game_texts();
  allocate_tables();
  load_game_data();
  new_game();
  // Seeded after the new game, whose stock rolls draw too: the battle's draws follow the seed.
  tools.SeedRand(static_cast<uint32_t>(seed));

  StageHeader header;
  if (!ReadScriptHeader(static_cast<int>(stage), &header))
    return Fail("stage " + std::to_string(stage) + ": no script in " + dir);
  CStageScript script;
  if (!script.Load(static_cast<int>(stage)))
    return Fail("stage " + std::to_string(stage) + ": the script cannot be read");
  LogScenes scenes;
  LogCampaign campaign;
  HeadlessPresenter presenter(true);
  // Holds plain pointers to the locals around it. They are declared before the model and so are
  // destroyed after it, and the hosts are filled in before the model is constructed from them.
  BattleHosts hosts;
  hosts.script = &script;
  hosts.scenes = &scenes;
  hosts.campaign = &campaign;
  hosts.presenter = &presenter;
  ComputerBehaviour behaviour;
  hosts.enemy = &behaviour;
  BattleModel model(hosts);
  // Closes the circle: from here on the notes of scenes and campaign go into the model's own log,
  // in order with its other lines. It has to happen before Prepare for notes made there to be
  // kept.
  scenes.model = &model;
  campaign.model = &model;
  if (!model.Prepare(static_cast<int>(stage), header)) {
    // The log so far is written even though there is no battle, since it is the only record of how
    // far Prepare came.
    for (const std::string& l : model.log()) std::fprintf(log, "%s\n", l.c_str());
    if (log != stdout) std::fclose(log);
    return Fail("stage " + std::to_string(stage) + " cannot be fought");
  }
  // Shared by both callbacks below. The first hands out commands[next] and moves on, so in the
  // second texts[next - 1] is the command last handed out: after the first command next is 1 and a
  // refusal quotes texts[0]. This needs Run to report a refusal before it asks for another
  // command.
  size_t next = 0;
  model.Run(
      [&](BattleCommand* c) {
        // Returning false tells Run that the commands have run out; the log and the result line
        // are still written after that.
        if (next >= commands.size()) return false;
        *c = commands[next++];
        return true;
      },
      [&](const BattleCommand&) { model.Log("refused: " + texts[next - 1]); });
  for (const std::string& l : model.log()) std::fprintf(log, "%s\n", l.c_str());
  if (log != stdout) std::fclose(log);
  // Goes to standard output even with --log, so a script can read the result there without the log
  // around it.
  std::printf("%s\n", model.ResultLine().c_str());
  return 0;
}

// Passes args on with the subcommand still in front, which is why Play and SimulateBattles find
// DIR at index 1 and STAGE at index 2.
int RunBattle(const Args& args) {
  if (!args.empty() && args[0] == "play") return Play(args);
  if (!args.empty() && args[0] == "simulate") return SimulateBattles(args);
  return Fail(
      "usage: jwtool battle play DIR STAGE --seed N --commands FILE [--log FILE]\n"
      "       jwtool battle simulate DIR STAGE --seed N [--runs R] [--party ids]");
}

}  // namespace

JW_COMMAND("battle",
           "jwtool battle play DIR STAGE --seed N --commands FILE [--log FILE]   plays a battle "
           "headless from a command file and prints its log and result; jwtool battle simulate "
           "DIR STAGE --seed N [--runs R] [--party ids]   lets the computer fight both sides and "
           "prints each run and the win rate",
           RunBattle);

}  // namespace jwtool
