#pragma once

// What the panels and their cells keep between events (editor state): the caret, the refresh
// switches, the part selector's point cursor, the scene-tree row being coloured, the skeleton tool's
// drag toggle and the demo's press counting. The design names of the members are references in the
// headers of the code that uses them.

#include "core/array.h"
#include "core/string.h"

struct ColorFormat;

struct MousePosition {
  int x = 0, y = 0;
};

struct PanelState {
  // Where the caret was drawn last (ui/text_cell.h).
  int lastCaretX = 0;
  int lastCaretY = 0;
  int lastCaretFirstVisible = 0;
  // ui/field_button.h, ui/panel_refresh.h.
  bool skipFieldRefresh = false;
  bool suppressModifiedMark = false;
  // ui/element_selectors.h.
  int pointCursor = 0;
  // The coloured text of one scene-tree row (ui/colored_text.h).
  M_<ColorFormat> coloredTextSpans;
  String coloredRowText;
  // ui/model_rebuilds.h.
  bool rebuildModelsOnHook = false;
  // ui/tool_bar.h.
  bool dragWithDescendants = false;
  // ui/input_state.h.
  MousePosition mousePosition;
  bool demoPlaying = false;
  int buttonActs = 0;
  int demoActLimit = 1;
};
extern PanelState g_panelState;
