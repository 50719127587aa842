#pragma once

// Helpers the menu builders share: append an item, a picture item, a branch or a separator.

#include "core/string.h"
#include "ui/button.h"
#include "ui/menu.h"

// A cell of the icon sheet shown beside an item's caption.
struct MenuPicture {
  int x, y, width, height;
};

void addMenuItem(Menu& menu, Command command, const String& caption);
void addMenuItem(Menu& menu, Command command, const MenuPicture& picture, const String& caption);
void addSeparator(Menu& menu);
// A branch appended to the menu; its items go to the answer's subMenu.
BranchMenuItem* addBranch(Menu& menu, const String& caption);
BranchMenuItem* addBranch(Menu& menu, const MenuPicture& picture, const String& caption);
