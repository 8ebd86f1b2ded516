// The pictures of the party screen, in the look of the start menu: paper panels outlined in ink,
// jade faces for what is chosen. The layout they are drawn for is the view's
// (src/campaign/party/party_layout.h).
//
//   interface\plus_datainterface       0 the screen's background with its panels; 1, 2 a page tab
//                                      (idle, chosen) per page k at 1 + 2k; 7, 8 reset (idle,
//                                      pressed); 9, 10 dismiss; 11, 12 close; 13 a city button,
//                                      14 the current city's mark, 15 a city that is closed;
//                                      16 a head's frame, 17 the shown head's; 18 the slot
//                                      that fits the held equipment
//   interface\plus_datainterface_item  0 the bag panel; 1..5 the bars (experience, HP, inner
//                                      energy, rage, speed); 6 + 2t, 7 + 2t bag tab t (idle,
//                                      chosen); 14, 15 sort; 16 a cell; 17 the scroll knob;
//                                      18 the reward panel
//   interface\plus_datainterface_kf    0 the skills panel; 1 a list entry; 2 a battle slot row
//   interface\plus_datainterface_man   0 a hexagon chart's picture; 1 the joined-list panel
//   interface\plus_page                0, 1 the row arrows up and down
//   interface\plus_mancard             the card, one frame per head number
//   man\plus_manhead                   the heads, one frame per head number, from the calm
//                                      talk portrait
//   interface\medicicon, materialiconbig, plus_kfbookbig, makebookbig
//                                      the big icons (51) of the held medicine, material, skill
//                                      book and recipe, frame = number or picture
//   interface\plus_equip0 .. 7         equipment: 0 the piece big, 1 small; 2s, 2s + 1 the
//                                      layer s of pieces with layers 2, 3, 4 (s = layers - 1)
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "a_lib/a_pic.h"
#include "campaign/party/party_layout.h"
#include "jwtool/mkdata/campaign/mkdata_look.h"
#include "rules/items.h"

namespace jwtool {
namespace {

constexpr int kLabelCell = 16;
constexpr int kBigIcon = 51, kSmallIcon = 34;

const char* const kPageLabels[] = {"人物", "武學", "物品"};
const char* const kBagLabels[] = {"藥品", "裝備", "材料", "書籍"};
const char* const kCardLeft[] = {"等級", "經驗", "生命", "內力", "怒氣", "速度",
                                 "外功", "冰功", "火功", "外防", "冰防", "火防"};
const char* const kCardRight[] = {"力量", "體質", "身法", "悟性", "洞察",
                                  "效果", "抗性", "暴擊", "體力", "點數"};

// A panel: paper in an ink outline.
void Panel(Picture* p, float l, float t, float r, float b, Colour fill = kPaper) {
  p->Paint(Rounded(l, t, r, b, 6), kInk);
  p->Paint(Rounded(l + 2, t + 2, r - 2, b - 2, 5), fill);
}

Picture Face(Labels* labels, const std::string& label, int w, int h, Face face) {
  return ButtonPicture(labels, label, w, h, face);
}

// An outline of the picture's edge.
Picture Outline(int w, int h, Colour c, float width) {
  Picture p(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h), e = width / 2;
  for (const Shape& edge :
       {Stroke({e, e}, {fw - e, e}, width), Stroke({fw - e, e}, {fw - e, fh - e}, width),
        Stroke({fw - e, fh - e}, {e, fh - e}, width), Stroke({e, fh - e}, {e, e}, width)})
    p.Paint(edge, c);
  return p;
}

bool Background(Labels* labels, Set* set, std::string* error) {
  using namespace party_layout;
  Picture bg(1024, 768);
  bg.Fill(kPaper);
  bg.Paint(
      Polygon({{0, 768}, {0, 720}, {260, 690}, {520, 730}, {800, 680}, {1024, 716}, {1024, 768}}),
      kWash, 0.6f);
  bg.Rect(0, 0, 1024, kTopBarHeight, kJadeDark);
  Panel(&bg, kCityX - 4, kCityY - 4, kCityX + 2 * kCityStepX + 2, kCityY + 14 * kCityStepY + 2,
        kPaperDark);
  Panel(&bg, kHeadX - 4, kHeadY - 4, kHeadX + 2 * kHeadStepX, kHeadY + 6 * kHeadStepY + 30,
        kPaperDark);
  Panel(&bg, kPageX, kPageY, kPageX + kPageW, kPageY + kPageH);
  Panel(&bg, kRightX, kRightY, kRightX + kRightW, kRightY + kRightH);
  if (!set->Put(0, bg, true, error)) return false;
  for (int k = 0; k < 3; ++k)
    for (int chosen = 0; chosen < 2; ++chosen)
      if (!set->Put(1 + 2 * k + chosen,
                    Face(labels, kPageLabels[k], kTabW, kTabH, chosen ? kHovered : kIdle), false,
                    error))
        return false;
  const char* const buttons[] = {"重修", "遣散", "關閉"};
  for (int b = 0; b < 3; ++b)
    for (int pressed = 0; pressed < 2; ++pressed)
      if (!set->Put(7 + 2 * b + pressed,
                    Face(labels, buttons[b], kButtonW, kTabH, pressed ? kPressed : kIdle), false,
                    error))
        return false;
  Picture city(kCityW, kCityH);
  city.Paint(Rounded(0, 0, kCityW, kCityH, 4), kInk);
  city.Paint(Rounded(1.5f, 1.5f, kCityW - 1.5f, kCityH - 1.5f, 3), kJadePale);
  Picture closed(kCityW, kCityH);
  closed.Paint(Rounded(0, 0, kCityW, kCityH, 4), kGrey, 0.6f);
  return set->Put(13, city, false, error) &&
         set->Put(14, Outline(kCityW, kCityH, kVermilion, 3), false, error) &&
         set->Put(15, closed, false, error) &&
         set->Put(16, Outline(kHeadSize, kHeadSize, kInk, 2), false, error) &&
         set->Put(17, Outline(kHeadSize, kHeadSize, kVermilion, 4), false, error) &&
         set->Put(18, Outline(kBigIcon, kBigIcon, kJade, 3), false, error);
}

bool ItemPage(Labels* labels, Set* set, std::string* error) {
  using namespace party_layout;
  Picture panel(kPageW, kPageH);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < kCellsPerRow; ++c) {
      const float x = kCellX - kPageX + c * kCell,
                  y = kCellY - kPageY + r * kCell + (r ? kQuickGap : 0);
      panel.Paint(Rounded(x + 1, y + 1, x + kCell - 1, y + kCell - 1, 3), kPaperDark);
    }
  panel.Rect(kScrollX - kPageX, kCellY - kPageY, kScrollX - kPageX + 8,
             kCellY - kPageY + 4 * kCell + kQuickGap, kWash);
  if (!set->Put(0, panel, false, error)) return false;
  const Colour bars[] = {kJadeDark, kVermilion, Colour{58, 92, 160}, Colour{196, 120, 40}, kJade};
  for (int k = 0; k < 5; ++k) {
    Picture bar(kBarW, kBarH);
    bar.Paint(Rounded(0, 0, kBarW, kBarH, 3), bars[k]);
    bar.Rect(2, 2, kBarW - 2, 4, kPaper, 0.35f);
    if (!set->Put(1 + k, bar, false, error)) return false;
  }
  for (int t = 0; t < 4; ++t)
    for (int chosen = 0; chosen < 2; ++chosen)
      if (!set->Put(6 + 2 * t + chosen,
                    Face(labels, kBagLabels[t], kBagTabW, kBagTabH, chosen ? kHovered : kIdle),
                    false, error))
        return false;
  for (int pressed = 0; pressed < 2; ++pressed)
    if (!set->Put(14 + pressed,
                  Face(labels, "整理", kBagTabW, kBagTabH, pressed ? kPressed : kIdle), false,
                  error))
      return false;
  Picture knob(8, 20);
  knob.Paint(Rounded(0, 0, 8, 20, 3), kJadeDark);
  Picture rewards(kRightW - 20, 4 * kRewardStep + 40);
  Panel(&rewards, 0, 0, kRightW - 20.f, 4 * kRewardStep + 40.f, kPaperDark);
  labels->Draw(&rewards, "戰利品", kLabelCell, (kRightW - 20) / 2.f, 16, kInk);
  return set->Put(16, Outline(kCell, kCell, kJade, 2), false, error) &&
         set->Put(17, knob, false, error) && set->Put(18, rewards, false, error);
}

bool SkillPage(Set* set, std::string* error) {
  using namespace party_layout;
  Picture panel(kPageW, kPageH);
  panel.Rect(kSkillScrollX - kPageX, kSkillY - kPageY, kSkillScrollX - kPageX + 8,
             kSkillY - kPageY + 5 * kSkillStepY, kWash);
  Picture entry(kSkillW, kSkillH);
  entry.Paint(Rounded(0, 0, kSkillW, kSkillH, 4), kInk);
  entry.Paint(Rounded(1.5f, 1.5f, kSkillW - 1.5f, kSkillH - 1.5f, 3), kPaperDark);
  Picture slot(kSlotW, kSkillH);
  slot.Paint(Rounded(0, 0, kSlotW, kSkillH, 4), kJadeDark);
  slot.Paint(Rounded(1.5f, 1.5f, kSlotW - 1.5f, kSkillH - 1.5f, 3), kJadePale);
  return set->Put(0, panel, false, error) && set->Put(1, entry, false, error) &&
         set->Put(2, slot, false, error);
}

bool CharacterPage(Labels* labels, Set* set, std::string* error) {
  using namespace party_layout;
  Picture hexagon(kChartW, kChartH);
  const Point centre{kChartCentreX, kChartCentreY};
  const float rx[] = {-1, -29 / 57.f, 29 / 57.f, 1, 29 / 57.f, -29 / 57.f};
  const float ry[] = {0, 49 / 57.f, 49 / 57.f, 0, -49 / 57.f, -49 / 57.f};
  for (int ring = 3; ring >= 1; --ring) {
    std::vector<Point> corners;
    for (int k = 0; k < 6; ++k)
      corners.push_back({centre.x + rx[k] * 57 * ring / 3, centre.y + ry[k] * 57 * ring / 3});
    hexagon.Paint(Polygon(corners), ring % 2 ? kPaperDark : kPaper);
  }
  for (int k = 0; k < 6; ++k)
    hexagon.Paint(Stroke(centre, {centre.x + rx[k] * 57, centre.y + ry[k] * 57}, 1), kGrey);
  Picture joined(kRightW - 20, 3 * kHeadStepY + 40);
  Panel(&joined, 0, 0, kRightW - 20.f, 3 * kHeadStepY + 40.f, kPaperDark);
  labels->Draw(&joined, "新加入的同伴", kLabelCell, (kRightW - 20) / 2.f, 16, kInk);
  return set->Put(0, hexagon, false, error) && set->Put(1, joined, false, error);
}

bool Arrows(Set* set, std::string* error) {
  using namespace party_layout;
  for (int down = 0; down < 2; ++down) {
    Picture p(kArrowW, kArrowH);
    p.Paint(Rounded(0, 0, kArrowW, kArrowH, 4), kJadeDark);
    const float mid = kArrowW / 2.f, top = 4, bottom = kArrowH - 4.f;
    p.Paint(down ? Polygon({{mid - 10, top}, {mid + 10, top}, {mid, bottom}})
                 : Polygon({{mid - 10, bottom}, {mid + 10, bottom}, {mid, top}}),
            kPaper);
    if (!set->Put(static_cast<size_t>(down), p, false, error)) return false;
  }
  return true;
}

// The card of a head: the sect's wash in a corner, the labels of the numbers.
Picture Card(Labels* labels, int head) {
  using namespace party_layout;
  Picture card(kCardW, kCardH);
  Panel(&card, 0, 0, kCardW, kCardH);
  const Colour tints[] = {kJadePale, kWash, kPaperDark, Colour{226, 196, 170}};
  card.Paint(Circle({kCardW - 40.f, kCardH - 40.f}, 60), tints[head % 4], 0.7f);
  card.Rect(4, 4, 50, kCardH - 4, kPaperDark);
  for (int s = 0; s < 5; ++s)
    card.Paint(Rounded(2, kCardSlotY + kCardSlotStep * s - 2.f, 50,
                       kCardSlotY + kCardSlotStep * s + 48.f, 4),
               kWash);
  for (int k = 0; k < 12; ++k)
    labels->Draw(&card, kCardLeft[k], kLabelCell, 73, kCardLeftY + 22.f * k + 8, kInk);
  for (int k = 0; k < 10; ++k)
    labels->Draw(&card, kCardRight[k], kLabelCell, 278, kCardRightY + 22.f * k + 8, kInk);
  for (int k = 0; k < 5; ++k)
    card.Rect(kCardBarX, kCardBarY + 22.f * k, kCardBarX + kBarW, kCardBarY + 22.f * k + kBarH,
              kWash);
  return card;
}

// A small emblem of an item kind: a pill gourd, an equipment piece by type, a material lump, a
// bound book; `variant` changes its colours.
Picture Icon(int kind, int variant, int size, int layer = 0) {
  Picture p(size, size);
  const float s = static_cast<float>(size), u = s / 34;
  const Colour hues[] = {kJade,
                         kVermilion,
                         Colour{58, 92, 160},
                         Colour{196, 120, 40},
                         Colour{120, 80, 150},
                         kJadeDark,
                         Colour{150, 130, 60}};
  const Colour c = hues[variant % 7];
  switch (kind) {
    case kItemMedicine:
      p.Paint(Circle({17 * u, 21 * u}, 10 * u), kInk);
      p.Paint(Circle({17 * u, 21 * u}, 8.5f * u), c);
      p.Paint(Circle({17 * u, 9 * u}, 5 * u), kInk);
      p.Paint(Circle({17 * u, 9 * u}, 3.5f * u), c);
      p.Paint(Circle({14 * u, 18 * u}, 2.5f * u), kPaper, 0.6f);
      break;
    case kItemMaterial:
      p.Paint(Polygon({{6 * u, 24 * u},
                       {12 * u, 8 * u},
                       {24 * u, 6 * u},
                       {29 * u, 20 * u},
                       {20 * u, 29 * u}}),
              kInk);
      p.Paint(Polygon({{8 * u, 23 * u},
                       {13 * u, 10 * u},
                       {23 * u, 8 * u},
                       {27 * u, 20 * u},
                       {19 * u, 27 * u}}),
              c);
      break;
    case kItemSkillBook:
    case kItemRecipe:
      p.Paint(Rounded(7 * u, 4 * u, 27 * u, 30 * u, 2 * u), kInk);
      p.Paint(Rounded(9 * u, 6 * u, 25 * u, 28 * u, 1.5f * u),
              kind == kItemRecipe ? kPaperDark : c);
      p.Rect(15 * u, 8 * u, 21 * u, 20 * u, kPaper);
      break;
    default: {  // equipment: the type's silhouette, a layer adds a gem
      if (layer > 0) {
        p.Paint(Circle({26 * u, 8 * u}, 4 * u), kInk);
        p.Paint(Circle({26 * u, 8 * u}, 3 * u), hues[(variant + layer) % 7]);
        break;
      }
      const int type = variant % kEquipTypeKinds;
      Shape shape = Box(8 * u, 6 * u, 26 * u, 28 * u);
      if (type == 0)
        shape = Polygon({{6 * u, 10 * u}, {28 * u, 10 * u}, {25 * u, 30 * u}, {9 * u, 30 * u}});
      if (type == 1) shape = Polygon({{5 * u, 22 * u}, {17 * u, 5 * u}, {29 * u, 22 * u}});
      if (type == 2) shape = Circle({17 * u, 17 * u}, 9 * u);
      if (type == 3)
        shape = Polygon({{10 * u, 5 * u},
                         {18 * u, 5 * u},
                         {18 * u, 24 * u},
                         {28 * u, 24 * u},
                         {28 * u, 30 * u},
                         {10 * u, 30 * u}});
      if (type == 4) shape = Circle({17 * u, 18 * u}, 11 * u);
      if (type == 5) shape = Stroke({7 * u, 27 * u}, {27 * u, 7 * u}, 4 * u);
      if (type == 6) shape = Stroke({6 * u, 29 * u}, {29 * u, 5 * u}, 3 * u);
      p.Paint(shape, kInk, 1, 1.5f * u);
      p.Paint(shape, hues[(variant / kEquipTypeKinds) % 7]);
      break;
    }
  }
  return p;
}

// The largest picture number in a column of a staged table (title rows are not numbers).
int MaxColumn(const MkData& data, const std::string& game_path, int column) {
  TsvRows rows;
  std::string ignored;
  int most = 0;
  if (!ReadTsv(GameFile(data.stage, game_path), &rows, &ignored)) return most;
  for (size_t r = 1; r < rows.size(); ++r) {
    int v = 0;
    if (rows[r].size() > static_cast<size_t>(column) && ParseInt(rows[r][column], 0, 9999, &v))
      most = std::max(most, v);
  }
  return most;
}

bool Icons(MkData& data, std::string* error) {
  struct Kind {
    int kind;
    const char* big;
    int count;
  };
  // The small icons of the bag cells are the campaign's (mkdata_icons.cpp); these are the big
  // ones of the held item.
  const Kind kinds[] = {
      {kItemMedicine, "interface\\medicicon", kMedicines},
      {kItemMaterial, "interface\\materialiconbig", kMaterials},
      {kItemSkillBook, "interface\\plus_kfbookbig",
       MaxColumn(data, "plusdata\\kfbookdata.txt", 3) + 1},
      {kItemRecipe, "interface\\makebookbig", MaxColumn(data, "plusdata\\makebookdata.txt", 1) + 1},
  };
  for (const Kind& k : kinds) {
    Set big;
    for (int i = 0; i < k.count; ++i)
      if (!big.Put(i, Icon(k.kind, i, kBigIcon), false, error)) return false;
    if (!WritePictureSet(GameFile(data.stage, k.big), big.frames, error)) return false;
  }
  // Equipment pictures: the frame is the piece's picture number; the type is the picture
  // number's remainder by seven, so every type has its silhouette.
  const int pictures = MaxColumn(data, "plusdata\\equipdata.txt", 1) + 1;
  for (int set = 0; set < 8; ++set) {
    Set icons;
    const int size = set % 2 ? kSmallIcon : kBigIcon;
    for (int i = 0; i < pictures; ++i)
      if (!icons.Put(i, Icon(kItemEquipment, i, size, set / 2), false, error)) return false;
    if (!WritePictureSet(GameFile(data.stage, "interface\\plus_equip" + std::to_string(set)),
                         icons.frames, error))
      return false;
  }
  return true;
}

// A head without a talk portrait: a bust in ink, its robe in a colour of the head number.
Picture PlainHead(int head) {
  using party_layout::kHeadSize;
  const float s = kHeadSize;
  const Colour robes[] = {
      kJade,     kVermilion, Colour{58, 92, 160}, Colour{196, 120, 40}, Colour{120, 80, 150},
      kJadeDark, kGrey};
  Picture p(kHeadSize, kHeadSize);
  p.Paint(Rounded(0, 0, s, s, 6), kPaperDark);
  p.Paint(Polygon({{s * 0.12f, s}, {s * 0.2f, s * 0.72f}, {s * 0.8f, s * 0.72f}, {s * 0.88f, s}}),
          robes[head % 7]);
  p.Paint(Circle({s / 2, s * 0.42f}, s * 0.22f), kInk);
  p.Paint(Circle({s / 2, s * 0.45f}, s * 0.19f), Colour{236, 206, 172});
  p.Paint(Circle({s / 2, s * 0.2f}, s * 0.09f), kInk);
  return p;
}

// The heads 0 .. the largest of the character table: the face of the calm talk portrait where
// the head has one, else a plain bust.
bool Heads(MkData& data, Set* set, int* heads, std::string* error) {
  using party_layout::kHeadSize;
  TsvRows rows;
  if (!ReadTsv(data.source / "portraits.txt", &rows, error)) return false;
  // Every head number below the largest gets a frame, so the set has no gap a load trips on.
  *heads = MaxColumn(data, "plusdata\\mandata.txt", 3) + 1;
  for (size_t r = 1; r < rows.size(); ++r) {
    int head = 0;
    if (rows[r].size() >= 5 && ParseInt(rows[r][0], 0, 255, &head))
      *heads = std::max(*heads, head + 1);
  }
  for (int h = 0; h < *heads; ++h)
    if (!set->Put(static_cast<size_t>(h), PlainHead(h), false, error)) return false;
  const std::string base = GameFile(data.stage, "interface\\plus_talkhead_l").string();
  int frame = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    int head = 0;
    if (rows[r].size() < 5 || !ParseInt(rows[r][0], 0, 255, &head)) continue;
    const std::string& flags = rows[r][4];
    a_frame f;
    std::vector<uint8_t> rgba;
    if (!flags.empty() && flags[0] == '1' && LoadFrame(&f, base.c_str(), frame) &&
        DecodeFrameRgba(f, &rgba)) {
      Picture p(kHeadSize, kHeadSize);
      p.Paint(Rounded(0, 0, kHeadSize, kHeadSize, 6), kPaperDark);
      // The face: a square of 220 pixels from (90, 45) of the portrait.
      const float scale = 220.f / kHeadSize;
      for (int y = 0; y < kHeadSize; ++y)
        for (int x = 0; x < kHeadSize; ++x) {
          const int sx = static_cast<int>(90 + x * scale) - f.x_offset;
          const int sy = static_cast<int>(45 + y * scale) - f.y_offset;
          if (sx < 0 || sy < 0 || sx >= f.width || sy >= f.height) continue;
          const uint8_t* px = &rgba[(static_cast<size_t>(sy) * f.width + sx) * 4];
          p.Blend(x, y, Colour{px[0], px[1], px[2]}, px[3] / 255.f);
        }
      if (!set->Put(static_cast<size_t>(head), p, false, error)) return false;
    }
    FreeFrame(&f);
    for (char c : flags) frame += c == '1';
  }
  return true;
}

}  // namespace

bool MakePartyPictures(MkData& data, std::string* error) {
  std::string ttf;
  int face = 0;
  if (!LabelFont(data, &ttf, &face, error)) return false;
  const LabelScratch scratch(data, "party");
  Labels labels(scratch.path(), ttf, face);
  bool ok = true;
  for (const char* text :
       {"人物", "武學", "物品", "重修", "遣散", "關閉", "藥品", "裝備", "材料", "書籍", "整理"})
    ok = ok && labels.Add(text, kButtonCell, error);
  for (const char* const* list : {kCardLeft, kCardRight})
    for (int k = 0; k < (list == kCardLeft ? 12 : 10); ++k)
      ok = ok && labels.Add(list[k], kLabelCell, error);
  for (const char* text : {"戰利品", "新加入的同伴"})
    ok = ok && labels.Add(text, kLabelCell, error);
  ok = ok && labels.Build(error);
  Set screen, item, kf, man, page, cards, heads;
  int headCount = 0;
  ok = ok && Background(&labels, &screen, error) && ItemPage(&labels, &item, error) &&
       SkillPage(&kf, error) && CharacterPage(&labels, &man, error) && Arrows(&page, error) &&
       Heads(data, &heads, &headCount, error);
  for (int h = 0; ok && h < headCount; ++h) ok = cards.Put(h, Card(&labels, h), false, error);
  ok = ok && Icons(data, error);
  const std::pair<const char*, Set*> sets[] = {{"interface\\plus_datainterface", &screen},
                                               {"interface\\plus_datainterface_item", &item},
                                               {"interface\\plus_datainterface_kf", &kf},
                                               {"interface\\plus_datainterface_man", &man},
                                               {"interface\\plus_page", &page},
                                               {"interface\\plus_mancard", &cards},
                                               {"man\\plus_manhead", &heads}};
  for (const auto& [name, set] : sets)
    ok = ok && WritePictureSet(GameFile(data.stage, name), set->frames, error);
  return ok;
}

}  // namespace jwtool
