// Where the party screen puts its parts on the 1024 x 768 screen; the picture generator draws
// the panels for the same places.
#pragma once

namespace party_layout {

constexpr int kTopBarHeight = 40;
// Page tabs k at (kTabX + kTabStep k, kTabY); reset, dismiss and close from kButtonX on.
constexpr int kTabX = 300, kTabY = 5, kTabStep = 92, kTabW = 88, kTabH = 30;
constexpr int kButtonX = 760, kButtonStep = 88, kButtonW = 82;
// The 28 city buttons, two a row.
constexpr int kCityX = 10, kCityY = 50, kCityStepX = 49, kCityStepY = 27, kCityW = 45, kCityH = 25;
// The 12 heads, two a row, and the row arrows below them.
constexpr int kHeadX = 116, kHeadY = 50, kHeadStepX = 80, kHeadStepY = 77, kHeadSize = 72;
constexpr int kArrowX = 126, kArrowY = 514, kArrowStep = 80, kArrowW = 72, kArrowH = 20;
// The card.
constexpr int kCardX = 300, kCardY = 48, kCardW = 371, kCardH = 292;
constexpr int kCardSlotX = -4, kCardSlotY = 20, kCardSlotStep = 54, kCardSlotSize = 51;
constexpr int kCardNameX = 185, kCardNameY = 2, kCardMarkX = 218, kCardMarkY = 23;
constexpr int kCardBarX = 95, kCardBarY = 52, kCardLeftX = 197, kCardLeftY = 29;
constexpr int kCardRightX = 355, kCardRightY = 51, kCardRowStep = 22;
constexpr int kBarW = 100, kBarH = 10;
// The page panel below the card and the right panel.
constexpr int kPageX = 300, kPageY = 352, kPageW = 371, kPageH = 408;
constexpr int kRightX = 684, kRightY = 48, kRightW = 332, kRightH = 712;
// Items page: bag tabs and sort, the count, the cells (the medicine quick row apart from the
// scrolled rows), the scroll bar, the reward list on the right panel.
constexpr int kBagTabX = 306, kBagTabY = 360, kBagTabStep = 72, kBagTabW = 68, kBagTabH = 26;
constexpr int kSortX = 306 + 4 * 72, kCountX = 310, kCountY = 394;
constexpr int kCellX = 310, kCellY = 420, kCell = 38, kCellsPerRow = 8, kQuickGap = 10;
constexpr int kScrollX = 626;
constexpr int kRewardX = 704, kRewardY = 90, kRewardStep = 48, kRewardsPerRow = 6;
// Skills page: the list in two columns, its scroll bar, the ten slots on the right panel.
constexpr int kSkillX = 306, kSkillY = 372, kSkillStepX = 166, kSkillStepY = 36;
constexpr int kSkillW = 161, kSkillH = 33, kSkillScrollX = 640;
constexpr int kSlotX = 704, kSlotY = 90, kSlotW = 290;
// Character page: the two hexagon charts and the joined list on the right panel.
constexpr int kChartX = 320, kChartY = 380, kChartStep = 170, kChartW = 103, kChartH = 115;
constexpr int kChartCentreX = 57, kChartCentreY = 52;
constexpr int kJoinedX = 720, kJoinedY = 90;

}  // namespace party_layout
