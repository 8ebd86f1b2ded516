// The battle on screen: the presenter that animates every request of the battle model and the
// frame loop that turns the player's clicks and keys into the model's commands.
//
// The model pulls its commands through NextCommand and pushes its animations through Present;
// both run frames (input, animation, drawing, showing) until the command is given or the
// animation's condition is met. The screen keeps the state of its pictures (animation frames,
// walk sub-steps, flights, fades, rising numbers) to itself, so the model's state and its
// hash are the same with or without a screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "a_lib/a_graph.h"
#include "battle/model/battle_model.h"
#include "newlib/graph.h"

// What the screen shows of one unit besides the model's state.
struct UnitView {
  int action = 0;  // the figure action drawn
  int frame = 0;
  uint32_t frameTime = 0;
  a_point shift = {0, 0};  // walk sub-step or leap flight, in pixels
  bool airborne = false;   // drawn in the depth of the later cell
  int fade = 256;          // 256 opaque .. 0 gone
  int facing = -1;         // -1: the unit's own
};

// A number rising over a unit.
struct RisingNumber {
  int unit = -1;
  int value = 0;
  int colour = 0;  // 0 physical, 1 ice, 2 fire, 3 recovery
  bool critical = false, triple = false;
  int rise = 0;  // pixels risen
  a_point at = {0, 0};
};

// A running effect picture.
struct EffectView {
  const PicSet* set = nullptr;
  const PicSet* overlay = nullptr;
  int frame = 0, frames = 0;
  a_point at = {0, 0};
};

class BattleScreen : public BattlePresenter {
 public:
  BattleScreen() = default;
  ~BattleScreen() override;
  void SetModel(BattleModel* model) { model_ = model; }
  // The stage's objectives for the upper bar.
  void SetHeader(const StageHeader& header) { header_ = header; }
  // What the character data button opens for a unit (the campaign's party screen); the battle
  // goes on when it returns.
  void SetCharacterData(std::function<void(int unit)> open) { characterData_ = std::move(open); }

  // BattlePresenter: shows the request and returns when its animation is over.
  void Present(const PresentRequest& request) override;
  // Runs frames until the player gives a command; false when the window is closed.
  bool NextCommand(BattleCommand* out);

  // One frame: input, animation, drawing and showing.
  void Frame();
  void ShowTurnBanner(int side);
  void ShowResultPicture(int victory);
  // Draws the whole screen into the back buffer.
  void Draw();
  // The hovered cell and unit for the pointer at (x, y) (PixelToCell through the camera).
  int CellUnderPointer(int x, int y) const;
  int UnitUnderPointer(int x, int y) const;
  // Computer phases shown at four times the speed (presentation only).
  bool fast = false;

 private:
  std::function<void(int unit)> characterData_;
  void Animate(uint32_t now);
  void FollowPointer();
  void DrawBattleMap();
  void DrawOverlays();
  void DrawUnit(int u);
  void DrawBars();
  void DrawSkillBar(int u);
  void DrawUpperBar();
  void DrawHateWindow(int enemy);
  void DrawHoveredPanel(int u);
  void DrawBuffers(int u, int x, int step);
  void DrawNumbers();
  void DrawEffects();
  void DrawBanner();
  // While targeting: the chance to hit the hovered hostile target.
  void DrawHitChance();
  a_point UnitPoint(int u) const;
  // Frames until `ms` have passed (scaled by the fast key in computer phases).
  void Wait(int ms);
  void PlayEffect(const std::string& pictures, const std::string& overlay, a_point at, int frameMs,
                  const std::string& sound);
  bool MapCommand(BattleCommand* out);
  bool OurTurn() const;

  BattleModel* model_ = nullptr;
  StageHeader header_;
  UnitView views_[128];
  std::vector<RisingNumber> numbers_;
  std::vector<EffectView> effects_;
  std::string banner_;
  int bannerFrame_ = -1;  // turn banner frame, -1 none
  int resultFrame_ = -1;
  int hoveredCell_ = -1, hoveredUnit_ = -1;
  int upperY_ = -40;
  uint32_t upperTime_ = 0, lastFrame_ = 0;
  int flashFrame_ = 0;
  uint32_t flashTime_ = 0;
  int blink_ = 0;
  bool closed_ = false;
  bool showNames_ = false;
  std::vector<PicSet*> loaded_;  // effect sets loaded for the running request
};

// The frames of the turn numerals for a turn number (1..999), left to right: the digits, the
// tens and hundreds signs (a tens digit of 1 left out) and the closing word.
std::vector<int> TurnNumeralFrames(int turn);
// The clock frame of a skill with `left` of its `cooldown` still to wait.
int CooldownClockFrame(int left, int cooldown);
// The lines of the hate window: every unit of sides 0 and 1 by the enemy's hate toward it,
// highest first (stealthy units too, unlike the enemy's own choice).
std::vector<int> HateWindowOrder(int enemy);
// Whether a unit is drawn tinted for its low HP: below a quarter of its maximum.
bool DrawnTinted(int hp, int maxHp);

// The running battle screen (null outside a battle): the scene host draws over it.
BattleScreen* RunningBattleScreen();
void SetRunningBattleScreen(BattleScreen* screen);
