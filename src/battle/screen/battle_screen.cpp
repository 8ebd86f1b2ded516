// The battle screen's frame loop: the presenter of the model's requests, the animation of the
// units and the mapping of input to commands.
#include "battle/screen/battle_screen.h"

#include <algorithm>
#include <cstdio>

#include "a_lib/a_dsound.h"
#include "a_lib/a_picwrite.h"
#include "battle/battle_map.h"
#include "battle/combat.h"
#include "battle/effect_table.h"
#include "battle/figures.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "battle/screen/battle_interface.h"
#include "newlib/display.h"
#include "newlib/input.h"
#include "platform/platform.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/skills.h"

namespace {

// Not owned: the pointer only names the registered screen, and the screen's destructor clears it.
BattleScreen* running = nullptr;

constexpr int kFlashMs = 90;
constexpr int kUpperStepMs = 15;
constexpr int kWalkSubSteps = 8;
constexpr int kLeapFrameMs = 20;
constexpr int kLowerBarY = 694;
// These click areas repeat positions that battle_draw.cpp writes as plain numbers, so a picture
// moved there needs its area moved here.
constexpr int kSkillX = 91, kSkillStep = 30, kSkillY = 733, kSkillSize = 26;
constexpr int kEndPhaseX = 944, kEndPhaseY = 730, kEndPhaseW = 72, kEndPhaseH = 32;
// The character data button: the lower bar's level and name strip on the left.
constexpr int kDataRight = 88, kDataBottom = 721;
constexpr int kUpperEndPhaseX = 924, kButtonW = 40, kButtonH = 34;

// Gives -1 for a unit without a character; Animate and DrawUnit skip such units.
int Figure(int u) {
  const BattleUnit& unit = units[u];
  return unit.character >= 0 ? roster[unit.character].figure : -1;
}

}  // namespace

BattleScreen* RunningBattleScreen() {
  return running;
}
void SetRunningBattleScreen(BattleScreen* screen) {
  running = screen;
}

// PlayEffect hands every set it loads to loaded_, and they are released here rather than when the
// effect ends. Clearing running keeps RunningBattleScreen from returning a destroyed screen.
BattleScreen::~BattleScreen() {
  for (PicSet* s : loaded_) {
    FreePic(s);
    delete s;
  }
  if (running == this) running = nullptr;
}

// False without a model, so callers may ask before one is set.
bool BattleScreen::OurTurn() const {
  return model_ && model_->AwaitsPlayer();
}

a_point BattleScreen::UnitPoint(int u) const {
  const a_point p = GridToScreen(battleMap, CellToPixel(battleMap, units[u].cell));
  return a_point{p.x + views_[u].shift.x, p.y + views_[u].shift.y};
}

// Returns -1 over the lower bar, without a map and off the board. The sign of the cell is tested
// before its coordinates are taken.
int BattleScreen::CellUnderPointer(int x, int y) const {
  if (y >= kLowerBarY || battleMap.cells.empty()) return -1;
  const int cell = PixelToCell(battleMap, x, y);
  return cell >= 0 && CellOnBoard(battleMap, CellX(battleMap, cell), CellY(battleMap, cell)) ? cell
                                                                                             : -1;
}

// Tries the drawn figures first and then the cell, so a tall figure can be picked by its head
// although the pointer is over another cell there.
int BattleScreen::UnitUnderPointer(int x, int y) const {
  if (y >= kLowerBarY) return -1;
  // The unit whose picture has an opaque pixel under the pointer, the nearest first: its frame
  // drawn onto a one-pixel surface at the pointer changes that pixel.
  a_surface probe;
  uint16_t pixel[2] = {kFrameKey, kFrameKey};  // one pixel, its row padded to four bytes
  if (!Create(&probe, 1, 1, 16, pixel)) return -1;
  int found = -1;
  // The list runs from back to front, so walking it from the end makes the front figure win where
  // two overlap.
  for (int i = battleMap.drawCount - 1; i >= 0 && found < 0; --i) {
    const DrawItem& item = battleMap.drawList[i];
    if (item.kind != kDrawUnit || !UsedUnit(item.index) || !units[item.index].present) continue;
    const int u = item.index;
    const int facing = views_[u].facing >= 0 ? views_[u].facing : units[u].facing;
    const a_frame* frame =
        FrameOf(FigureSet(Figure(u)), FigureFrame(figures[Figure(u) & 255], views_[u].action,
                                                  UnitWeaponKind(u), facing, views_[u].frame));
    if (!frame) continue;
    const a_point p = UnitPoint(u);
    pixel[0] = kFrameKey;
    // Shifts the figure so that the pointer's pixel falls on 0,0 of the probe. A unit at 300,400
    // with the pointer at 310,380 is drawn at -10,20.
    DrawFrame(frame, &probe, p.x - x, p.y - y);
    if (pixel[0] != kFrameKey) found = u;
  }
  Free(&probe);
  // When no picture was hit, the unit standing on the cell under the pointer counts, provided it
  // is present.
  if (found >= 0) return found;
  const int cell = CellUnderPointer(x, y);
  const int u = cell >= 0 ? UnitAt(cell) : -1;
  return u >= 0 && units[u].present ? u : -1;
}

void BattleScreen::FollowPointer() {
  hoveredCell_ = CellUnderPointer(input.mouse_x, input.mouse_y);
  hoveredUnit_ = UnitUnderPointer(input.mouse_x, input.mouse_y);
}

// Advances everything that runs by the clock. Times are subtracted as unsigned numbers, so the
// differences stay right when the clock wraps round.
void BattleScreen::Animate(uint32_t now) {
  if (now - flashTime_ >= kFlashMs) {
    flashTime_ = now;
    flashFrame_ = (flashFrame_ + 1) % 8;
  }
  // The upper bar slides in while the pointer is near the top.
  while (now - upperTime_ >= kUpperStepMs) {
    // Adds the fixed step instead of jumping to now, so left-over time carries on: after 40 ms the
    // bar has moved two steps, and 10 ms count towards the next. The full 40 pixels take 20 steps,
    // or 300 ms.
    upperTime_ += kUpperStepMs;
    upperY_ = std::clamp(upperY_ + (input.mouse_y <= 40 ? 2 : -2), -40, 0);
  }
  for (int u = 0; u < kUnitSlots; ++u) {
    if (!UsedUnit(u)) continue;
    UnitView& v = views_[u];
    const int fig = Figure(u);
    if (fig < 0) continue;
    const FigureRecord& f = figures[fig & 255];
    const int w = std::clamp(UnitWeaponKind(u), 0, kWeaponKinds - 1);
    // At least one frame, because the count is used as a divisor below.
    const int count = std::max(f.frameCount[v.action][w], 1);
    int delay = std::max(f.frameDelay[v.action][w], 10);
    // Attacks play at twice the speed. The wait for kAttack in Present halves the delay as well,
    // and the two have to agree for the whole attack to be seen.
    if (v.action >= kActAttack0) delay /= 2;
    if (now - v.frameTime >= static_cast<uint32_t>(delay)) {
      v.frameTime = now;
      // Standing and walking repeat. Other actions stop on their last frame and hold it until
      // Present sets a new action.
      if (v.action == kActStand || v.action == kActWalk)
        v.frame = (v.frame + 1) % count;
      else if (v.frame + 1 < count)
        ++v.frame;
      if (v.action == kActStand && units[u].shimmerOn) StepShimmer(u);
    }
  }
}

// One pass of the screen: input, camera, pointer, animation, drawing, then a short sleep. Wait and
// NextCommand both run on it, so scrolling and closing keep working while an animation plays.
void BattleScreen::Frame() {
  PollInput();
  // Closing only sets a flag. The loops that call Frame or Wait test it and leave by themselves.
  if (TakeCloseRequest()) closed_ = true;
  const uint32_t now = Elapsed();
  // On the first frame both clocks start at now; otherwise the upper bar's loop would catch up on
  // all the time since zero.
  if (lastFrame_ == 0) upperTime_ = flashTime_ = now;
  lastFrame_ = now;
  // Arrow keys scroll, and so does the wheel.
  static constexpr int kArrows[4] = {plat::VK_UP, plat::VK_RIGHT, plat::VK_DOWN, plat::VK_LEFT};
  // The index is passed on as the scroll direction, so the order of kArrows, up, right, down,
  // left, matters.
  for (int d = 0; d < 4; ++d)
    if (plat::AsyncKeyState(kArrows[d]) & 0x8000) ScrollCamera(&battleMap, d, now);
  if (input.wheel) StepFocus(&battleMap, input.wheel > 0 ? kScrollUp : kScrollDown);
  if (KeyPressed('F')) fast = !fast;
  // The buffer names show only while Alt is held, whereas F switches fast play on and off.
  showNames_ = (plat::AsyncKeyState(plat::VK_MENU) & 0x8000) != 0;
  // The pointer is followed after input and scrolling, so that the drawing below uses the cell now
  // under it.
  FollowPointer();
  Animate(now);
  Draw();
  present.full_redraw = true;
  ::Present(&cursor_set, present.cursor_frame);
  plat::Sleep(10);
}

// Blocks for the given time while frames keep running. At least one frame is drawn, even for zero
// or a negative time. With fast set, a phase that is not ours takes a quarter of it: 1000 ms
// become 250.
void BattleScreen::Wait(int ms) {
  const bool computer = model_ && model_->state().phaseSide != kSideOurs;
  if (fast && computer) ms /= 4;
  const uint32_t start = Elapsed();
  do Frame();
  while (!closed_ && Elapsed() - start < static_cast<uint32_t>(std::max(ms, 0)));
}

// Plays an effect to its end before returning.
void BattleScreen::PlayEffect(const std::string& pictures, const std::string& overlay, a_point at,
                              int frameMs, const std::string& sound) {
  auto load = [&](const std::string& name) -> PicSet* {
    if (name.empty() || !EffectFileExists((name + ".pic1").c_str())) return nullptr;
    PicSet* set = new PicSet;
    LoadPic(set, name.c_str(), -1, -1);
    loaded_.push_back(set);
    return set;
  };
  EffectView e;
  e.set = load(pictures);
  e.overlay = load(overlay);
  // The sound comes before the test for the picture, so it is heard even when the picture is
  // missing.
  if (!sound.empty()) ::sound.PlayEffect(sound.c_str());
  if (!e.set) return;  // a missing picture finishes at once
  e.frames = e.set->count;
  e.at = at;
  // The list holds a copy of e, so the loop has to write each frame number into that copy;
  // counting in e alone would leave the drawing on the first frame.
  effects_.push_back(e);
  for (e.frame = 0; e.frame < e.frames && !closed_; ++e.frame) {
    effects_.back().frame = e.frame;
    Wait(frameMs);
  }
  effects_.pop_back();
}

// Shows six steps: the three frames of the side at 120 ms each, then the last one held for three
// times 200 ms, 960 ms in all. The enemy's frames start at 3.
void BattleScreen::ShowTurnBanner(int side) {
  ::sound.PlaySoundNumber(side == kSideOurs ? 10 : 11);
  const int first = side == kSideOurs ? 0 : battle_frames::kBannerFrames;
  for (int i = 0; i < battle_frames::kBannerFrames * 2 && !closed_; ++i) {
    bannerFrame_ = first + std::min(i, battle_frames::kBannerFrames - 1);
    Wait(i < battle_frames::kBannerFrames ? 120 : 200);
  }
  bannerFrame_ = -1;
}

void BattleScreen::ShowResultPicture(int victory) {
  ::sound.PlaySoundNumber(victory ? 28 : 29);
  resultFrame_ = victory ? 0 : 1;
  Wait(1000);
  resultFrame_ = -1;
}

// Plays a request to its end before returning, so the model goes on only after the player has seen
// it. Once the screen is closed, requests return at once and nothing more is shown.
void BattleScreen::Present(const PresentRequest& r) {
  if (closed_) return;
  // Becomes -1 for an unused unit, and the kinds that need a unit then do nothing.
  const int u = UsedUnit(r.unit) ? r.unit : -1;
  switch (r.kind) {
    case PresentKind::kPhaseBanner:
      ShowTurnBanner(r.value);
      break;
    case PresentKind::kSkillName:
      if (r.value >= 0 && r.value < kSkillSlots) banner_ = skillTable[r.value].name;
      Wait(r.ms > 0 ? r.ms : 500);
      banner_.clear();
      break;
    case PresentKind::kMessage:
    case PresentKind::kMedicineLines:
      banner_ = r.text;
      Wait(r.ms > 0 ? r.ms : 1200);
      banner_.clear();
      break;
    // The shift is measured from the unit's present cell to r.value, so the unit must still be on
    // its old cell when this arrives. The walking action is left on afterwards, and a following
    // step continues its cycle.
    case PresentKind::kWalkStep: {
      if (u < 0) break;
      UnitView& v = views_[u];
      const a_point from = CellToPixel(battleMap, units[u].cell);
      const a_point to = CellToPixel(battleMap, r.value);
      v.action = kActWalk;
      v.facing = StepFacing(units[u].cell, r.value);
      for (int s = 1; s <= kWalkSubSteps && !closed_; ++s) {
        // Multiplies before dividing, so the eighth sub-step lands exactly on the target.
        v.shift = a_point{(to.x - from.x) * s / kWalkSubSteps, (to.y - from.y) * s / kWalkSubSteps};
        // A request of 200 ms gives 25 ms a sub-step, and the lower limit leaves each at least 1
        // ms.
        Wait(std::max(r.ms, kWalkSubSteps) / kWalkSubSteps);
      }
      v.shift = {0, 0};
      v.facing = -1;
      break;
    }
    case PresentKind::kLeap: {
      if (u < 0) break;
      UnitView& v = views_[u];
      const FigureRecord& f = figures[Figure(u) & 255];
      const int w = std::clamp(UnitWeaponKind(u), 0, kWeaponKinds - 1);
      v.action = kActLeap;
      v.frame = 0;
      // The take-off frames play on the spot; only after them does the figure leave its cell.
      for (int k = 0; k < f.takeoffFrames[w] && !closed_; ++k) {
        v.frame = k;
        Wait(f.frameDelay[kActLeap][w]);
      }
      const a_point p0 = CellToPixel(battleMap, units[u].cell);
      const a_point p1 = CellToPixel(battleMap, r.value);
      // While this is set, DrawUnit leaves out the marks on the ground.
      v.airborne = true;
      for (int k = 0; k < kLeapFlightFrames && !closed_; ++k) {
        const a_point p = LeapFlightPoint(p0, p1, k);
        v.shift = a_point{p.x - p0.x, p.y - p0.y};
        // Spreads four frames over the flight: with three take-off frames it runs through 3, 4, 5
        // and 6. The cap is the frame before the last.
        v.frame = std::min(f.takeoffFrames[w] + k * 4 / kLeapFlightFrames,
                           std::max(f.frameCount[kActLeap][w] - 2, 0));
        Wait(kLeapFrameMs);
      }
      v.shift = {0, 0};
      v.airborne = false;
      break;
    }
    // The leap leaves its action in place, and this request puts the unit back to standing.
    case PresentKind::kLanding:
      if (u < 0) break;
      views_[u].frame = std::max(figures[Figure(u) & 255].frameCount[kActLeap][0] - 1, 0);
      Wait(100);
      views_[u].action = kActStand;
      views_[u].frame = 0;
      break;
    case PresentKind::kStartEffect: {
      if (u < 0) break;
      const StartEffectChoice c = ChooseStartEffect(r.value);
      PlayEffect(c.pictures, {}, UnitPoint(u), c.frameMs, c.sound);
      break;
    }
    case PresentKind::kAttack: {
      if (u < 0) break;
      // A value that is no skill uses the first attack animation.
      const int anim = r.value >= 0 && r.value < kSkillSlots ? skillTable[r.value].attackAnim : 0;
      UnitView& v = views_[u];
      const FigureRecord& f = figures[Figure(u) & 255];
      const int w = std::clamp(UnitWeaponKind(u), 0, kWeaponKinds - 1);
      v.action = kActAttack0 + std::clamp(anim, 0, 2);
      v.frame = 0;
      // Restarts the frame clock so that the first attack frame gets its full time.
      v.frameTime = Elapsed();
      // Covers the whole attack: ten frames with a delay of 80 wait 10 * 40 = 400 ms.
      Wait(f.frameCount[v.action][w] * std::max(f.frameDelay[v.action][w] / 2, 10));
      v.action = kActStand;
      v.frame = 0;
      break;
    }
    case PresentKind::kProgressEffect: {
      if (u < 0) break;
      const int target = combatAction.targets[0].unit;
      // Without a usable first target the effect is aimed at the unit's own cell.
      const int cell = UsedUnit(target) ? units[target].cell : units[u].cell;
      const ProgressEffectChoice c =
          ChooseProgressEffect(effectTable, battleMap, units[u].cell, cell, r.value);
      // A full-screen effect keeps 0,0; the others start from their target cell on the screen plus
      // the effect's own offset.
      a_point at{0, 0};
      if (!c.fullScreen) {
        at = GridToScreen(battleMap, CellToPixel(battleMap, c.targetCell));
        at = a_point{at.x + c.dx, at.y + c.dy};
      }
      PlayEffect(c.pictures, c.overlay, at, std::max(c.frameMs, 10), c.sound);
      break;
    }
    // Both kinds run the same timed steps, but kClosingNumbers puts up no numbers and so only
    // waits.
    case PresentKind::kNumbers:
    case PresentKind::kClosingNumbers: {
      numbers_.clear();
      if (r.kind == PresentKind::kNumbers)
        for (const TargetEntry& e : combatAction.targets) {
          // Empty entries and misses get no number.
          if (e.unit < 0 || !UsedUnit(e.unit) || e.miss) continue;
          RisingNumber n;
          n.unit = e.unit;
          n.value = e.hp;
          // A positive hp takes colour 3 whatever the element. Otherwise element 2 gives 1,
          // element 1 gives 2 and the rest 0.
          n.colour = e.hp > 0 ? 3 : e.element == 2 ? 1 : e.element == 1 ? 2 : 0;
          n.critical = e.critical;
          n.triple = e.triple;
          n.at = UnitPoint(e.unit);
          numbers_.push_back(n);
        }
      const int steps = 16;
      for (int s = 0; s < steps && !closed_; ++s) {
        // The numbers climb three pixels a step, from 0 to 45, and vanish after the last one.
        for (RisingNumber& n : numbers_) n.rise = s * 3;
        Wait(std::max(r.ms, steps) / steps);
      }
      numbers_.clear();
      break;
    }
    case PresentKind::kEndEffects: {
      const EndEffectChoice ends = ChooseEndEffects(combatAction);
      int on = -1;
      // Finds the first target that shows this end effect. If none does, the request's own unit is
      // used, and without that the effect is skipped.
      for (int i = 0; i < kActionTargets && on < 0; ++i)
        if (ends.target[i] == r.value && UsedUnit(combatAction.targets[i].unit))
          on = combatAction.targets[i].unit;
      if (on < 0) on = u;
      if (on < 0) break;
      PlayEffect(EndEffectPictures(r.value), {}, UnitPoint(on), kEndEffectFrameMs,
                 EndEffectSound(r.value));
      break;
    }
    case PresentKind::kFade: {
      // The units are collected once before the fade, so the same ones go through all sixteen
      // levels from 256 down to 16.
      std::vector<int> fading;
      for (int v = 0; v < kUnitSlots; ++v)
        if (UsedUnit(v) && model_ && model_->CurrentHp(units[v]) <= 0) fading.push_back(v);
      for (int level = 256; level > 0 && !closed_; level -= 16) {
        for (int v : fading) views_[v].fade = level;
        Wait(std::max(r.ms, 16) / 16);
      }
      // A fresh view drops the fade together with any action, frame or shift left in the slot.
      for (int v : fading) views_[v] = UnitView{};
      break;
    }
    case PresentKind::kResult:
      ShowResultPicture(r.value);
      break;
    case PresentKind::kWait:
      Wait(r.ms);
      break;
    case PresentKind::kSound:
      // A sound name goes before a number, and a negative number without a name is silent.
      if (!r.text.empty())
        ::sound.PlayEffect(r.text.c_str());
      else if (r.value >= 0)
        ::sound.PlaySoundNumber(r.value);
      break;
    case PresentKind::kMusic:
      ::sound.PlayMusicNumber(r.value);
      break;
    case PresentKind::kCharacterData:
      // The party screen is the campaign's; the battle goes on when it closes.
      if (characterData_) characterData_(r.unit);
      break;
  }
}

// Turns this frame's input into at most one command. The first match returns, so keys go before
// the mouse and the bars before the map. The model must be set, as NextCommand makes sure.
bool BattleScreen::MapCommand(BattleCommand* out) {
  const BattleState& s = model_->state();
  const int u = s.current;
  auto cellCommand = [&](CommandKind kind, int cell) {
    out->kind = kind;
    out->x = CellX(battleMap, cell);
    out->y = CellY(battleMap, cell);
    return true;
  };
  auto simple = [&](CommandKind kind, int a = -1) {
    out->kind = kind;
    out->a = a;
    return true;
  };
  // Keys.
  if (KeyPressed(plat::VK_ESCAPE) &&
      (s.step == BattleStep::kTargeting || s.step == BattleStep::kFacing))
    return simple(CommandKind::kCancel);
  if (KeyPressed(plat::VK_BACK)) return simple(CommandKind::kUndo);
  if (KeyPressed(plat::VK_RETURN)) return simple(CommandKind::kEndPhase);
  if (KeyPressed(plat::VK_TAB)) return simple(CommandKind::kNextActor);
  // Space only centres the view on the current unit; it gives no command, and the checks below
  // still run.
  if (KeyPressed(plat::VK_SPACE) && UsedUnit(u)) battleMap.focus = units[u].cell;
  // Key 1 is slot 0 and key 0 is slot 9, as the digits on the skill bar show.
  for (int i = 0; i < kManBattleSkills; ++i)
    if (KeyPressed('0' + (i + 1) % 10) && s.step == BattleStep::kCommand)
      return simple(CommandKind::kSkill, i);
  const int mx = input.mouse_x, my = input.mouse_y;
  // A click counts when the button is released.
  const bool left = input.left == kButtonReleased, right = input.right == kButtonReleased;
  // The buttons of the upper bar work when it is fully in.
  if (left && upperY_ == 0 && my < kButtonH) {
    if (mx >= kUpperEndPhaseX && mx < kUpperEndPhaseX + kButtonW)
      return simple(CommandKind::kEndPhase);
  }
  // The lower bar: the skill icons and the end-phase button.
  if (left && my >= kSkillY && my < kSkillY + kSkillSize) {
    for (int i = 0; i < kManBattleSkills; ++i) {
      const int x = kSkillX + kSkillStep * i;
      // Icons are 26 wide at a spacing of 30, so slot 2 covers 151 to 176 and the four pixels
      // after it choose nothing.
      if (mx >= x && mx < x + kSkillSize) return simple(CommandKind::kSkill, i);
    }
  }
  if (left && mx <= kDataRight && my >= kLowerBarY && my <= kDataBottom)
    return simple(CommandKind::kCharacterData);
  if (left && mx >= kEndPhaseX && mx < kEndPhaseX + kEndPhaseW && my >= kEndPhaseY &&
      my < kEndPhaseY + kEndPhaseH)
    return simple(CommandKind::kEndPhase);
  // Keeps clicks on the lower bar from acting on the map behind it.
  if (my >= kLowerBarY) return false;
  const int cell = hoveredCell_;
  switch (s.step) {
    case BattleStep::kCommand:
      if (right) return simple(CommandKind::kUndo);
      if (!left) return false;
      // Choosing another of our units goes before the cell tests, so clicking its picture never
      // starts a walk.
      if (hoveredUnit_ >= 0 && hoveredUnit_ != u && units[hoveredUnit_].side == kSideOurs)
        return simple(CommandKind::kSelect, hoveredUnit_);
      if (cell < 0 || !UsedUnit(u)) return false;
      if (cell == units[u].cell || hoveredUnit_ == u) return cellCommand(CommandKind::kFace, cell);
      // The reach counts only if it was computed for this unit, and a cell that can be both walked
      // and leapt to is walked to.
      if (moveStores.unit == u && moveStores.walkReach[cell] == 1)
        return cellCommand(CommandKind::kWalk, cell);
      if (moveStores.unit == u && moveStores.leapReach[cell] == 1)
        return cellCommand(CommandKind::kLeap, cell);
      return false;
    case BattleStep::kTargeting:
      if (right) return simple(CommandKind::kCancel);
      if (left && cell >= 0) return cellCommand(CommandKind::kTarget, cell);
      return false;
    case BattleStep::kFacing:
      if (right) return simple(CommandKind::kCancel);
      if (left) return simple(CommandKind::kEndAction);
      // Turning follows the pointer without a click. The comparison sends a command only when the
      // facing would change; otherwise there would be one every frame.
      if (cell >= 0 && UsedUnit(u) && cell != units[u].cell &&
          FacingTowards(units[u].x, units[u].y, CellX(battleMap, cell), CellY(battleMap, cell)) !=
              units[u].facing)
        return cellCommand(CommandKind::kFace, cell);
      return false;
    default:
      return false;
  }
}

// Runs frames until the player gives a command. False means that there is no model or that the
// screen was closed.
bool BattleScreen::NextCommand(BattleCommand* out) {
  if (!model_) return false;
  for (;;) {
    Frame();
    if (closed_) return false;
    // The screen keeps running while the model is not waiting for the player.
    if (!model_->AwaitsPlayer()) continue;
    const BattleStep step = model_->state().step;
    // Computes the reach when the current unit has changed, before MapCommand reads it and the
    // next frame marks it.
    if (step == BattleStep::kCommand && UsedUnit(model_->state().current) &&
        moveStores.unit != model_->state().current)
      ComputeWalkReach(model_->state().current);
    *out = BattleCommand{};
    // MapCommand fills only the fields its command needs, so the command is reset before each try.
    if (MapCommand(out)) return true;
  }
}
