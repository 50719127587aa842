// Finding a menu's item by the words its caption starts with (a caption may end in its key, as
// "new     (Ctrl N)").
#pragma once

#include <string>

#include "ui/menu.h"

// The first item whose caption starts with the words; null when none does.
inline const MenuItem* itemStartingWith(const Menu& menu, const char* words) {
  for (const Ptr<MenuItem>& item : menu.items)
    if (std::string(item->caption.text()).rfind(words, 0) == 0) return item.get();
  return nullptr;
}
