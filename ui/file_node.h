#pragma once

// The File node: what the file dialog shows. Its fields are the dialog's sort switch, the name being
// typed or picked and the open/save button; its folder list holds the listed tree (one node per path
// component, each the only child of the one before, then the entries of the listed folder under the
// deepest component). A node's DEF name is the entry's name without its folder.

#include <cstdint>

#include "core/on_set_field.h"
#include "core/string.h"
#include "nodes/node_class.h"

class File : public NodeClass<File, Node, NodeTypeId::File, 4> {
 public:
  File() { setFields(&sortByDate, &filename, &open, &folder); }

  // The sort switch: kept as the setting for later dialogs, and the folder listed again.
  void sortChanged();
  // The button: lists a typed folder or pattern, else runs the dialog's action with the name. The
  // field keeps FALSE: it is a push button.
  void openPressed(const bool& pressed);

  AfterSet<File, bool, Single, &File::sortChanged> sortByDate{this};
  FD<String, Single> filename;
  OnSet<File, bool, Single, &File::openPressed> open{this};
  FD<Ptr<Node>, Multiple> folder;

  bool isFile = false;
  // The kind code the dialog's kind filter gave a listed file; 0 for folders.
  std::uint8_t fileKind = 0;
  // 100-nanosecond ticks since 1601-01-01 UTC.
  std::uint64_t lastWriteTime = 0;
};
