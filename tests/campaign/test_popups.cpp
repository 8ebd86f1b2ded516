// The popup windows' state without pictures: the message laid out in its box without
// splitting a Big5 character, the kinds that ask and the kinds that tell, and the result that
// closes the window once.
#include "campaign/screens/popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Popups, LinesNeverSplitABig5Character) {
  // "\xA4\x40" and "\xA4\x41" are two Big5 characters; a line of 5 bytes holds two of them and
  // leaves the third whole for the next line.
  const std::string two = "\xA4\x40\xA4\x41";
  const struct {
    std::string text;
    int bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 28, {}},
      {"abc", 28, {"abc"}},
      {"abcdef", 4, {"abcd", "ef"}},
      {two + "\xA4\x42", 5, {two, "\xA4\x42"}},
      {"a" + two, 4, {"a\xA4\x40", "\xA4\x41"}},
      {"ab\ncd", 28, {"ab", "cd"}},
      {"\xA4", 28, {"\xA4"}},              // a lone lead byte at the end stays one byte
      {two, 1, {"\xA4\x40", "\xA4\x41"}},  // never less than one character a line
  };
  for (const auto& c : cases) EXPECT_EQ(LayoutLines(c.text, c.bytes), c.lines) << c.text;
}

TEST(Popups, QuestionsHaveTwoButtonsMessagesOne) {
  for (int kind :
       {kPopupLearn, kPopupSale, kPopupMedicine, kPopupDiscard, kPopupDismiss, kPopupSkillReset})
    EXPECT_EQ(PopupButtons(kind), 2) << kind;
  for (int kind :
       {kPopupConditions, kPopupLevelUp, kPopupRewards, kPopupCityOpens, kPopupJoins,
        kPopupMedicineEffect, kPopupPartyMessage, kPopupPartyMessage2, kPopupLearnsSkill})
    EXPECT_EQ(PopupButtons(kind), 1) << kind;
}

TEST(Popups, AResultClosesTheWindowOnce) {
  popup = Popup{};
  EXPECT_EQ(popup_closed(), -1);  // none open
  popup.kind = kPopupDiscard;
  popup.buttons = 2;
  EXPECT_EQ(popup_closed(), -1);  // still pending
  popup.result = 1;
  EXPECT_EQ(popup_closed(), 1);
  EXPECT_EQ(popup.kind, kPopupNone);
  EXPECT_EQ(popup_closed(), -1);
}

}  // namespace
