// The party screen's view: the frame loop that maps the mouse to the model's calls, and the
// drawing of its panels.
#include "campaign/party/party_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "a_lib/a_dsound.h"
#include "battle/units.h"
#include "campaign/party/party_layout.h"
#include "campaign/screens/popup.h"
#include "campaign/world.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/gametext.h"
#include "rules/skills.h"

using namespace party_layout;

namespace {

// Colours have 15 bits, five each for red, green and blue from the top, so 0x7FFF is full white
// and 20 << 10 is red alone.
constexpr int kInk = (5 << 10) | (4 << 5) | 4;
constexpr int kWhite = 0x7FFF;
constexpr int kRed = 20 << 10;
constexpr uint32_t kChartColour = 4855;
constexpr int kHeldOffset = 15;  // medicines, equipment and materials at the pointer, up-left
constexpr int kFrameWait = 10;

// Frames of the screen's sets.
constexpr int kFrameTab = 1, kFrameReset = 7, kFrameDismiss = 9, kFrameClose = 11, kFrameCity = 13,
              kFrameCityMark = 14, kFrameCityClosed = 15, kFrameHead = 16, kFrameHeadShown = 17,
              kFrameSlotFits = 18;
constexpr int kFrameBagTab = 6, kFrameSort = 14, kFrameCell = 16, kFrameKnob = 17,
              kFrameRewards = 18;

// InRect takes the last pixel and not the size, hence the - 1: a box 34 wide at x 100 covers 100
// to 133, and boxes side by side share no pixel.
bool In(int x, int y, int w, int h) {
  return InRect(x, y, x + w - 1, y + h - 1) != 0;
}

void Text(const char* text, int x, int y, int colour = kInk) {
  ctext.ScreenText(text, x, y, colour);
}

void Number(int value, int x, int y, int colour = kInk) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  Text(text, x, y, colour);
}

// Right-aligns by counting 8 pixels a character: 120 ending at 200 starts at 176. This relies on a
// font of that fixed width, so the caller selects it first.
void NumberRight(int value, int right, int y) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  Text(text, right - 8 * static_cast<int>(std::strlen(text)), y);
}

// Unknown kinds and numbers out of range give an empty string, so the result can go straight into
// a message. Equipment is named by its piece, not by id.
const char* ItemName(int kind, int id, const EquipRecord* piece) {
  switch (kind) {
    case kItemMedicine:
      return id >= 0 && id < kMedicines ? medicines[id].name : "";
    case kItemEquipment:
      return piece ? piece->name : "";
    case kItemMaterial:
      return id >= 0 && id < kMaterials ? materials[id].name : "";
    case kItemSkillBook:
      return id >= 0 && id < kSkillSlots ? skillTable[id].name : "";
    case kItemRecipe:
      return id >= 0 && id < kRecipes ? recipes[id].name : "";
    default:
      return "";
  }
}

// The cell of bag position p on the shown tab, or false when it is not shown.
bool CellOf(const PartyScreen& model, int p, int* x, int* y) {
  // The offset counts rows, not positions. When the function returns false x and y are left unset,
  // so callers must test the result before using them.
  const int offset = model.tabOffset(model.tab());
  int row;
  if (model.tab() == kTabMedicines) {
    if (p < kQuickRow) {
      row = -1;
    } else {
      // The quick row stays at the top as row -1 and the rest scrolls beneath it, two rows at a
      // time. The column is taken from p itself, so it lines up only while kQuickRow is a multiple
      // of kCellsPerRow.
      row = (p - kQuickRow) / kCellsPerRow - offset;
      if (row < 0 || row >= 2) return false;
    }
    *y = kCellY + (row + 1) * kCell + (row >= 0 ? kQuickGap : 0);
  } else {
    row = p / kCellsPerRow - offset;
    if (row < 0 || row >= 3) return false;
    *y = kCellY + row * kCell;
  }
  *x = kCellX + (p % kCellsPerRow) * kCell;
  return true;
}

// The bag position under the pointer, -1 none.
int CellUnderPointer(const PartyScreen& model) {
  // Positions scrolled out of view fail CellOf and so cannot be hit.
  for (int p = 0; p < kBagEntries; ++p) {
    int x, y;
    if (CellOf(model, p, &x, &y) && In(x, y, kCell, kCell)) return p;
  }
  return -1;
}

// The screen's popups, drawn over it until a button is clicked.
class ScreenHost : public PartyHost {
 public:
  // Takes a pointer to the model pointer because the host is built first: the model needs the host
  // in its constructor, and RunPartyScreen fills the pointer in afterwards.
  ScreenHost(const PartyPictures& pics, PartyScreen** model) : pics_(pics), model_(model) {}

  int Ask(const PartyAsk& ask) override;
  void Sound(int n) override {
    // Negative numbers stay silent.
    if (n >= 0) sound.PlaySoundNumber(n);
  }

  // Redraws the screen below the window.
  void (*redraw)(const PartyPictures&, const PartyScreen&) = nullptr;

 private:
  std::string Message(const PartyAsk& ask) const;
  const PartyPictures& pics_;
  PartyScreen** model_;
};

std::string ScreenHost::Message(const PartyAsk& ask) const {
  // Handled before game_message, because this popup carries -1 as its message and brings its own
  // text in the lines.
  if (ask.kind == kPopupMedicineEffect) {
    std::string text;
    for (const std::string& line : ask.lines) text += line + " ";
    return text;
  }
  const std::string format = game_message(ask.message);
  const char* name =
      ask.character >= 0 && ask.character < kRosterSlots ? roster[ask.character].name : "";
  // The popup concerns the item in the hand, so the name of a piece of equipment is read from
  // heldItem and not looked up by itemId.
  const char* item = ItemName(ask.itemKind, ask.itemId,
                              ask.itemKind == kItemEquipment ? &heldItem.equipment : nullptr);
  char price[16];
  std::snprintf(price, sizeof price, "%d", ask.price);
  ComposedText composed;
  // The arguments follow the order in which each message uses them: name then item for learning,
  // name then price for the reset. Messages without arguments are returned as they are.
  switch (ask.kind) {
    case kPopupLearn:
      ctext.Compose(&composed, format.c_str(), name, item);
      break;
    case kPopupMedicine:
    case kPopupDiscard:
      ctext.Compose(&composed, format.c_str(), item);
      break;
    case kPopupDismiss:
      ctext.Compose(&composed, format.c_str(), name);
      break;
    case kPopupSkillReset:
      ctext.Compose(&composed, format.c_str(), name, price);
      break;
    default:
      return format;
  }
  return composed.full;
}

// Blocks until the popup is closed. The lambda repaints the party screen beneath it meanwhile, and
// the last argument tells whether the first button can be pressed.
int ScreenHost::Ask(const PartyAsk& ask) {
  const PartyScreen& model = **model_;
  return run_popup(
      ask.kind, Message(ask), [this, &model] { redraw(pics_, model); }, !ask.firstDisabled);
}

// ---- drawing

void DrawHexagon(int x, int y, const int values[6]) {
  // Each pair is a fraction, and together they give the six directions of a hexagon starting at
  // the left and going round by the bottom; 29/57 and 49/57 stand for the cosine and sine of 60
  // degrees. Full length is 57, where the lower left corner lies 29 left of the centre and 49
  // below it.
  static const int kRayX[6][2] = {{-1, 1}, {-29, 57}, {29, 57}, {1, 1}, {29, 57}, {-29, 57}};
  static const int kRayY[6][2] = {{0, 1}, {49, 57}, {49, 57}, {0, 1}, {-49, 57}, {-49, 57}};
  a_point corner[6];
  for (int k = 0; k < 6; ++k) {
    // Multiplies before dividing so that integer division does not lose the fraction: 30 towards
    // the lower left gives -870 / 57 = -15.
    corner[k].x = x + kChartCentreX + values[k] * kRayX[k][0] / kRayX[k][1];
    corner[k].y = y + kChartCentreY + values[k] * kRayY[k][0] / kRayY[k][1];
  }
  const a_point centre{x + kChartCentreX, y + kChartCentreY};
  // Filled as six triangles around the centre, because unequal values can make the outline
  // concave. The % 6 joins the last corner to the first.
  for (int k = 0; k < 6; ++k) {
    const a_point triangle[3] = {centre, corner[k], corner[(k + 1) % 6]};
    FillPolygon(&screen, triangle, 3, kChartColour);
  }
}

void DrawHeads(const PartyPictures& pics, const PartyScreen& model) {
  for (int h = 0; h < kPartyHeads; ++h) {
    const int k = model.rowOffset() * 2 + h;
    const int c = model.listed(k);
    const int x = kHeadX + kHeadStepX * (h % 2), y = kHeadY + kHeadStepY * (h / 2);
    if (c < 0) continue;
    // The portrait goes first and the frame over it; the frame also marks the shown character.
    PutFrame(&pics.heads, roster[c].head, x, y);
    PutFrame(&pics.main, c == model.shown() ? kFrameHeadShown : kFrameHead, x, y);
  }
  // The same condition under which RowUp and RowDown can act, so the arrows appear only with more
  // than twelve heads. The page set they come from is loaded only in the plus edition.
  if (Edition().plus && model.mode() == kPartyBattleMode && model.listCount() > kPartyHeads) {
    PutFrame(&pics.page, 0, kArrowX, kArrowY);
    PutFrame(&pics.page, 1, kArrowX + kArrowStep, kArrowY);
  }
}

void DrawCities(const PartyPictures& pics, const PartyScreen& model) {
  // PressCity refuses in battle mode, so the cities are not drawn there either.
  if (model.mode() == kPartyBattleMode) return;
  ctext.SetFont(GameFont(kFontMing12));
  for (int city = 0; city < kCities; ++city) {
    const int x = kCityX + kCityStepX * (city % 2), y = kCityY + kCityStepY * (city / 2);
    if (!gameState.city_open[city]) {
      PutFrame(&pics.main, kFrameCityClosed, x, y);
      continue;
    }
    PutFrame(&pics.main, kFrameCity, x, y);
    // A city without a name shows its number.
    if (mapNodes[city].name[0])
      Text(mapNodes[city].name, x + 4, y + 6);
    else
      Number(city, x + 4, y + 6);
    if (city == model.city()) PutFrame(&pics.main, kFrameCityMark, x, y);
  }
}

void DrawSkills(const PartyPictures& pics, const PartyScreen& model) {
  PutFrame(&pics.kf, 0, kPageX, kPageY);
  ctext.SetFont(GameFont(kFontFix16));
  const std::vector<int>& list = model.skillList();
  for (int k = 0; k < kSkillRowsShown; ++k) {
    // The offset counts rows of two, so it is doubled to reach a list index; SkillsInput does the
    // same for presses.
    const int i = model.skillOffset() * 2 + k;
    if (i >= static_cast<int>(list.size())) break;
    const int x = kSkillX + kSkillStepX * (k % 2), y = kSkillY + kSkillStepY * (k / 2);
    PutFrame(&pics.kf, 1, x, y);
    PutFrame(&pics.skillIcons, skillTable[list[i]].icon, x + kSkillW - 33, y);
    Text(skillTable[list[i]].name, x + 8, y + 9);
  }
  const int rows = (static_cast<int>(list.size()) + 1) / 2;
  // The knob appears only when there is something to scroll. It moves along the track in
  // proportion: with 7 rows the offset runs to 2, so offset 1 stands halfway.
  if (rows > kSkillRowsShown / 2) {
    const int track = 5 * kSkillStepY - 20;
    const int top = kSkillY + track * model.skillOffset() / std::max(rows - kSkillRowsShown / 2, 1);
    PutFrame(&pics.item, kFrameKnob, kSkillScrollX, top);
  }
  if (model.shown() < 0) return;
  for (int s = 0; s < kManBattleSkills; ++s) {
    const int y = kSlotY + kSkillStepY * s;
    PutFrame(&pics.kf, 2, kSlotX, y);
    Number(s + 1, kSlotX + 8, y + 9);
    const int k = roster[model.shown()].battleSkills[s];
    // A slot without a valid skill keeps its frame and number but gets no icon or name.
    if (k < 0 || k >= kSkillSlots) continue;
    PutFrame(&pics.skillIcons, skillTable[k].icon, kSlotX + 32, y);
    Text(skillTable[k].name, kSlotX + 72, y + 9);
  }
}

void DrawBag(const PartyPictures& pics, const PartyScreen& model) {
  PutFrame(&pics.item, 0, kPageX, kPageY);
  // Tab pictures come in pairs, idle then chosen: tab 1 uses frame 8, or 9 when it is open.
  for (int t = 0; t < kBagTabs; ++t)
    PutFrame(&pics.item, kFrameBagTab + 2 * t + (t == model.tab()), kBagTabX + kBagTabStep * t,
             kBagTabY);
  PutFrame(&pics.item, kFrameSort, kSortX, kBagTabY);
  int used = 0;
  for (int p = 0; p < kBagEntries; ++p) {
    int kind = kItemEquipment, id = -1, count = 1;
    const EquipRecord* piece = nullptr;
    // Equipment bag entries are instance numbers, and one without a used instance counts as empty.
    // The other bags hold entries with a count.
    if (model.tab() == kTabEquipment) {
      id = gameState.items.equipment_bag[p];
      piece = UsedInstance(gameState.items, id);
      if (!piece) continue;
    } else {
      BagEntry* bag = BagOfKind(gameState.items, model.tab() == kTabMedicines   ? kItemMedicine
                                                 : model.tab() == kTabMaterials ? kItemMaterial
                                                                                : kItemSkillBook);
      count = BagCount(bag[p]);
      if (count < 1) continue;
      id = bag[p].number;
      // Books and recipes share one bag, so on that tab the entry itself tells which of the two it
      // is.
      kind = model.tab() == kTabBooks       ? bag[p].kind
             : model.tab() == kTabMedicines ? kItemMedicine
                                            : kItemMaterial;
    }
    // Counted before the visibility test, so the total covers positions scrolled out of view too.
    ++used;
    int x, y;
    if (!CellOf(model, p, &x, &y)) continue;
    DrawItemIcon(pics, kind, id, piece, x + 2, y + 2, false);
    if (count > 1) Number(count, x + 26, y + 22, kWhite);
  }
  char text[24];
  std::snprintf(text, sizeof text, "%3d/%d", used, kBagEntries);
  ctext.SetFont(GameFont(kFontFix16));
  Text(text, kCountX, kCountY);
  // Drawn last so that the mark lies over the icon; it also appears on empty cells.
  const int p = CellUnderPointer(model);
  int x, y;
  if (p >= 0 && CellOf(model, p, &x, &y)) PutFrame(&pics.item, kFrameCell, x, y);
}

void DrawRewards(const PartyPictures& pics, const PartyScreen& model) {
  if (model.mode() == kPartyMapMode) return;
  PutFrame(&pics.item, kFrameRewards, kRightX + 10, kRewardY - 40);
  for (int e = 0; e < kRewardEntries; ++e) {
    const ItemReward& r = model.reward(e);
    if (r.kind < 0 || r.count < 1) continue;
    const int x = kRewardX + kRewardStep * (e % kRewardsPerRow);
    const int y = kRewardY + kRewardStep * (e / kRewardsPerRow);
    // A reward has no instance yet, so its picture comes from the equipment type that r.id names.
    const EquipRecord* piece =
        r.kind == kItemEquipment && r.id >= 0 && r.id < kMaxEquipment ? &equipTypes[r.id] : nullptr;
    DrawItemIcon(pics, r.kind, r.id, piece, x, y, false);
    if (r.count > 1) Number(r.count, x + 24, y + 22, kWhite);
  }
}

void DrawCharacterPage(const PartyPictures& pics, const PartyScreen& model) {
  if (model.shown() >= 0)
    for (int chart = 0; chart < 2; ++chart) {
      const int x = kChartX + kChartStep * chart;
      PutFrame(&pics.man, 0, x, kChartY);
      int values[6];
      HexagonValues(model.shown(), chart, values);
      DrawHexagon(x, kChartY, values);
    }
  if (model.mode() == kPartyMapMode) return;
  PutFrame(&pics.man, 1, kRightX + 10, kJoinedY - 40);
  for (int k = 0; k < kJoinedMax; ++k) {
    // An entry whose character is being carried reads -1 and leaves a gap, so the others keep
    // their places and their click areas.
    const int c = model.joined(k);
    if (c >= 0)
      PutFrame(&pics.heads, roster[c].head, kJoinedX + kHeadStepX * (k % 2),
               kJoinedY + kHeadStepY * (k / 2));
  }
}

// An item, a carried character and a skill are held in separate fields, so each is tested for
// itself. DrawScreen calls this last, which keeps the held thing above the panels.
void DrawHeld(const PartyPictures& pics, const PartyScreen& model) {
  const HeldItem& held = model.held();
  const int x = input.mouse_x, y = input.mouse_y;
  if (!held.empty()) {
    const bool book = held.kind == kItemSkillBook || held.kind == kItemRecipe;
    // Books and recipes hang from the pointer by their top left corner; the other icons are
    // shifted 15 pixels up and left.
    const int ix = book ? x : x - kHeldOffset, iy = book ? y : y - kHeldOffset;
    DrawItemIcon(pics, held.kind, held.id, &held.equipment, ix, iy, true);
    if (held.count > 1) Number(held.count, ix + 44, iy + 38, kWhite);
  }
  if (model.carried() >= 0)
    PutFrame(&pics.heads, roster[model.carried()].head, x - kHeadSize / 2, y - kHeadSize / 2);
  if (model.heldSkill() >= 0) {
    PutFrame(&pics.skillIcons, skillTable[model.heldSkill()].icon, x - 16, y - 16);
    ctext.SetFont(GameFont(kFontFix16));
    Text(skillTable[model.heldSkill()].name, x + 18, y + 8, kRed);
  }
}

// Paints the whole screen from back to front and only reads the model, which is why ScreenHost can
// also use it to repaint beneath a popup.
void DrawScreen(const PartyPictures& pics, const PartyScreen& model) {
  // Removes any clip rectangle still set, which would otherwise cut off the full-screen picture.
  SetClip(&screen, nullptr);
  PutFrame(&pics.main, 0, 0, 0);
  for (int k = 0; k < kPartyPages; ++k)
    PutFrame(&pics.main, kFrameTab + 2 * k + (k == model.page()), kTabX + kTabStep * k, kTabY);
  // ButtonInput tests the same conditions for reset and dismiss, so a button that is not drawn
  // cannot be pressed; keep the two in step.
  if (model.shown() >= 0) PutFrame(&pics.main, kFrameReset, kButtonX, kTabY);
  if (model.mode() != kPartyBattleMode)
    PutFrame(&pics.main, kFrameDismiss, kButtonX + kButtonStep, kTabY);
  PutFrame(&pics.main, kFrameClose, kButtonX + 2 * kButtonStep, kTabY);
  DrawCities(pics, model);
  DrawHeads(pics, model);
  if (model.shown() >= 0) DrawCard(pics, model.shown(), kCardX, kCardY, model.shownUnit());
  // While equipment is held, marks the slot it would go to, wherever on the card it is dropped.
  const int fits = model.HighlightedSlot();
  if (fits >= 0)
    PutFrame(&pics.main, kFrameSlotFits, kCardX + kCardSlotX,
             kCardY + kCardSlotY + kCardSlotStep * fits);
  switch (model.page()) {
    case kPageCharacter:
      DrawCharacterPage(pics, model);
      break;
    case kPageSkills:
      DrawSkills(pics, model);
      break;
    default:
      DrawBag(pics, model);
      DrawRewards(pics, model);
      break;
  }
  DrawHeld(pics, model);
}

// ---- input

// The list and city input (not while a skill is held).
void ListInput(PartyScreen& model, bool press, bool release) {
  // The list and cities are left alone while a skill is held, since changing the character would
  // leave the skill in the hand with another one's slots.
  if (model.heldSkill() >= 0) return;
  if (release)
    for (int city = 0; city < kCities; ++city)
      if (In(kCityX + kCityStepX * (city % 2), kCityY + kCityStepY * (city / 2), kCityW, kCityH))
        model.PressCity(city);
  // Covers the whole panel of six rows and not only the heads, so a carried character can be
  // dropped on an empty place too.
  const bool onHeads = In(kHeadX, kHeadY, 2 * kHeadStepX, 6 * kHeadStepY);
  // Placing acts on the press, selecting on the release. The return ends the list's input for this
  // frame, whether or not the model found a place.
  if (press && onHeads && model.carried() >= 0) {
    model.PlaceCarried();
    return;
  }
  if (release)
    for (int h = 0; h < kPartyHeads; ++h)
      if (In(kHeadX + kHeadStepX * (h % 2), kHeadY + kHeadStepY * (h / 2), kHeadSize, kHeadSize))
        model.PressHead(h);
  if (release && In(kArrowX, kArrowY, kArrowW, kArrowH)) model.RowUp();
  if (release && In(kArrowX + kArrowStep, kArrowY, kArrowW, kArrowH)) model.RowDown();
  // Called on any right release; the model ignores it when nobody is carried.
  if (input.right == kButtonReleased) model.PutBackCarried();
}

void SkillsInput(PartyScreen& model, bool press) {
  if (press) {
    for (int k = 0; k < kSkillRowsShown; ++k)
      if (In(kSkillX + kSkillStepX * (k % 2), kSkillY + kSkillStepY * (k / 2), kSkillW, kSkillH))
        model.PressSkillEntry(model.skillOffset() * 2 + k);
    for (int s = 0; s < kManBattleSkills; ++s)
      if (In(kSlotX, kSlotY + kSkillStepY * s, kSlotW, kSkillH)) model.PressSkillSlot(s);
  }
  if (input.right == kButtonReleased) {
    // Away from the slots -1 is passed on, because a skill picked from a slot can be put back with
    // the pointer anywhere.
    int slot = -1;
    for (int s = 0; s < kManBattleSkills; ++s)
      if (In(kSlotX, kSlotY + kSkillStepY * s, kSlotW, kSkillH)) slot = s;
    model.RightReleaseSkill(slot);
  }
  // Turning the wheel up moves one row back, and ScrollSkills keeps the result in range.
  if (input.wheel != 0 && In(kPageX, kPageY, kPageW, kPageH))
    model.ScrollSkills(model.skillOffset() + (input.wheel > 0 ? -1 : 1));
}

void ItemsInput(PartyScreen& model, bool press, bool release) {
  // The top bit of the key state is set while the key is down.
  const bool ctrl = (plat::AsyncKeyState(plat::VK_CONTROL) & 0x8000) != 0;
  // Taken once, before any call below can switch the tab or scroll, so the whole frame works with
  // the cell the player saw.
  const int cell = CellUnderPointer(model);
  // Reaches from the row of tabs down to the lower edge of the page.
  const bool onBag = In(kPageX, kBagTabY, kPageW, kPageH - (kBagTabY - kPageY));
  if (press) {
    // Cells lie inside the bag area, so they are tested first; otherwise each press on a cell
    // would count as one beside it.
    if (cell >= 0) {
      model.PressCell(cell, ctrl);
    } else if (onBag) {
      model.PressBagArea();
    }
    for (int slot = 0; slot < kManEquipSlots; ++slot)
      if (In(kCardX + kCardSlotX, kCardY + kCardSlotY + kCardSlotStep * slot, kCardSlotSize,
             kCardSlotSize))
        model.PressEquipSlot(slot);
    // Leaves out the left 56 pixels of the card. PressEquipSlot hands a medicine or book on to
    // PressCard by itself.
    if (In(kCardX + 56, kCardY, kCardW - 56, kCardH)) model.PressCard();
    for (int e = 0; e < kRewardEntries; ++e)
      if (In(kRewardX + kRewardStep * (e % kRewardsPerRow),
             kRewardY + kRewardStep * (e / kRewardsPerRow), 34, 34))
        model.PickReward(e, ctrl);
  }
  if (release) {
    for (int t = 0; t < kBagTabs; ++t)
      if (In(kBagTabX + kBagTabStep * t, kBagTabY, kBagTabW, kBagTabH)) model.PressTab(t);
    if (In(kSortX, kBagTabY, kBagTabW, kBagTabH)) model.PressSort();
  }
  if (input.right == kButtonReleased) {
    // Remembers that the click was on a reward. StoreReward leaves the hand empty, and without the
    // flag the same click could go on to use a medicine or book from the bag.
    bool onReward = false;
    for (int e = 0; e < kRewardEntries; ++e)
      if (In(kRewardX + kRewardStep * (e % kRewardsPerRow),
             kRewardY + kRewardStep * (e / kRewardsPerRow), 34, 34)) {
        onReward = true;
        if (model.held().empty()) model.StoreReward(e);
      }
    // The way back depends on where the item came from: a reward to its entry, a worn piece to its
    // character, the rest to the bag. The pointer's position does not matter.
    if (!model.held().empty()) {
      if (model.held().origin == kHeldReward) {
        model.PutBackReward();
      } else if (model.held().origin == kHeldFromSlot) {
        model.RightReleaseCard();
      } else {
        model.RightReleaseBag();
      }
    } else if (cell >= 0 && !onReward) {
      // With nothing held, a right click on a cell uses the medicine or book there through
      // UseFromBag, which refuses the other tabs.
      model.UseFromBag(cell);
    }
  }
  if (input.wheel != 0 && onBag)
    model.ScrollTab(model.tabOffset(model.tab()) + (input.wheel > 0 ? -1 : 1));
}

// The buttons; true when the screen closes.
bool ButtonInput(PartyScreen& model, bool press, bool release) {
  (void)press;
  // Buttons act when the mouse button is let go, not when it goes down.
  if (!release) return false;
  for (int k = 0; k < kPartyPages; ++k)
    if (In(kTabX + kTabStep * k, kTabY, kTabW, kTabH)) model.PressPage(k);
  if (model.shown() >= 0 && In(kButtonX, kTabY, kButtonW, kTabH)) model.PressReset();
  if (model.mode() != kPartyBattleMode && In(kButtonX + kButtonStep, kTabY, kButtonW, kTabH))
    model.PressDismiss();
  // Tested last, because its answer decides whether the screen closes; the other buttons leave it
  // open.
  if (In(kButtonX + 2 * kButtonStep, kTabY, kButtonW, kTabH)) return model.PressClose();
  return false;
}

}  // namespace

// Outside a battle the answer is map mode, whatever battleOver says.
PartyMode PartyModeNow(bool battleOver) {
  if (!gameState.inBattle) return kPartyMapMode;
  return battleOver ? kPartyEndOfBattle : kPartyBattleMode;
}

void PartyPictures::Load() {
  const bool plus = Edition().plus;
  const char* folder = Edition().gb ? "gbinterface\\" : "interface\\";
  // Builds the path from folder, prefix and base: with both gb and plus set, datainterface becomes
  // gbinterface\plus_datainterface. Only the four panel sets follow this rule; the others name
  // their files in full.
  auto name = [&](const char* base) { return std::string(folder) + (plus ? "plus_" : "") + base; };
  LoadPic(&main, name("datainterface").c_str(), -1, 0);
  LoadPic(&item, name("datainterface_item").c_str(), -1, 0);
  LoadPic(&kf, name("datainterface_kf").c_str(), -1, 0);
  LoadPic(&man, name("datainterface_man").c_str(), -1, 0);
  if (plus) LoadPic(&page, "interface\\plus_page", -1, 0);
  LoadPic(&cards, plus ? "interface\\plus_mancard" : "interface\\mancard", -1, 0);
  LoadPic(&heads, plus ? "man\\plus_manhead" : "man\\manhead", -1, 0);
  LoadPic(&skillIcons, plus ? "interface\\plus_kficon" : "interface\\kficon", -1, 0);
  // Indexed by item kind, as is the list of big icons below, so the order must follow the kind
  // numbers. The null entry is skipped by the loop; equipment is drawn from the equip sets
  // instead.
  const char* small[] = {"interface\\medicicons", nullptr, "interface\\materialicon",
                         plus ? "interface\\plus_kfbook" : "interface\\kfbook",
                         "interface\\makebook"};
  const char* big[] = {"interface\\medicicon", nullptr, "interface\\materialiconbig",
                       plus ? "interface\\plus_kfbookbig" : "interface\\kfbookbig",
                       "interface\\makebookbig"};
  for (int k = 0; k <= kItemRecipe; ++k)
    if (small[k]) {
      LoadPic(&iconsSmall[k], small[k], -1, 0);
      LoadPic(&iconsBig[k], big[k], -1, 0);
    }
  // Eight sets make four layers of two sizes: even numbers are big icons, odd ones small.
  for (int s = 0; s < 8; ++s)
    LoadPic(&equip[s], ("interface\\plus_equip" + std::to_string(s)).c_str(), -1, 0);
}

// Also goes over sets that Load may have left out, such as page without the plus edition and the
// icon kind with a null name, so FreePic has to accept a set that was not loaded.
void PartyPictures::Free() {
  for (PicSet* set : {&main, &item, &kf, &man, &page, &cards, &heads, &skillIcons}) FreePic(set);
  for (int k = 0; k <= kItemRecipe; ++k) {
    FreePic(&iconsSmall[k]);
    FreePic(&iconsBig[k]);
  }
  for (PicSet& set : equip) FreePic(&set);
}

void DrawItemIcon(const PartyPictures& pics, int kind, int id, const EquipRecord* piece, int x,
                  int y, bool big) {
  if (kind == kItemEquipment) {
    if (!piece || piece->picture < 0) return;
    // The base layer is drawn for each piece and at most one further layer goes over it: a piece
    // with 3 layers adds set 4 when big, or set 5 when small.
    PutFrame(&pics.equip[big ? 0 : 1], piece->picture, x, y);
    const int layer = piece->layers - 1;  // layers 2, 3, 4: the sets of layer 1, 2, 3
    if (layer >= 1 && layer <= 3)
      PutFrame(&pics.equip[2 * layer + (big ? 0 : 1)], piece->picture, x, y);
    return;
  }
  if (kind < 0 || kind > kItemRecipe) return;
  // For medicines and materials the id is the frame itself. Books and recipes look their picture
  // up, and a number out of range becomes -1, which draws nothing.
  int frame = id;
  if (kind == kItemSkillBook) frame = id >= 0 && id < kSkillBooks ? skillBooks[id].picture : -1;
  if (kind == kItemRecipe) frame = id >= 0 && id < kRecipes ? recipes[id].picture : -1;
  if (frame >= 0) PutFrame(big ? &pics.iconsBig[kind] : &pics.iconsSmall[kind], frame, x, y);
}

void HexagonValues(int c, int chart, int values[6]) {
  const ManRecord& man = roster[c];
  // Scales a value to the chart's radius of 57: 40 of 65 gives 40 * 57 / 65 = 35. Values above the
  // cap stop at the rim and negative ones at the centre.
  auto curve = [](int v, int cap, int scale) {
    return std::clamp(std::min(v, cap) * 57 / scale, 0, 57);
  };
  if (chart == 0) {
    // The order must match DrawHexagon's corners, which start at the left and go round by the
    // bottom. It puts the attacks on the left half, each opposite its own defence.
    const int order[6] = {kCurvePhysAtk, kCurveFireAtk, kCurveIceDef,
                          kCurvePhysDef, kCurveFireDef, kCurveIceAtk};
    for (int k = 0; k < 6; ++k) values[k] = curve(man.statCurve[order[k]], 65, 65);
    return;
  }
  values[0] = curve(man.hpCurve, 65, 65);
  values[1] = curve(man.rageCurve, 35, 35);
  // Scores are scaled by their own full marks, 20 here and 160 for the mastery: a resist score of
  // 10 gives 570 / 20 = 28, about half the radius.
  values[2] = std::clamp(attributes.ResistScore(c, true, true) * 57 / 20, 0, 57);
  values[3] = curve(man.statCurve[kCurveInsight], 65, 65);
  values[4] = std::clamp(attributes.EffectMastery(c, true, true) * 57 / 160, 0, 57);
  values[5] = curve(man.mpCurve, 35, 35);
}

// Draws the card for the party screen and, with a unit, for battle. The unit supplies only the
// action value; the other figures come from the roster through attributes.
void DrawCard(const PartyPictures& pics, int c, int x, int y, int unit) {
  if (c < 0 || c >= kRosterSlots) return;
  const ManRecord& man = roster[c];
  PutFrame(&pics.cards, man.head, x, y);
  for (int slot = 0; slot < kManEquipSlots; ++slot) {
    const EquipRecord* piece = UsedInstance(gameState.items, man.equip[slot]);
    if (piece)
      DrawItemIcon(pics, kItemEquipment, man.equip[slot], piece, x + kCardSlotX,
                   y + kCardSlotY + kCardSlotStep * slot, true);
  }
  ctext.SetFont(GameFont(kFontFix16));
  Text(man.name, x + kCardNameX, y + kCardNameY);
  if (Edition().plus && man.formationSkill > 0)
    Number(man.formationSkill, x + kCardMarkX, y + kCardMarkY, kRed);
  const int level = attributes.Level(c);
  const int exp = attributes.Exp(c);
  // A level outside the table gives a need of 0 instead of reading past its end.
  const int need = level >= 0 && level < kMaxLevelRows ? levelTables.exp[level] : 0;
  const BattleUnit* u = unit >= 0 ? UsedUnit(unit) : nullptr;
  const int speed = attributes.Speed(c, true, true);
  // Without a unit the action value equals the speed, so current and maximum of that bar are the
  // same.
  const int action = u ? ManRecord::Get(u->actionPoints) : speed;
  // Entry k here and entry k of maximum belong to the same bar, so both lists must keep one order.
  const int current[5] = {exp, attributes.Hp(c, true, true), attributes.Mp(c, true, true),
                          attributes.Rage(c, true, true), action};
  const int maximum[5] = {need, attributes.MaxHp(c, true, true), attributes.MaxMp(c, true, true),
                          attributes.MaxRage(c, true, true), speed};
  for (int k = 0; k < 5; ++k)
    DrawBar(&screen, &pics.item, 1 + k, x + kCardBarX, y + kCardBarY + kCardRowStep * k, current[k],
            maximum[k]);
  // Levels are stored from 0 and shown from 1. The position in the list is the row on the card, so
  // adding or moving an entry shifts the numbers below it.
  const int left[12] = {level + 1,
                        exp,
                        current[1],
                        current[2],
                        current[3],
                        action,
                        attributes.PhysAtk(c, true, true),
                        attributes.IceAtk(c, true, true),
                        attributes.FireAtk(c, true, true),
                        attributes.PhysDef(c, true, true),
                        attributes.IceDef(c, true, true),
                        attributes.FireDef(c, true, true)};
  for (int k = 0; k < 12; ++k) Number(left[k], x + kCardLeftX, y + kCardLeftY + kCardRowStep * k);
  // Same rule as the left column: the index is the row. The numbers end at a common right edge.
  const int right[10] = {attributes.Str(c),
                         attributes.Con(c),
                         attributes.Dex(c),
                         attributes.Wis(c),
                         attributes.Insight(c, true, true),
                         attributes.EffectMastery(c, true, true),
                         attributes.ResistScore(c, true, true),
                         attributes.Critical(c, true, true),
                         attributes.Vigour(c),
                         ManRecord::Get(man.skillPoints)};
  for (int k = 0; k < 10; ++k)
    NumberRight(right[k], x + kCardRightX, y + kCardRightY + kCardRowStep * k);
}

// Runs the screen until it closes. Each frame polls the mouse, passes it to the model, draws the
// result and waits; popups run inside the model's calls, so the loop stands still while one is
// open.
void RunPartyScreen(int character, PartyMode mode, const std::vector<int>& joined,
                    const std::vector<ItemReward>& rewards, int stage) {
  PartyPictures pics;
  pics.Load();
  PartyScreen* current = nullptr;
  ScreenHost host(pics, &current);
  host.redraw = DrawScreen;
  PartyScreen model(host);
  // Must be set before the model can ask anything, because ScreenHost::Ask reads the model through
  // this pointer.
  current = &model;
  model.Open(mode, character, joined, rewards, stage);
  // Drops input from before the screen opened, so that an earlier click does not act on it.
  FlushInput();
  present.full_redraw = true;
  bool wasHeld = false;
  for (;;) {
    PollInput();
    // True only in the first frame of a press. Without the comparison, holding the button down
    // would pick up and put down the same item frame after frame.
    const bool press = input.left == kButtonHeld && !wasHeld;
    wasHeld = input.left == kButtonHeld;
    const bool release = input.left == kButtonReleased;
    // The page can change only in ButtonInput, which comes last, so a click on a page tab is not
    // also taken as input by the page it opens.
    ListInput(model, press, release);
    if (model.page() == kPageSkills) SkillsInput(model, press);
    if (model.page() == kPageItems) ItemsInput(model, press, release);
    if (model.page() == kPageCharacter && press)
      for (int k = 0; k < kJoinedMax; ++k)
        if (In(kJoinedX + kHeadStepX * (k % 2), kJoinedY + kHeadStepY * (k / 2), kHeadSize,
               kHeadSize))
          model.TakeJoined(k);
    bool closed = ButtonInput(model, press, release);
    // Escape and a request to close the window go through PressClose like the button, so an
    // unplaced character or its messages can still keep the screen open.
    if (!closed && (KeyPressed(plat::VK_ESCAPE) || TakeCloseRequest())) closed = model.PressClose();
    if (closed) break;
    DrawScreen(pics, model);
    present.full_redraw = true;
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(kFrameWait);
  }
  pics.Free();
  // Has whatever is shown next repaint the whole display, which still holds this screen's picture.
  present.full_redraw = true;
}
