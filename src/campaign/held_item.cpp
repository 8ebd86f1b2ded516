// The item at the pointer.
#include "campaign/held_item.h"

HeldItem heldItem;
