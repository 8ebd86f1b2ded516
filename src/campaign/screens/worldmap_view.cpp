// The world-map screen: the frame loop that maps the mouse and the keys onto the model, runs
// the day clock, and draws the land, the cities, the characters, the battles, the top bar, the
// battle hint, the overview and the quest log, and opens the party screen and the system
// window. The achievement list and the stores are not there yet: their buttons are drawn
// disabled.
#include "campaign/screens/worldmap_view.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "a_lib/a_dsound.h"
#include "campaign/achievements.h"
#include "campaign/day_clock.h"
#include "campaign/flow.h"
#include "campaign/gamestate.h"
#include "campaign/party/party_view.h"
#include "campaign/quests.h"
#include "campaign/savegame.h"
#include "campaign/screens/popup.h"
#include "campaign/screens/system_window.h"
#include "campaign/screens/worldmap_figures.h"
#include "campaign/screens/worldmap_hint.h"
#include "campaign/screens/worldmap_model.h"
#include "campaign/startmenu.h"
#include "campaign/world.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/gametext.h"

namespace {

constexpr int kBarYear = 70, kBarSeason = 54;
constexpr int kBarStoreX[4] = {344, 459, 574, 689}, kBarSystemX[4] = {840, 884, 928, 972};
constexpr int kBarStoreY = -3, kBarSystemY = -4;
constexpr int kBarDigits = 23, kDigitStep = 9;
constexpr int kReachableFrame = 14;
constexpr int kTokenRadius = 14;
constexpr int kDragFeet = 40;  // a dragged figure hangs from the pointer by its middle
constexpr uint16_t kTextColour = 0x0000, kLightText = 0x7FFF, kTired = 0x7C00, kToken = 0x1A6D,
                   kTokenEdge = 0x0421;
constexpr int kPickSound = 27, kPlaceSound = 8, kPointSound = 0;

// The overview: its window centred on the screen, the land at quarter scale inside.
constexpr int kOverviewX = 50, kOverviewY = 57, kOverviewLandX = kOverviewX + 12,
              kOverviewLandY = kOverviewY + 42, kOverviewW = 900, kOverviewH = 600;
constexpr int kOverviewCloseX = kOverviewX + 924 - 52, kOverviewCloseY = kOverviewY + 6;
constexpr uint16_t kRoadColour = 32587;

// LoadPictures fills these sets and FreePictures releases them; the figures are kept apart in
// MapFigures.
struct Pictures {
  PicSet land, overview, bar, discs;
};

// The end of a day on the world map: the game's rules, and a short mark when the save is
// written (or a box when it could not be).
class MapDayHost : public GameDayHost {
 public:
  // Slots count from 0 but the message counts from 1. saved_at is set only on success, and
  // DrawTopBar shows its mark for 1500 ms from that time.
  void Save() override {
    if (save_game(flow.current_slot)) {
      saved_at = Elapsed();
      return;
    }
    plat::MessageBox("The day's save into slot " + std::to_string(flow.current_slot + 1) +
                         " could not be written.",
                     "Save");
  }
  uint32_t saved_at = 0;
};

// The achievement window over the map.
class MapAnnouncer : public AchievementAnnouncer {
 public:
  // The callback draws the map behind the achievement window. Run passes one that captures the
  // screen, so the announcer must be unregistered before either goes away.
  explicit MapAnnouncer(std::function<void()> draw) : draw_(std::move(draw)) {}
  void Redraw() override { present.full_redraw = true; }
  void Announce(int n) override { run_achievement_window(n, draw_); }

 private:
  std::function<void()> draw_;
};

}  // namespace

// Joins the model, the figures and the day clock into one screen. Run enters, then repeats poll,
// keys, pointer, clock and drawing until a battle is chosen or the campaign is left. The overview
// and the quest log run nested loops of their own that redraw the map beneath them, and the clock
// is not updated during those loops. LoadPictures must come before any drawing, and FreePictures
// after the last.
class WorldMapScreen {
 public:
  int Run();
  void LoadPictures();
  void FreePictures();
  void DrawMap();
  void DrawOverview();

 private:
  void Enter();
  void DrawTopBar();
  void HandlePointer();
  void HandleKeys(uint32_t now);
  void RunOverview();
  void RunParty();
  void RunQuestLog();
  void RunSystem();
  // The character whose token lies under the pointer, -1 none.
  int CharacterAt(int x, int y) const;
  // The node of the battle icon under the pointer, -1 none.
  int BattleAt() const;
  // The open city whose disc lies under the pointer, -1 none.
  int CityAt(int x, int y) const;

  Pictures pics_;
  MapFigures figures_;
  WorldMapModel model_;
  MapDayHost day_host_;
  // Declared after day_host_, so the host exists before the clock that is given its address and
  // outlives it.
  DayClock clock_{&day_host_};
  Button system_buttons_[4];
  // Set only when a battle is chosen; Run uses it to tell that exit from leaving the campaign.
  bool leave_ = false;
  int tab_node_ = kMapNodes - 1;  // the battle node Tab showed last
};

void WorldMapScreen::LoadPictures() {
  LoadPic(&pics_.land, "map\\outmap", -1, 0);
  LoadPic(&pics_.overview, "interface\\plus_globalmap", -1, 0);
  LoadPic(&pics_.bar, "interface\\plus_sysupper", -1, 0);
  LoadPic(&pics_.discs, "interface\\mandisk", -1, 0);
  // Button b takes frame 2 + 2b, while DrawTopBar lays frame 1 + 2b at the same spot: 1 and 2 for
  // the first button, 7 and 8 for the last.
  for (int b = 0; b < 4; ++b)
    InitButton(&system_buttons_[b], kBarSystemX[b], kBarSystemY, 2 + 2 * b, 4, 0, 0);
  figures_.Reload();
}

void WorldMapScreen::FreePictures() {
  FreePic(&pics_.land);
  FreePic(&pics_.overview);
  FreePic(&pics_.bar);
  FreePic(&pics_.discs);
}

// The loading screen comes up before the slow picture loading. The clock starts from a fresh
// reading after it, so loading does not count as game time, and input made meanwhile is flushed
// before the first frame.
void WorldMapScreen::Enter() {
  model_.Enter(Elapsed());
  show_loading_screen();
  LoadPictures();
  clock_.Start(Elapsed());
  run_quest_rules(false);
  sound.PlayMusicNumber(current_music());
  FlushInput();
  present.full_redraw = true;
}

// A character is hit on its figure or within 14 pixels of a point 14 above its foot, the middle of
// the square DrawToken paints. The circle counts even when a figure is shown. Where characters
// overlap, the first in city and place order is returned.
int WorldMapScreen::CharacterAt(int x, int y) const {
  for (int c = 0; c < kCities; ++c)
    for (int k = 0; k < CityPlaces(c); ++k) {
      const int who = gameState.city_members[c][k];
      if (who < 0) continue;
      int px, py;
      PlacePosition(c, k, &px, &py);
      const int dx = x - px, dy = y - (py - kTokenRadius);
      if (figures_.Hit(who, px, py, Elapsed()) || dx * dx + dy * dy <= kTokenRadius * kTokenRadius)
        return who;
    }
  return -1;
}

int WorldMapScreen::BattleAt() const {
  if (input.mouse_y <= kTopBarHeight) return -1;
  for (int n = 0; n < kMapNodes; ++n) {
    const int stage = gameState.node_battles[n].stage;
    // Position, frame and blink are the ones DrawMap uses, so the hit test follows the icon as
    // drawn. Changing one side means changing the other.
    if (stage >= 0 &&
        InFrame(&pics_.bar, BattleIconFrame(stage, model_.blink),
                mapNodes[n].x - gameState.mapScrollX, mapNodes[n].y - gameState.mapScrollY))
      return n;
  }
  return -1;
}

// Cities without places are skipped because DrawMap gives them no disc. A closed city is returned
// too; DropCost turns it down later.
int WorldMapScreen::CityAt(int x, int y) const {
  for (int c = 0; c < kCities; ++c) {
    if (CityPlaces(c) <= 0) continue;
    const int dx = x - (mapNodes[c].x - gameState.mapScrollX);
    const int dy = y - (mapNodes[c].y - gameState.mapScrollY);
    // The disc is an ellipse of 125 x 55 half-axes about the node.
    if (dx * dx * 55 * 55 + dy * dy * 125 * 125 <= 125 * 125 * 55 * 55) return c;
  }
  return -1;
}

namespace {

void DrawToken(int x, int y, int character, bool tired) {
  FillRect(&screen, x - kTokenRadius, y - 2 * kTokenRadius, 2 * kTokenRadius, 2 * kTokenRadius,
           kTokenEdge);
  FillRect(&screen, x - kTokenRadius + 2, y - 2 * kTokenRadius + 2, 2 * kTokenRadius - 4,
           2 * kTokenRadius - 4, tired ? kTired : kToken);
  ctext.SetFont(GameFont(kFontFix16));
  const char* name = roster[character].name;
  ctext.TextCentered(name, x, y + 1, kLightText, &screen);
}

}  // namespace

// Paints from back to front: land, cities with their characters, battle icons, top bar, then the
// dragged character or the battle hint, so these last two are never covered by the bar. The other
// windows call it for their backdrop, so it must not depend on Run's loop.
void WorldMapScreen::DrawMap() {
  SetClip(&screen, nullptr);
  PutFrame(&pics_.land, 0, -gameState.mapScrollX, -gameState.mapScrollY);
  const int hovered_battle = BattleAt();
  bool hint_reach[kCities] = {};
  // Hovering over a battle marks the cities given by reachable_from_node. This is skipped during a
  // drag, so that the same mark then means only where the character may travel.
  if (hovered_battle >= 0 && model_.dragged < 0) reachable_from_node(hovered_battle, hint_reach);
  for (int c = 0; c < kCities; ++c) {
    const int places = CityPlaces(c);
    if (places <= 0) continue;
    const int x = mapNodes[c].x - gameState.mapScrollX, y = mapNodes[c].y - gameState.mapScrollY;
    // The mark goes down before the disc, which is then painted over it.
    if ((model_.dragged >= 0 && model_.reachable[c] && c != model_.drag_origin) || hint_reach[c])
      PutFrame(&pics_.discs, kReachableFrame, x - kMarkLeft, y - kMarkTop);
    // Open discs come first, one frame per number of places, followed by the closed ones: a city
    // with three places uses frame 2 when open and 2 + kCityPlaces when closed.
    PutFrame(&pics_.discs, places - 1 + (gameState.city_open[c] ? 0 : kCityPlaces), x - kDiscLeft,
             y - kDiscTop);
    PutFrame(&campaignPictures.sets[kPicCityName], c, x - 60, y + kDiscTop - 6);
    for (int k = 0; k < places; ++k) {
      const int who = gameState.city_members[c][k];
      if (who < 0) continue;
      int px, py;
      PlacePosition(c, k, &px, &py);
      const bool tired = attributes.Vigour(who) <= kTiredVigour;
      if (!figures_.Draw(who, px, py, tired, Elapsed())) DrawToken(px, py, who, tired);
    }
    // While dragging, each city the character may go to shows what the journey costs.
    const int cost = model_.DropCost(c);
    if (cost >= 0) {
      char text[16];
      std::snprintf(text, sizeof text, "-%d", cost);
      ctext.SetFont(GameFont(kFontFix16));
      ctext.TextCenteredShadow(text, x, y - kDiscTop - 18, 0x7FE0, 0, &screen);
    }
  }
  for (int n = 0; n < kMapNodes; ++n) {
    const int stage = gameState.node_battles[n].stage;
    if (stage >= 0)
      PutFrame(&pics_.bar, BattleIconFrame(stage, model_.blink),
               mapNodes[n].x - gameState.mapScrollX, mapNodes[n].y - gameState.mapScrollY);
  }
  DrawTopBar();
  if (model_.dragged >= 0) {
    // The foot is set 40 pixels below the pointer. No tired tint is needed, since BeginDrag
    // refuses tired characters.
    if (!figures_.Draw(model_.dragged, input.mouse_x, input.mouse_y + kDragFeet, false, Elapsed()))
      DrawToken(input.mouse_x, input.mouse_y + kDragFeet, model_.dragged, false);
  } else if (hovered_battle >= 0) {
    DrawBattleHint(hovered_battle, input.mouse_x, input.mouse_y);
  }
}

void WorldMapScreen::DrawTopBar() {
  PutFrame(&pics_.bar, 0, 0, 0);
  for (int b = 0; b < 4; ++b) {
    PutFrameFadeDirty(&pics_.bar, 9 + 2 * b, kBarStoreX[b], kBarStoreY, 128);
    // Button 1 is disabled in three places that must agree: its faded picture here, the DrawButton
    // loop below and the press loop in HandlePointer. HandlePointer also has no release action for
    // it.
    if (b == 1)
      PutFrameFadeDirty(&pics_.bar, 1 + 2 * b, kBarSystemX[b], kBarSystemY, 128);
    else
      PutFrame(&pics_.bar, 1 + 2 * b, kBarSystemX[b], kBarSystemY);
  }
  for (int b = 0; b < 4; ++b)
    if (b != 1) DrawButton(&pics_.bar, &system_buttons_[b], true);
  ctext.SetFont(GameFont(kFontFix16));
  ctext.Text(game_text(kBarYear), 28, 8, kTextColour, &screen);
  // Days count from 0, so 1 is added to the year here and to the day of the season below. The year
  // is right-aligned to x = 93 at 9 pixels per byte of the string.
  const std::string year = chinese_numeral(Day() / kYearDays + 1);
  ctext.Text(year.c_str(), 93 - kDigitStep * static_cast<int>(year.size()), 8, kTextColour,
             &screen);
  ctext.Text(game_text(kBarSeason + season()), 120, 8, kTextColour, &screen);
  DrawNumber(&screen, &pics_.bar, Day() % kSeasonDays + 1, 154, 6, kBarDigits, kDigitStep, 0);
  DrawNumber(&screen, &pics_.bar, Money(), 218, 6, kBarDigits, kDigitStep, 0);
  // Zero means that nothing has been saved since this screen was created.
  if (day_host_.saved_at && Elapsed() - day_host_.saved_at < 1500)
    ctext.TextShadow("SAVED", 290, 8, 0x7FE0, 0, &screen);
}

void WorldMapScreen::HandleKeys(uint32_t now) {
  const int keys[4] = {plat::VK_LEFT, plat::VK_RIGHT, plat::VK_UP, plat::VK_DOWN};
  const ScrollDirection dirs[4] = {kScrollLeft, kScrollRight, kScrollUp, kScrollDown};
  for (int k = 0; k < 4; ++k)
    if (plat::AsyncKeyState(keys[k]) & 0x8000) {
      if (model_.ScrollKey(dirs[k], now)) present.full_redraw = true;
      // One direction per frame, left before right before up before down. ScrollKey keeps a single
      // timing for all four, so a second attempt in the same frame would measure 0 ms since the
      // first.
      break;
    }
  if (KeyPressed(plat::VK_HOME)) {
    // Centres on the city where character 0 is stationed; if it is in none, the view stays.
    for (int c = 0; c < kCities; ++c)
      for (int member : gameState.city_members[c])
        if (member == 0) centre_on_node(c);
    present.full_redraw = true;
  }
  if (KeyPressed(plat::VK_TAB)) {
    // From battle to battle: the next node after the last one shown that offers one.
    for (int k = 1; k <= kMapNodes; ++k) {
      // The search wraps round and tries the last shown node at the very end, so a lone battle is
      // centred again on each press. Because tab_node_ starts at kMapNodes - 1, the first press
      // begins at node 0.
      const int n = (tab_node_ + k) % kMapNodes;
      if (gameState.node_battles[n].stage < 0) continue;
      tab_node_ = n;
      centre_on_node(n);
      present.full_redraw = true;
      break;
    }
  }
  if (KeyPressed('P')) RunParty();
  if (KeyPressed('M')) RunOverview();
  if (KeyPressed('Q')) RunQuestLog();
  if (KeyPressed(plat::VK_ESCAPE)) RunSystem();
}

// A drag takes over the pointer: until it ends, buttons and battle icons get no clicks.
void WorldMapScreen::HandlePointer() {
  const int x = input.mouse_x, y = input.mouse_y;
  if (model_.dragged >= 0) {
    if (input.left == kButtonReleased) {
      // A refused drop keeps the character on the pointer. Letting go over its own city is such a
      // case, as DropCost returns -1 for the origin, so it can be picked up with one click and set
      // down with another.
      if (model_.Drop(CityAt(x, y))) sound.PlaySoundNumber(kPlaceSound);
    } else if (input.right == kButtonReleased) {
      model_.ReturnDrag();
    }
    return;
  }
  if (input.left == kButtonHeld) {
    for (int b = 0; b < 4; ++b)
      if (b != 1 && PressButton(&pics_.bar, &system_buttons_[b], true))
        sound.PlaySoundNumber(kPointSound);
    // The buttons are tried first; the map looks for a character only while input.pressed is unset
    // and the pointer is below the top bar.
    if (!input.pressed && y > kTopBarHeight) {
      const int who = CharacterAt(x, y);
      if (who >= 0 && model_.BeginDrag(who)) sound.PlaySoundNumber(kPickSound);
      PressRect(x, y, x, y, true);
    }
  } else if (input.left == kButtonReleased) {
    // All three results are read before ReleaseLatch gives up the press, and before a window opens
    // and polls input itself.
    const bool party = ReleasedOnButton(&pics_.bar, &system_buttons_[0]);
    const bool overview = ReleasedOnButton(&pics_.bar, &system_buttons_[2]);
    const bool system = ReleasedOnButton(&pics_.bar, &system_buttons_[3]);
    ReleaseLatch();
    if (party) RunParty();
    if (overview) RunOverview();
    if (system) RunSystem();
    // A battle counts only when no button took the click. BattleAt gives -1 on empty land, which
    // ChooseBattle refuses, so the screen stays open.
    if (!party && !overview && !system && model_.ChooseBattle(BattleAt())) leave_ = true;
  }
}

void WorldMapScreen::DrawOverview() {
  PutFrame(&pics_.overview, 0, kOverviewX, kOverviewY);
  auto qx = [](int n) { return kOverviewLandX + mapNodes[n].x / 4; };
  auto qy = [](int n) { return kOverviewLandY + mapNodes[n].y / 4; };
  // Each pair of nodes is visited once, with a below b, so a road is drawn once and only
  // distance[a][b] with a < b is read.
  for (int a = 0; a < kMapNodes; ++a)
    for (int b = a + 1; b < kMapNodes; ++b)
      if (mapNodes[a].distance[b] > 0) Line(&screen, qx(a), qy(a), qx(b), qy(b), kRoadColour);
  for (int n = 0; n < kMapNodes; ++n) {
    // Cities are the first kCities nodes, and the bound keeps CityPlaces from being asked about
    // others. Cities use frame 2 when open and 1 when closed; other nodes, and cities without
    // places, use 3.
    if (n < kCities && CityPlaces(n) > 0) {
      PutFrame(&pics_.overview, gameState.city_open[n] ? 2 : 1, qx(n) - 22, qy(n) - 22);
      if (gameState.city_open[n]) {
        ctext.SetFont(GameFont(kFontFix16));
        ctext.Number(CityMemberCount(n), qx(n) - 4, qy(n) - 8, kLightText, &screen);
      }
    } else {
      PutFrame(&pics_.overview, 3, qx(n) - 8, qy(n) - 8);
    }
    const int stage = gameState.node_battles[n].stage;
    if (stage >= 0)
      PutFrame(&pics_.overview, OverviewIconFrame(stage, model_.blink), qx(n) - 11, qy(n) - 13);
  }
  // The view's outline follows the scroll at quarter scale: a scroll of 800 puts it 200 pixels
  // into the small land.
  PutFrame(&pics_.overview, 4, kOverviewLandX + gameState.mapScrollX / 4,
           kOverviewLandY + gameState.mapScrollY / 4);
}

void WorldMapScreen::RunOverview() {
  FlushInput();
  for (;;) {
    PollInput();
    // The close request is only looked at here; Run is the one that takes it, with
    // TakeCloseRequest.
    if (input.close_requested || KeyPressed(plat::VK_ESCAPE) || KeyPressed('M')) break;
    if (input.right == kButtonHeld &&
        InRect(kOverviewLandX, kOverviewLandY, kOverviewLandX + kOverviewW - 1,
               kOverviewLandY + kOverviewH - 1)) {
      // Centres the view on the pointer: 128 and 96 are half of the outline's 256 x 192. A pointer
      // 328 pixels into the land gives 4 * (328 - 128) = 800. The clamp keeps the scroll from 0 to
      // 2576 across and from 0 to 1632 down.
      gameState.mapScrollX =
          4 * std::min(std::max(input.mouse_x - kOverviewLandX - 128, 0), kOverviewW - 256);
      gameState.mapScrollY =
          4 * std::min(std::max(input.mouse_y - kOverviewLandY - 96, 0), kOverviewH - 192);
    }
    if (input.left == kButtonHeld)
      PressFrame(&pics_.overview, 13, kOverviewCloseX, kOverviewCloseY, true);
    // Read before ReleaseLatch, because HeldFrame depends on the press that the latch holds.
    // Releasing the button away from the frame does not close the window.
    const bool close = input.left == kButtonReleased &&
                       HeldFrame(&pics_.overview, 13, kOverviewCloseX, kOverviewCloseY);
    if (input.left == kButtonReleased) ReleaseLatch();
    if (close) break;
    model_.AdvanceBlink(Elapsed());
    present.full_redraw = true;
    // The map is drawn again in each pass, since the right button may have moved the view beneath
    // the window.
    DrawMap();
    DrawOverview();
    if (input.left == kButtonHeld &&
        HeldFrame(&pics_.overview, 13, kOverviewCloseX, kOverviewCloseY))
      PutFrame(&pics_.overview, 13, kOverviewCloseX, kOverviewCloseY);
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
  FlushInput();
  present.full_redraw = true;
}

// The party screen over the map: afterwards the figures are reloaded (equipment may have
// changed a weapon kind, a dismissal emptied a place) and the time spent there is caught up.
void WorldMapScreen::RunParty() {
  const uint32_t start = Elapsed();
  RunPartyScreen(-1, kPartyMapMode);
  figures_.Reload();
  // The span is measured after Reload, so loading the figures is caught up too. The clock then
  // restarts from the present, which keeps that span from being counted again.
  clock_.CatchUp(Elapsed() - start);
  clock_.Start(Elapsed());
  FlushInput();
  present.full_redraw = true;
}

// The battles on offer over the map: a click on a row centres the map on its node.
void WorldMapScreen::RunQuestLog() {
  // The list is taken once for both drawing and clicks. No day passes in this loop, so it keeps
  // matching the battles.
  const std::vector<int> nodes = QuestLogNodes();
  FlushInput();
  // Called for their side effect: the Q press that opened the log must not close it in the first
  // pass.
  KeyPressed(plat::VK_ESCAPE);
  KeyPressed('Q');
  for (;;) {
    PollInput();
    if (input.close_requested || KeyPressed(plat::VK_ESCAPE) || KeyPressed('Q')) break;
    // Any left click closes the log; only one on a row also moves the map.
    if (input.left == kButtonReleased) {
      const int node = QuestLogNodeAt(nodes, input.mouse_x, input.mouse_y);
      if (node >= 0) centre_on_node(node);
      break;
    }
    model_.AdvanceBlink(Elapsed());
    present.full_redraw = true;
    DrawMap();
    DrawQuestLog(nodes, &pics_.overview, model_.blink);
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
  FlushInput();
  present.full_redraw = true;
}

// Time spent in the window is dropped, not caught up as in RunParty: the clock simply restarts at
// the end. Ending the campaign only sets a flag, which Run acts on.
void WorldMapScreen::RunSystem() {
  int slot = -1;
  const SystemChoice choice = run_system_window([this] { DrawMap(); }, &slot);
  if (choice == kSystemEnd) {
    flow.leave_campaign = true;
  } else if (choice == kSystemLoad && slot >= 0) {
    if (load_game(slot)) {
      flow.current_slot = slot;
      // A loaded game may station other characters, so the figures are loaded again. Entering the
      // model anew clears the drag and the chosen battle, which belonged to the previous game.
      load_campaign_pictures();
      figures_.Reload();
      model_.Enter(Elapsed());
      clock_.Start(Elapsed());
    }
  }
  clock_.Start(Elapsed());
}

int WorldMapScreen::Run() {
  MapAnnouncer announcer([this] { DrawMap(); });
  SetAchievementAnnouncer(&announcer);
  Enter();
  while (!leave_) {
    PollInput();
    if (TakeCloseRequest() || flow.leave_campaign) {
      end_campaign();
      break;
    }
    const uint32_t now = Elapsed();
    model_.AdvanceBlink(now);
    HandleKeys(now);
    // Goes straight back to the top of the loop, where the campaign is ended, so no click or day
    // is handled after the player has chosen to leave.
    if (flow.leave_campaign) continue;
    HandlePointer();
    // Days stand still during a drag. A day's end can save the game, and the dragged character is
    // in no city at that moment.
    if (model_.dragged < 0) clock_.Update(now);
    present.full_redraw = true;
    DrawMap();
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
  FreePictures();
  // The announcer is a local object, so the pointer to it must be withdrawn before Run returns.
  SetAchievementAnnouncer(nullptr);
  return leave_ ? flow.selected_stage : -1;
}

int run_world_map() {
  // Cleared first, as a flag left over from an earlier campaign would end this one in the first
  // pass.
  flow.leave_campaign = false;
  WorldMapScreen screen;
  return screen.Run();
}

// Gives other code the map's drawing without its loop. Enter is not called, so the model keeps its
// defaults: nothing dragged and the first blink phase. DrawMap also reads campaignPictures, which
// this does not load.
WorldMapDrawing::WorldMapDrawing() : screen_(std::make_unique<WorldMapScreen>()) {
  screen_->LoadPictures();
}

// WorldMapScreen declares no destructor of its own, so its picture sets are released here while
// screen_ still exists.
WorldMapDrawing::~WorldMapDrawing() {
  screen_->FreePictures();
}

void WorldMapDrawing::Map() {
  screen_->DrawMap();
}

// The overview window does not paint the map around it, so the map goes first.
void WorldMapDrawing::Overview() {
  screen_->DrawMap();
  screen_->DrawOverview();
}
