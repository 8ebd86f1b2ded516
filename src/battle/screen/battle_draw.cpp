// The drawing of the battle screen: the map with its overlays and units, the bars, the panels,
// the hate window, banners, rising numbers and effects.
#include <algorithm>
#include <cstdio>

#include "battle/battle_map.h"
#include "battle/combat.h"
#include "battle/figures.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "battle/screen/battle_interface.h"
#include "battle/screen/battle_screen.h"
#include "newlib/display.h"
#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "newlib/text.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/gametext.h"
#include "rules/skills.h"

namespace {

namespace bf = battle_frames;

// The lower bar's 694 is defined again in battle_screen.cpp for the pointer tests. Skill icons are
// drawn at kSkillBarY + 11 = 733, which is kSkillY there, so a change here must be made in both
// files.
constexpr int kLowerBarY = 694, kSkillBarY = 722;
// Colours are 16-bit words with five bits each for red, green and blue, red highest, so 0x7C00 is
// full red.
constexpr uint16_t kWhite = 0x7FFF, kShadow = 0, kGold = 0x7F0A, kRedTint = 0x7C00;
constexpr uint16_t kDimTint = 0x2108, kHighlight = 0x7FFF;

BattleInterface& ui = battleInterface;

void Put(const PicSet* set, int i, int x, int y) {
  DrawFrame(FrameOf(set, i), &screen, x, y);
}

// The roster's mp, rage and level go through here before they are compared or drawn, while fields
// such as figure and battleSkills are read directly.
int Value(int32_t masked) {
  return CTools::Mask(masked);
}

}  // namespace

// Spells the turn as numeral frames, where a digit's frame index is the digit itself. 25 gives 2,
// kTens, 5, kTurnWord. 10 gives just kTens and kTurnWord, because a tens digit of 1 is left out.
// 105 gives 1, kHundreds, 0, 5, kTurnWord, the zero standing for the empty tens. Turns outside 1
// to 999 are clamped.
std::vector<int> TurnNumeralFrames(int turn) {
  const int n = std::clamp(turn, 1, 999);
  const int h = n / 100, t = n / 10 % 10, o = n % 10;
  std::vector<int> out;
  if (h > 0) {
    out.push_back(h);
    out.push_back(bf::kHundreds);
  }
  if (t > 0) {
    if (t != 1) out.push_back(t);
    out.push_back(bf::kTens);
  } else if (h > 0 && o > 0) {
    out.push_back(0);
  }
  if (o > 0) out.push_back(o);
  out.push_back(bf::kTurnWord);
  return out;
}

// Maps the remaining cooldown onto twelve frames that end at kClockLast, 54. With 3 of 6 left, 3 *
// 12 / 6 = 6 gives frame 48. With all of it left, 12 is clamped to 11 and gives 43. A cooldown of
// zero or less returns the last frame before the division.
int CooldownClockFrame(int left, int cooldown) {
  if (cooldown <= 0) return bf::kClockLast;
  const int l = std::clamp(static_cast<int>(int64_t{left} * 12 / cooldown), 0, 11);
  return bf::kClockLast - l;
}

// Takes every used slot that is not on the enemy side. The result can be empty, so a caller has to
// check before it reads the first entry.
std::vector<int> HateWindowOrder(int enemy) {
  std::vector<int> order;
  for (int v = 0; v < kUnitSlots; ++v)
    if (UsedUnit(v) && units[v].side != kSideEnemy) order.push_back(v);
  // Exchange sort, highest hate (over all its slots) first; equal hate keeps slot order.
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j)
      if (Hate(enemy, order[j]) > Hate(enemy, order[i])) std::swap(order[i], order[j]);
  return order;
}

// True below a quarter of the maximum: 24 of 100 gives 96 < 100 and is tinted, 25 of 100 is not.
// The product is 64-bit so that large hit points cannot overflow, and a maximum of zero is never
// tinted.
bool DrawnTinted(int hp, int maxHp) {
  return maxHp > 0 && int64_t{hp} * 4 < maxHp;
}

// Paints back to front, so the order of the calls decides what covers what: effects and numbers
// lie over the map, the bars over those, and the turn banner and result picture over everything.
void BattleScreen::Draw() {
  SetClip(&screen, nullptr);
  FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, 0);
  // Without a map the frame stays black, bars included.
  if (battleMap.cells.empty()) return;
  DrawBattleMap();
  DrawEffects();
  DrawNumbers();
  DrawHitChance();
  DrawBars();
  DrawBanner();
  SetClip(&screen, nullptr);
  // A negative frame number means that no picture is showing; ShowTurnBanner and ShowResultPicture
  // set it back to -1 when they finish.
  if (bannerFrame_ >= 0) Put(&ui.turnBanner, bannerFrame_, 512, 300);
  if (resultFrame_ >= 0) Put(&ui.result, resultFrame_, 512, 360);
}

// Background, pieces and overlays lie flat under everything. Mask objects, units and boxes then go
// through one sorted list so that they can hide each other, and the foreground closes over them.
void BattleScreen::DrawBattleMap() {
  SetClip(&screen, nullptr);
  DrawMapBackground(&battleMap, a_point{0, 0});
  DrawMapPieces(&battleMap);
  DrawOverlays();
  // The draw list in depth order: a unit in flight stands in the depth of its later cell.
  std::vector<DrawItem> items;
  for (int u = 0; u < kUnitSlots; ++u)
    if (UsedUnit(u)) items.push_back(DrawItem{kDrawUnit, u, units[u].cell});
  for (int c = 0; c < static_cast<int>(battleMap.cells.size()); ++c)
    if (model_ && model_->BoxAt(c)) items.push_back(DrawItem{kDrawBox, c, c});
  // The sorted list stays in battleMap after drawing. UnitUnderPointer walks it backwards to find
  // the front unit, so picking follows the order of the last drawn frame.
  RebuildDrawList(&battleMap, items.data(), static_cast<int>(items.size()));
  // Figures and boxes are cut at the map's view rectangle; the clip is lifted again before the
  // foreground.
  SetClip(&screen, &battleMap.viewRect);
  for (int i = 0; i < battleMap.drawCount; ++i) {
    const DrawItem& item = battleMap.drawList[i];
    if (item.kind == kDrawMask) {
      DrawMaskObject(battleMap, item.index);
    } else if (item.kind == kDrawUnit) {
      DrawUnit(item.index);
    } else {
      // A treasure box: a small lacquered chest on its cell.
      const a_point p = GridToScreen(battleMap, CellToPixel(battleMap, item.index));
      FillRect(&screen, p.x - 14, p.y - 20, 28, 18, 0x4d05);
      FillRect(&screen, p.x - 14, p.y - 22, 28, 4, 0x6b4a);
      FillRect(&screen, p.x - 3, p.y - 14, 6, 6, 0x7F0A);
    }
  }
  SetClip(&screen, nullptr);
  DrawMapForeground(&battleMap, a_point{0, 0});
}

// Marks cells only on the player's turn and only in the command and targeting steps. In other
// states the list stays empty and hoverFrame stays -1, so nothing is drawn.
void BattleScreen::DrawOverlays() {
  if (!model_) return;
  const BattleState& s = model_->state();
  const bool player = OurTurn();
  std::vector<CellMark> marks;
  int hoverFrame = -1;
  // The move stores hold the reach of one unit at a time. Without the comparison, the cells of the
  // previous unit would be marked until NextCommand has computed the new one.
  if (player && s.step == BattleStep::kCommand && moveStores.unit == s.current) {
    marks = MoveMarks();
    hoverFrame = 4;
  } else if (player && s.step == BattleStep::kTargeting) {
    std::vector<int> area;
    // The affected area is shown only while the pointer is on a cell the skill can reach;
    // otherwise the marks are made from an empty area.
    if (hoveredCell_ >= 0 && moveStores.skillReach[hoveredCell_] == 1)
      area = SkillArea(s.chosenSkill, hoveredCell_);
    marks = TargetingMarks(area);
    hoverFrame = 5;
  }
  SetClip(&screen, &battleMap.viewRect);
  for (const CellMark& m : marks) {
    const a_point p = GridToScreen(battleMap, CellToPixel(battleMap, m.cell));
    // Skips marks more than one cell outside the visible part. The lower limit is the lower bar,
    // which is painted over the map afterwards.
    if (p.x < -kCellWidth || p.x > kScreenWidth + kCellWidth || p.y < -kCellHeight ||
        p.y > kLowerBarY + kCellHeight)
      continue;
    Put(&ui.grid, m.mark, p.x, p.y);
  }
  if (hoverFrame >= 0 && hoveredCell_ >= 0) {
    const a_point p = GridToScreen(battleMap, CellToPixel(battleMap, hoveredCell_));
    Put(&ui.grid, hoverFrame, p.x, p.y);
    if (hoverFrame == 4) {
      // The action points that would remain there, from the cell's corner.
      int rest = -1;
      // Walking is tried before leaping, in the same order as in MapCommand, so the number belongs
      // to the move that a click would start.
      if (moveStores.walkReach[hoveredCell_] == 1)
        rest = moveStores.walkRest[hoveredCell_];
      else if (moveStores.leapReach[hoveredCell_] == 1)
        rest = moveStores.leapRest[hoveredCell_];
      // -1 means the cell cannot be reached. Zero is a real remainder and is drawn.
      if (rest >= 0)
        DrawNumber(&screen, &ui.small, rest, p.x - kCellWidth / 2 + 30, p.y - kCellHeight / 2 + 12,
                   0, 7, 0);
    }
  }
  SetClip(&screen, nullptr);
}

// Builds the unit in layers: ground marks, back shield, figure, front shield. UnitPoint includes
// the animation shift, so the figure moves between cells while unit.cell stays the same.
void BattleScreen::DrawUnit(int u) {
  const BattleUnit& unit = units[u];
  const UnitView& v = views_[u];
  const int fig = unit.character >= 0 ? roster[unit.character].figure : -1;
  if (fig < 0) return;
  const a_point p = UnitPoint(u);
  const a_point ground = GridToScreen(battleMap, CellToPixel(battleMap, unit.cell));
  const BattleState* s = model_ ? &model_->state() : nullptr;
  const bool current = s && s->current == u;
  const bool player = OurTurn();
  // Under the unit: its mark, and the current unit's marks of the step.
  if (!v.airborne) {
    Put(&ui.gridFlash, flashFrame_, p.x, p.y);
    if (current && s->step == BattleStep::kCommand) Put(&ui.manFlash, flashFrame_, p.x, p.y);
    // Eight flash frames for each of eight facings: facing 3 at flash frame 2 is 64 + 24 + 2 = 90.
    // The arrows use the cell's own point, without the animation shift.
    if (current && s->step == BattleStep::kFacing)
      Put(&ui.restChoose, bf::kFacingArrows + 8 * (unit.facing & 7) + flashFrame_, ground.x,
          ground.y);
  }
  // The shield sets are loaded only in the plus edition, so the edition is tested before the
  // buffer.
  const bool shielded = Edition().plus && CarriesBuffer(u, kCodeShield);
  const int size = std::clamp(BodyRadius(unit.character), 0, 2);
  // The sets hold eight frames for each body size from 0 to 2: size 2 at flash frame 5 is frame
  // 21. The second layer after the figure uses the same index, which keeps both in step.
  if (shielded) Put(&ui.bodyShield, size * 8 + flashFrame_, p.x, p.y);
  // A walk step sets a facing of its own in the view; -1 hands the choice back to the unit.
  const int facing = v.facing >= 0 ? v.facing : unit.facing;
  const a_frame* frame = FrameOf(FigureSet(fig), FigureFrame(figures[fig & 255], v.action,
                                                             UnitWeaponKind(u), facing, v.frame));
  if (frame) {
    bool highlight = false;
    // While the player is targeting, the unit under the pointer lights up only if the chosen skill
    // accepts it.
    if (s && player && s->step == BattleStep::kTargeting && hoveredUnit_ == u && s->current >= 0)
      highlight = IsValidTarget(s->current, s->chosenSkill, u);
    if (s && (s->step == BattleStep::kCommand || s->step == BattleStep::kFacing) &&
        hoveredUnit_ == u)
      highlight = true;
    bool blinkTint = false;
    // During a skill its targets alternate between the red tint and the highlight. Flash frames 0,
    // 1, 4 and 5 give red, and 2, 3, 6 and 7 give the highlight.
    if (s && s->step == BattleStep::kSkill && unit.targetSlot >= 0)
      for (const TargetEntry& e : combatAction.targets)
        if (e.unit == u) (flashFrame_ / 2 % 2 ? highlight : blinkTint) = true;
    // Without a model both values are 1, which is above a quarter, so no unit is tinted red.
    const int hp = model_ ? model_->CurrentHp(unit) : 1,
              maxHp = model_ ? model_->MaximumHp(unit) : 1;
    // Only one style is applied, and the first match wins. The highlight therefore hides a fade or
    // shimmer, and low hit points show red even on a finished unit that would otherwise be dimmed.
    if (highlight)
      DrawFrameTint(frame, &screen, p.x, p.y, kHighlight);
    else if (v.fade < 256)
      DrawFrameFade(frame, &screen, p.x, p.y, v.fade);
    else if (unit.shimmerOn)
      DrawFrameFade(frame, &screen, p.x, p.y, std::clamp(unit.shimmerAlpha, 0, 256));
    else if (blinkTint || DrawnTinted(hp, maxHp))
      DrawFrameTint(frame, &screen, p.x, p.y, kRedTint);
    else if (unit.actionState == kStateFinished && unit.side == kSideOurs)
      DrawFrameTint(frame, &screen, p.x, p.y, kDimTint);
    else
      DrawFrame(frame, &screen, p.x, p.y);
  }
  if (shielded) Put(&ui.shield, size * 8 + flashFrame_, p.x, p.y);
}

// Draws a row of icons from x, rightwards for a positive step and leftwards for a negative one.
// From 156 by 22 the last icon stands at 508; from 840 by -22 it stands at 532. The limits keep
// the two rows from running into each other.
void BattleScreen::DrawBuffers(int u, int x, int step) {
  for (int list = 0; list < 2; ++list)
    for (int e = 0; e < kUnitBuffers; ++e) {
      // An entry with no time left takes no room, since x moves on only after an icon is drawn.
      if (BufferTime(u, list, e) <= 0) continue;
      if (step > 0 ? x > 508 : x < 520) return;
      Put(&ui.status, units[u].buffers[list][e].code, x, kLowerBarY + 10);
      x += step;
    }
}

void BattleScreen::DrawHoveredPanel(int u) {
  const int c = units[u].character;
  const int x = 751, y = 729;
  Put(&ui.main, bf::kHoveredPanel, x, y);
  auto number = [&](int value, int nx, int ny) {
    // From seven digits on, six copies of frame 12 take the place of the value, so the field stays
    // six glyphs wide.
    if (value >= 1000000) {
      for (int i = 0; i < 6; ++i) Put(&ui.small, 12, nx + 7 * i, ny);
    } else {
      DrawNumber(&screen, &ui.small, value, nx, ny, 0, 7, 0);
    }
  };
  number(attributes.PhysAtk(c, true, true), x + 8, y + 6);
  number(attributes.PhysDef(c, true, true), x + 8, y + 20);
  number(model_ ? model_->CurrentHp(units[u]) : 0, x + 70, y + 6);
  number(Value(roster[c].mp), x + 70, y + 20);
  number(Value(roster[c].rage), x + 130, y + 6);
}

// Needs a model, because the battle state is read without a test; DrawBars returns before this
// call when there is none.
void BattleScreen::DrawSkillBar(int u) {
  const int c = units[u].character;
  const int y = kSkillBarY;
  const int hp = model_ ? model_->CurrentHp(units[u]) : 0;
  const int maxHp = model_ ? model_->MaximumHp(units[u]) : 0;
  DrawBar(&screen, &ui.main, bf::kHpBar, 12, y + 12, hp, maxHp);
  DrawBar(&screen, &ui.main, bf::kHpBar + 1, 12, y + 24, Value(roster[c].mp),
          attributes.MaxMp(c, true, true));
  DrawBar(&screen, &ui.main, bf::kHpBar + 2, 12, y + 36, Value(roster[c].rage),
          attributes.MaxRage(c, true, true));
  for (int k = 0; k < 3; ++k) Put(&ui.main, bf::kHpLabel + k, 1, y + 9 + 12 * k);
  const BattleState& s = model_->state();
  for (int i = 0; i < kManBattleSkills; ++i) {
    const int k = roster[c].battleSkills[i];
    if (k < 0 || k >= kSkillSlots) continue;
    // The spacing must match kSkillX and kSkillStep in battle_screen.cpp, which turn a click into
    // a slot. Slot 3, for instance, is at 181.
    const int x = 91 + 30 * i;
    const int left = units[u].skillCooldowns[k];
    const int cooldown = skills.SkillCooldown(k, &roster[c]);
    // A skill that is still cooling down can come through this branch, so the clock lies over the
    // coloured icon.
    if (CanUseSkill(u, k, false)) {
      Put(&ui.skillIcons, skillTable[k].icon, x, y + 11);
      if (left > 0) {
        // The clock takes the place of the key digit. The digit appears only for our own units and
        // only while no skill is chosen; slot 0 shows 1 and slot 9 shows 0, the same keys that
        // MapCommand reads.
        Put(&ui.main, CooldownClockFrame(left, cooldown), x, y + 11);
      } else if (units[u].side == kSideOurs && s.chosenSkill < 0) {
        ctext.SetFont(GameFont(kFontFix16));
        ctext.NumberShadow((i + 1) % 10, i == 9 ? 368 : 104 + 30 * i, y + 18, kWhite, kShadow,
                           &screen);
      }
    } else {
      Put(&ui.skillIconsGrey, skillTable[k].icon, x, y + 11);
      // The cost that is missing, on the mark of its kind.
      const int needs[3] = {skills.SkillHpCost(k, &roster[c], u) - hp + 1,
                            skills.SkillMpCost(k, &roster[c], u) - Value(roster[c].mp),
                            skills.SkillRageCost(k, &roster[c], u) - Value(roster[c].rage)};
      // Only the first shortage is shown, in the order hp, mp, rage. The hp line adds one, so a
      // cost equal to the current hp counts as missing: 50 at 50 hp shows 1, while 50 at 50 mp
      // shows nothing.
      for (int m = 0; m < 3; ++m)
        if (needs[m] > 0) {
          Put(&ui.main, bf::kMissingCost + m, x, y + 25);
          DrawNumber(&screen, &ui.small, needs[m], x + 2, y + 26, 0, 6, 0);
          break;
        }
    }
    if (s.chosenSlot == i) Put(&ui.main, bf::kChoice, x, y + 11);
  }
  Put(&ui.main, bf::kEndPhaseButton, 944, 730);
}

void BattleScreen::DrawUpperBar() {
  const int y = upperY_;
  // Animate moves upperY_ between -40, fully out, and 0, fully in.
  if (y <= -40) return;
  Put(&ui.upper, bf::kUpperBar, 0, y);
  const std::vector<int> numerals = TurnNumeralFrames(model_ ? model_->TurnNumber() : 1);
  // Starts far enough left for the last frame, the turn word, to stand at 84 whatever the count.
  // Turn 25 has four frames, at 42, 56, 70 and 84.
  int x = 84 - 14 * (static_cast<int>(numerals.size()) - 1);
  for (int f : numerals) {
    Put(&ui.upper, f, x, y + 11);
    x += 14;
  }
  char line[600];
  // Condition texts too long for the buffer are cut off at its end.
  std::snprintf(line, sizeof line, "%s%s%s    %s%s%s", game_text(14), game_text(16),
                header_.victoryText.c_str(), game_text(15), game_text(16),
                header_.defeatText.c_str());
  ctext.SetFont(GameFont(kFontFix16));
  ctext.TextShadow(line, 119, y + 12, kWhite, kShadow, &screen);
  Put(&ui.upper, bf::kUpperEndPhase, 924, y + 3);
  Put(&ui.upper, bf::kUpperSystem, 970, y + 3);
}

void BattleScreen::DrawHateWindow(int enemy) {
  const int x = 770, y = 60;
  Put(&ui.hate, 0, x, y);
  const std::vector<int> order = HateWindowOrder(enemy);
  // The rows are ordered by hate over all slots, but the bars compare slot 0 alone. A lower row
  // can thus reach or pass the first one's value, and it then gets the full bar too.
  const int64_t top = order.empty() ? 0 : units[enemy].hate[0][order[0]];
  ctext.SetFont(GameFont(kFontFix16));
  int line = y + 14;
  for (size_t i = 0; i < order.size() && i < 12; ++i, line += 19) {
    const int v = order[i];
    const int64_t h = units[enemy].hate[0][v];
    // With a top of 1000, 701 gives frame 4, 700 down to 360 give frame 5, and 359 gives frame 6.
    // The upper limit is strict and the lower one inclusive.
    const int frame = i == 0 || h >= top ? 3 : h * 100 > top * 70 ? 4 : h * 100 >= top * 36 ? 5 : 6;
    ctext.TextShadow(roster[units[v].character].name, x + 13, line, kWhite, kShadow, &screen);
    Put(&ui.hate, frame, x + 121, line + 2);
  }
}

// The strips are painted even without a model. The current unit fills the left side and the unit
// under the pointer the right, unless both are the same.
void BattleScreen::DrawBars() {
  SetClip(&screen, nullptr);
  Put(&ui.main, bf::kNameStrip, 0, kLowerBarY);
  Put(&ui.main, bf::kSkillBar, 0, kSkillBarY);
  if (!model_) return;
  const BattleState& s = model_->state();
  ctext.SetFont(GameFont(kFontFix16));
  if (UsedUnit(s.current)) {
    const int c = units[s.current].character;
    ctext.TextShadow(roster[c].name, 94, kLowerBarY + 6, kWhite, kShadow, &screen);
    // Levels are stored from zero, so a stored 0 is shown as 1.
    ctext.NumberShadow(Value(roster[c].level) + 1, 18, kLowerBarY + 6, kGold, kShadow, &screen);
    DrawBuffers(s.current, 156, 22);
    DrawSkillBar(s.current);
  }
  const int h = hoveredUnit_;
  if (UsedUnit(h) && h != s.current) {
    const int c = units[h].character;
    ctext.TextShadow(roster[c].name, 925 - 60, kLowerBarY + 6, kWhite, kShadow, &screen);
    // The comparison adds 0 or 1, which picks frame 17 for an enemy and 16 for the others.
    Put(&ui.main, bf::kSideMark + (units[h].side == kSideEnemy), 977, kLowerBarY + 6);
    ctext.NumberShadow(Value(roster[c].level) + 1, 992, kLowerBarY + 6, kGold, kShadow, &screen);
    DrawBuffers(h, 840, -22);
    DrawHoveredPanel(h);
    if (showNames_) {
      Put(&ui.main, bf::kNamesPanel, 0, 570);
      int y = 578;
      // Rows start at 578 and are 18 apart, so the limit of 680 leaves room for six names, the
      // last at 668.
      for (int list = 0; list < 2; ++list)
        for (int e = 0; e < kUnitBuffers && y < 680; ++e)
          if (BufferTime(h, list, e) > 0) {
            ctext.TextShadow(status_record(units[h].buffers[list][e].code).name, 12, y, kWhite,
                             kShadow, &screen);
            y += 18;
          }
    }
    if (gameState.battleOption && OurTurn() && units[h].side == kSideEnemy) DrawHateWindow(h);
  }
  DrawUpperBar();
}

void BattleScreen::DrawNumbers() {
  SetClip(&screen, nullptr);
  for (const RisingNumber& n : numbers_) {
    // Each colour owns twelve consecutive frames: colour 2 starts at 24. The clamp keeps a bad
    // colour from running into the marks at 48 and 49.
    const int first = std::clamp(n.colour, 0, 3) * bf::kBloodColours;
    const int y = n.at.y - 110 - n.rise;
    DrawNumber(&screen, &ui.blood, n.value, n.at.x - 20, y, first, 15, 1);
    if (n.critical) Put(&ui.blood, bf::kCriticalMark, n.at.x - 40, y + 10);
    if (n.triple) Put(&ui.blood, bf::kTripleMark, n.at.x + 40, y + 10);
  }
}

void BattleScreen::DrawEffects() {
  SetClip(&screen, nullptr);
  for (const EffectView& e : effects_) {
    DrawFrame(FrameOf(e.set, e.frame), &screen, e.at.x, e.at.y);
    // The overlay has no counter of its own; it shows the same frame number as the main set, on
    // top of it.
    if (e.overlay) DrawFrame(FrameOf(e.overlay, e.frame), &screen, e.at.x, e.at.y);
  }
}

void BattleScreen::DrawHitChance() {
  if (!model_ || !OurTurn()) return;
  const BattleState& s = model_->state();
  const int t = hoveredUnit_;
  // No chance is shown over friendly units, even when the chosen skill may target them.
  if (s.step != BattleStep::kTargeting || !UsedUnit(t) || !UsedUnit(s.current) ||
      !IsHostile(s.current, t) || !IsValidTarget(s.current, s.chosenSkill, t))
    return;
  // The chance comes from the attributes alone: no random draw is made for it.
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", std::clamp(HitChance(s.current, t), 0, 100));
  const a_point p = UnitPoint(t);
  SetClip(&screen, nullptr);
  ctext.SetFont(GameFont(kFontFix16));
  ctext.TextCenteredShadow(text, p.x, p.y - 130, kGold, kShadow, &screen);
}

void BattleScreen::DrawBanner() {
  // Present fills banner_ for the length of its wait and then clears it.
  if (banner_.empty()) return;
  SetClip(&screen, nullptr);
  Put(&ui.common, 0, 272, 316);
  ctext.SetFont(GameFont(kFontWeibai36));
  ctext.TextCenteredShadow(banner_.c_str(), 512, 330, kWhite, kShadow, &screen);
}
