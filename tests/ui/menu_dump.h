// A menu as a caption tree: one line per item, indented two blanks per level, with its picture and
// its command, so a whole menu compares as one text.
//   caption [w x h @ x,y] -> command(args)
// A separator is "-", a branch ends in ":" and is followed by its sub-menu; an entry whose command
// is not built shows "unavailable name"; bound commands are named through the table the test gives.
#pragma once

#include <map>
#include <string>

#include "ui/menu.h"
#include "ui/menu_entries.h"

using MenuCommandNames = std::map<const void*, std::string>;

inline std::string menuItemLine(const MenuItem& item, const MenuCommandNames& names) {
  if (dynamic_cast<const Seperator*>(&item)) return "-";
  std::string line = item.caption.text();
  if (item.pictureWidth)
    line += " [" + std::to_string(item.pictureWidth) + "x" + std::to_string(item.pictureHeight) + "@" +
            std::to_string(item.iconX) + "," + std::to_string(item.iconY) + "]";
  auto named = [&](const void* command) {
    auto found = names.find(command);
    return found == names.end() ? std::string("?") : found->second;
  };
  if (dynamic_cast<const BranchMenuItem*>(&item)) return line + ":";
  if (auto* plain = dynamic_cast<const MenuItem_*>(&item))
    return line + " -> " + named(reinterpret_cast<const void*>(plain->command()));
  if (auto* one = dynamic_cast<const MenuItem_int*>(&item))
    return line + " -> " + named(reinterpret_cast<const void*>(one->intCommand())) + "(" +
           std::to_string(one->value) + ")";
  if (auto* two = dynamic_cast<const MenuItem_int_int*>(&item))
    return line + " -> " + named(reinterpret_cast<const void*>(two->intIntCommand())) + "(" +
           std::to_string(two->first) + "," + std::to_string(two->second) + ")";
  return line + " -> ?";
}

// The tree under the menu. A "new" branch with more than `newLimit` types is shortened to its
// count, first and last entries.
inline std::string menuTree(const Menu& menu, const MenuCommandNames& names, int depth = 0,
                            int newLimit = 4) {
  std::string text;
  const std::string indent(size_t(depth) * 2, ' ');
  for (const Ptr<MenuItem>& item : menu.items) {
    text += indent + menuItemLine(*item, names) + "\n";
    auto* branch = dynamic_cast<const BranchMenuItem*>(item.get());
    if (!branch) continue;
    const Menu& sub = *branch->subMenu;
    if (item->caption == "new" && sub.items.count > newLimit) {
      text += indent + "  (" + std::to_string(sub.items.count) + " types) " +
              menuItemLine(*sub.items[0u], names) + " .. " +
              menuItemLine(*sub.items[unsigned(sub.items.count - 1)], names) + "\n";
      continue;
    }
    text += menuTree(sub, names, depth + 1, newLimit);
  }
  return text;
}
