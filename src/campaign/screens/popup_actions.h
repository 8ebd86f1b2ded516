// What the first button of each question window does, as functions on the game state that a
// headless host calls without the window. Each refuses (changes nothing and returns false or
// 0) what the window could not have been opened for.
#pragma once

#include <string>
#include <vector>

#include "campaign/held_item.h"

// Kind 0: the character learns the skill of the held book (the skill list, the first free
// battle slot, the points, the learned flag); the book is used up; achievements of trigger 1.
bool PopupLearnBook(int character, HeldItem* held);
// Kind 3: the held item is sold (the sale of the stores).
bool PopupSell(HeldItem* held);
// Kind 9: the character takes the held medicine; one of the stack is used up; the use is
// counted and the achievements of trigger 2 run. Returns the lines of its effect for kind 10.
std::vector<std::string> PopupUseMedicine(int character, HeldItem* held);
// Kind 11: the held item is dropped; an equipment instance is freed.
bool PopupDiscard(HeldItem* held);
// Kind 12: the character leaves its city place; returns the city, -1 when not stationed.
int PopupDismiss(int character);
