// jwtool battle simulate: battles of a game folder fought by the computer on both sides (ours
// decide as allied units do), one per seed from the given one on. Prints each run's result,
// turns and the damage each character's skills did, then the win rate.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_map.h"
#include "battle/enemy/simulate.h"
#include "battle/figures.h"
#include "battle/stage.h"
#include "campaign/gamestate.h"
#include "jwtool/command.h"
#include "newlib/edition.h"
#include "newlib/tools.h"
#include "platform/platform.h"
#include "rules/game_state.h"
#include "rules/gametext.h"
#include "scripts/stage_script.h"

namespace jwtool {

namespace {

// Handed to SimulateBattle as the limit on turns, so that a battle neither side can finish does
// not hold up the remaining runs. A run that reports itself capped is printed with "(turn cap)".
constexpr int kTurnCap = 100;

// The campaign of a simulated battle: the steps after a battle are not taken.
class QuietCampaign : public CampaignHooks {
 public:
  // The hooks of this class neither print nor change the game state, so standard output holds just
  // the run lines and the win rate.
  void CheckAchievements(int) override {}
  bool UnlockSet(int) const override { return false; }
  void SetUnlock(int) override {}
  // Reports that no city was opened and leaves gameState.city_open alone, where the hook of battle
  // play marks the city.
  bool OpenCity(int) override { return false; }
  std::string NodeName(int node) const override { return "node " + std::to_string(node); }
  void RestockStores() override {}
  void RunQuestRules() override {}
  void SaveCurrentSlot() override {}
  void CentreOnNode(int) override {}
};

// Same rules as the Number of battle play, which is local to its own file: digits only, ten at
// most, and *out is written even when the range test fails. A change to one does not reach the
// other.
bool Number(const std::string& text, long low, long high, long* out) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *out = std::stol(text);
  return *out >= low && *out <= high;
}

// "0,3,7" into character numbers of our side.
bool PartyList(const std::string& text, std::vector<int>* out) {
  // An empty item is refused by Number, so "0,,3" fails, while "0,3," passes because getline
  // yields nothing after the last comma. Repeated numbers are not filtered out. Items are appended
  // to *out, so two --party options add up and the size test at the end covers their sum.
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    long c = 0;
    if (!Number(item, 0, kFirstStageCharacter - 1, &c)) return false;
    out->push_back(static_cast<int>(c));
  }
  return !out->empty() && static_cast<int>(out->size()) <= kBattleParty;
}

const char* OutcomeName(BattleOutcome o) {
  switch (o) {
    case BattleOutcome::kWon:
      return "won";
    case BattleOutcome::kLost:
      return "lost";
    case BattleOutcome::kNoResult:
      return "no result";
    case BattleOutcome::kLeft:
      return "left";
    default:
      return "running";
  }
}

// Deploys the party at our positions in order (each where it fits); the number deployed.
int DeployParty(BattleModel& model, const std::vector<int>& party) {
  int deployed = 0;
  // Kept across characters, so a position is not tried again once it has been passed or filled. If
  // the first position refuses character 0 and the second takes it, the next character starts at
  // the third. When the positions run out, the remaining characters are left undeployed.
  size_t p = 0;
  for (int c : party) {
    for (; p < static_cast<size_t>(kOurPositions); ++p) {
      const int cell = stagePositions.our[p];
      // A position with no cell on this map is passed over before its coordinates are worked out.
      if (!CellAt(battleMap, cell)) continue;
      BattleCommand d;
      d.kind = CommandKind::kDeploy;
      d.a = c;
      d.x = CellX(battleMap, cell);
      d.y = CellY(battleMap, cell);
      // The model decides whether the character may stand there; on a refusal the loop tries the
      // same character at the next position.
      if (model.Command(d)) {
        ++deployed;
        ++p;
        break;
      }
    }
  }
  return deployed;
}

}  // namespace

int SimulateBattles(const Args& args) {
  if (args.size() < 3)
    return Fail("usage: jwtool battle simulate DIR STAGE --seed N [--runs R] [--party ids]");
  const std::string dir = args[1];
  long stage = 0, seed = 1, runs = 1;
  if (!Number(args[2], 0, kStages - 1, &stage))
    return Fail(args[2] + ": not a stage number 0.." + std::to_string(kStages - 1));
  bool haveSeed = false;
  // Stays empty without --party, which makes each run take the members of the start city instead.
  std::vector<int> chosen;
  for (size_t i = 3; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail(args[i] + " needs a value");
    if (args[i] == "--seed") {
      if (!Number(args[i + 1], 0, 0xFFFFFFFFl, &seed)) return Fail(args[i + 1] + ": not a seed");
      haveSeed = true;
    } else if (args[i] == "--runs") {
      // At least one run keeps the division in the win rate defined, and the upper limit keeps won
      // * 100 at 10,000,000 or less, well within an int.
      if (!Number(args[i + 1], 1, 100000, &runs))
        return Fail(args[i + 1] + ": not a number of runs 1..100000");
    } else if (args[i] == "--party") {
      if (!PartyList(args[i + 1], &chosen))
        return Fail(args[i + 1] + ": not a list of 1 to " + std::to_string(kBattleParty) +
                    " of our characters, as 0,3,7");
    } else {
      return Fail(args[i] + ": unknown option");
    }
  }
  if (!haveSeed) return Fail("battle simulate needs --seed N");

  // The steps from here to the loop are done once for all runs; only the game data and the new
  // game are repeated per run.
  plat::Init({.headless = true});
  SetEdition(false, true);
  if (chdir(dir.c_str()) != 0)
    return Fail(dir + ": cannot enter the game folder: " + std::strerror(errno));
  LoadFigureTables();
  load_game_texts();
  allocate_tables();

  int won = 0;
  for (long run = 0; run < runs; ++run) {
    // Each run starts from the data as read, whatever the battle before changed.
    load_game_data();
    new_game();
    // Run 5 from seed 10 uses seed 14, so that run can be repeated alone with --seed 14. The cast
    // wraps past the 32-bit limit: after seed 4294967295 comes 0.
    const uint32_t runSeed = static_cast<uint32_t>(seed + run);
    // Has to follow new_game, which draws random numbers itself; seeded earlier, the battle would
    // start from a later point of the sequence.
    tools.SeedRand(runSeed);
    StageHeader header;
    if (!ReadScriptHeader(static_cast<int>(stage), &header))
      return Fail("stage " + std::to_string(stage) + ": no script in " + dir);
    CStageScript script;
    if (!script.Load(static_cast<int>(stage)))
      return Fail("stage " + std::to_string(stage) + ": the script cannot be read");
    std::vector<int> party = chosen;
    // Read after new_game has set up the city. Negative entries are empty places and are skipped.
    if (party.empty())
      for (int c : gameState.city_members[kStartCity])
        if (c >= 0) party.push_back(c);
    QuietScenes scenes;
    QuietCampaign campaign;
    HeadlessPresenter presenter;
    // Used in two roles: the model asks it for the enemy's decisions through hosts, and
    // SimulateBattle gets it directly. Its damage table is read after the battle, and being new in
    // each run it starts without the sums of the run before.
    SimulationBehaviour behaviour;
    BattleHosts hosts;
    hosts.script = &script;
    hosts.scenes = &scenes;
    hosts.campaign = &campaign;
    hosts.presenter = &presenter;
    hosts.enemy = &behaviour;
    BattleModel model(hosts);
    if (!model.Prepare(static_cast<int>(stage), header)) {
      // Goes to standard error, which keeps these lines out of the results on standard output.
      for (const std::string& l : model.log()) std::fprintf(stderr, "%s\n", l.c_str());
      return Fail("stage " + std::to_string(stage) + " cannot be fought");
    }
    // Prepare can leave a battle that is already under way; then there is nothing to deploy and no
    // start to give.
    if (!model.started()) {
      // The number deployed is not looked at here: a start command that the model refuses is what
      // ends the whole simulation.
      DeployParty(model, party);
      BattleCommand start;
      start.kind = CommandKind::kStart;
      if (!model.Command(start))
        return Fail("stage " + std::to_string(stage) + ": the party cannot be deployed");
    }
    const SimulationResult r = SimulateBattle(model, behaviour, kTurnCap);
    won += r.outcome == BattleOutcome::kWon;
    std::string damage;
    // Each entry brings its own leading space, as in " 0:350 3:120", which is why the format below
    // has none between "damage" and the text.
    for (const auto& [c, d] : behaviour.damage)
      damage += " " + std::to_string(c) + ":" + std::to_string(d);
    std::printf("run %ld seed %u: %s turns %d%s; damage%s\n", run + 1, runSeed,
                OutcomeName(r.outcome), r.turns, r.capped ? " (turn cap)" : "",
                damage.empty() ? " none" : damage.c_str());
  }
  // Whole-number division rounds down: 2 wins in 3 runs print as 66%. Capped runs count among the
  // runs like the others.
  std::printf("win rate %d/%ld (%ld%%)\n", won, runs, won * 100 / runs);
  return 0;
}

}  // namespace jwtool
