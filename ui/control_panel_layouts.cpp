/*
 * Arranges the field editors of the node types that need more than one plain column, and draws and
 * hit-tests two special panel areas, the texture grid and the world list. For a part, the editors
 * are created here. For the other types, editors already in the panel's list are moved by their
 * index, so this code depends on the order in which they were laid out. The grid's paint and click
 * share one mapping between pixels and the mapper's position and size. The world list is filled by
 * its first paint, and the click and cursor code then read the same entries.
 */
#include "ui/control_panel_layouts.h"

#include <cmath>

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/texture_mapper.h"
#include "nurbs/nurbs_patch.h"
#include "ui/control_panel.h"
#include "ui/element_selectors.h"
#include "ui/panel_refresh.h"

PanelRowState g_panelRow;
EDITOR_STATE(g_panelRow)

M_<PanelRowEntry>& appendPanelRowEntry(PanelRowEntry entry) {
  return panelRowEntries.append(entry);
}

void resizePanelRowEntries(int n) {
  panelRowEntries.resize(n);
}

namespace {

constexpr int kRowStep = 25;

// Compares the exact type id, so a derived type does not match its base here; a null node matches
// nothing.
bool isType(const Node* node, NodeTypeId type) {
  return node && node->typeId() == int(type);
}

FieldButton* editorAt(ControlPanel& panel, int i) {
  if (i < 0 || i >= panel.fieldButtons.count) return nullptr;
  return panel.fieldButtons.data[i].get();
}

// Moves editor i and its value box; an index past the editors moves nothing.
void place(ControlPanel& panel, int i, int x, int y, int boxX, int boxY) {
  FieldButton* b = editorAt(panel, i);
  if (!b) return;
  b->x = x;
  b->y = y;
  b->boxX = boxX;
  b->boxY = boxY;
  // The box always reaches to the panel's right edge, so boxes that share a row overlap to the
  // right of their own start.
  b->boxWidth = panel.width - boxX;
}

// Moves editor i along x, its value box with it, keeping the box's distance from the editor.
void moveX(ControlPanel& panel, int i, int x, int boxX) {
  if (FieldButton* b = editorAt(panel, i)) place(panel, i, x, b->y, boxX, b->boxY);
}

// Changes only the heights; x and boxX stay, and the box width is worked out again from the
// panel's present width.
void moveRow(ControlPanel& panel, int i, int y, int boxY) {
  if (FieldButton* b = editorAt(panel, i)) place(panel, i, b->x, y, b->boxX, boxY);
}

// When no button is made, nothing is appended and null comes back, so later editors move up one
// index.
FieldButton* addPartEditor(ControlPanel& panel, Art& part, int field, int x, int y) {
  FieldButton* b = newFieldButton(&part, field, &part.propertiesAt(field), x, y, panel);
  if (b) panel.fieldButtons.append(b);
  return b;
}

struct Placement {
  int x, y, boxX, boxY;
};

void placeAll(ControlPanel& panel, const Placement* placements, int first, int count) {
  for (int i = 0; i < count; ++i) {
    const Placement& p = placements[i];
    place(panel, first + i, p.x, p.y, p.boxX, p.boxY);
  }
}

void arrangeDemo(ControlPanel& panel) {
  static const Placement kDemo[] = {
      {82, 26, 104, 26}, {160, 26, 182, 26}, {250, 26, 272, 26}, {400, 34, 422, 26}, {60, 51, 64, 51}};
  placeAll(panel, kDemo, 0, 5);
}

// Everything is measured from the box row of editor 7, read before that editor is moved. Editors 7
// to 22 are then placed by index; with s = 201, editors 9 and 10 get their boxes at 226, and
// editors 14 and 15 share the row at 301, keeping their own x.
void arrangeFuseSurface(ControlPanel& panel) {
  FieldButton* seventh = editorAt(panel, 7);
  if (!seventh) return;
  const int s = seventh->boxY;
  const Placement fixed[] = {{60, s, 82, s},           {200, s, 222, s},
                             {60, s + 33, 82, s + 25}, {200, s + 25, 222, s + 25},
                             {60, s + 50, 82, s + 50}, {200, s + 50, 222, s + 50}};
  placeAll(panel, fixed, 7, 6);
  moveRow(panel, 13, s + 83, s + 75);
  moveRow(panel, 14, s + 100, s + 100);
  moveRow(panel, 15, s + 100, s + 100);
  const Placement rest[] = {{80, s + 125, 102, s + 125},
                            {230, s + 125, 252, s + 125},
                            {60, s + 158, 82, s + 150},
                            {200, s + 150, 222, s + 150}};
  placeAll(panel, rest, 16, 4);
  moveRow(panel, 20, s + 183, s + 175);
  const Placement last[] = {{60, s + 208, 82, s + 200}, {200, s + 200, 222, s + 200}};
  placeAll(panel, last, 21, 2);
}

// Puts editors 1 to 3 side by side in the row of editor 1, at x 100, 150 and 200, each with its
// box 22 pixels further right.
void arrangeQuestion(ControlPanel& panel) {
  FieldButton* first = editorAt(panel, 1);
  if (!first) return;
  const int r = first->boxY;
  for (int i = 0; i < 3; ++i) place(panel, 1 + i, 100 + 50 * i, r, 122 + 50 * i, r);
}

void arrangePatch(ControlPanel& panel, NurbsPatch& patch) {
  // A ColorPatch has its editors one index later than the other patches, so every index below is
  // shifted by c.
  const int c = isType(&patch, NodeTypeId::ColorPatch) ? 1 : 0;
  FieldButton* sixth = editorAt(panel, 6 + c);
  FieldButton* fourth = editorAt(panel, 4 + c);
  if (!sixth || !fourth) return;
  // Saved first because editor 6 + c is itself moved below, while the later editors are still
  // placed relative to its old row. With both values at 176, it goes up to 126, and the editors
  // after it get y 159 with boxes at 151.
  const int buttonRow = sixth->y, boxRow = sixth->boxY;
  moveRow(panel, 5 + c, fourth->y, fourth->boxY);
  moveX(panel, 4 + c, 70, 92);
  moveX(panel, 5 + c, 170, 192);
  place(panel, 6 + c, 240, buttonRow - 50, 280, boxRow - 50);
  // A patch without a model, or with one that is not a Quiltex, takes the else branch. Only one
  // set of editors is moved; the other keeps the positions it had.
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  if (model && model->bnspe.value) {
    place(panel, 10 + c, 170, buttonRow - 17, 192, boxRow - 25);
    place(panel, 11 + c, 290, buttonRow - 17, 312, boxRow - 25);
  } else {
    place(panel, 7 + c, 170, buttonRow - 17, 192, boxRow - 25);
    place(panel, 8 + c, 270, buttonRow - 17, 292, boxRow - 25);
    place(panel, 9 + c, 70, buttonRow - 17, 92, boxRow - 25);
  }
}

void arrangeViewpoint(ControlPanel& panel) {
  FieldButton* ninth = editorAt(panel, 9);
  if (!ninth) return;
  const int y = ninth->y, boxY = ninth->boxY;
  place(panel, 9, 30, y, 52, boxY);
  place(panel, 10, 110, y, 132, boxY);
  place(panel, 11, 220, y, 242, boxY);
}

}  // namespace

// Appends the part's editors in a fixed arrangement and returns the y below the last row: 176 with
// ik off, 251 with it on. selectorGroup is written only when field 13 belongs to a group, so the
// caller must set it beforehand.
int layoutPartFields(Art& part, ControlPanel& panel, int& selectorGroup) {
  part.propertiesAt(13);  // a part type with fewer than 14 declarations throws its list here
  addPartEditor(panel, part, 0, 124, 26);
  addPartEditor(panel, part, 1, 124, 51);
  addPartEditor(panel, part, 2, 124, 76);
  addPartEditor(panel, part, 4, 80, 101);
  if (FieldButton* ik = addPartEditor(panel, part, 5, 140, 101)) ik->boxX = 154;
  addPartEditor(panel, part, 6, 200, 101);
  addPartEditor(panel, part, 7, 260, 101);
  addPartEditor(panel, part, 8, 290, 101);
  const bool ikOn = part.ik.value;
  if (ikOn) {
    addPartEditor(panel, part, 9, 124, 126);
    addPartEditor(panel, part, 10, 124, 151);
    addPartEditor(panel, part, 11, 60, 176);
    addPartEditor(panel, part, 12, 280, 176);
  }
  // The ik editors take three rows, at 126, 151 and 176, which push the rest down by 75 pixels.
  // The row at rowY stays reserved even when no selector is put there.
  const int rowY = ikOn ? 201 : 126;
  const Properties& coord = part.propertiesAt(13);
  if (coord.group != -1) {
    clampGroupIndex(part, 13, coord);
    addElementSelectorRow(panel, part, 13, rowY);
    selectorGroup = coord.group;
  }
  panel.fieldButtons.append(newArtCoordPointButton(part, 124, rowY + kRowStep, panel));
  return rowY + 2 * kRowStep;
}

// Returns the y the layout ends at. Types with a fixed arrangement ignore rowY, so a change to
// their placements needs a matching change to the number returned here.
int adjustPanelLayout(Node* node, ControlPanel& panel, int rowY) {
  if (!node) return rowY + 10;
  if (isType(node, NodeTypeId::TextureMapper)) return rowY + 45;
  if (isType(node, NodeTypeId::Demo)) {
    arrangeDemo(panel);
    return 86;
  }
  if (isType(node, NodeTypeId::FuseSurface)) {
    arrangeFuseSurface(panel);
    return 411;
  }
  if (isType(node, NodeTypeId::QuestionMessage3Button)) {
    arrangeQuestion(panel);
    return 86;
  }
  // A Lock is kept out of the patch arrangement and falls through to the default. The result is
  // 161, or 186 for a ColorPatch with its extra row.
  if (auto* patch = dynamic_cast<NurbsPatch*>(node); patch && !isType(node, NodeTypeId::Lock)) {
    arrangePatch(panel, *patch);
    return 25 * (isType(node, NodeTypeId::ColorPatch) ? 1 : 0) + 161;
  }
  if (isType(node, NodeTypeId::Viewpoint)) {
    arrangeViewpoint(panel);
    return 286;
  }
  return rowY + 10;  // Strand and NurbsLine as every other type
}

// ---------------------------------------------------------------------------------------------
// The texture mapper's grid

void paintTextureMapperGrid(ControlPanel& panel, Node& node) {
  auto* mapper = dynamic_cast<TextureMapper*>(&node);
  if (!mapper) return;
  const float ox = kTextureGridX, oy = kTextureGridY;
  const Vec2<float> p = mapper->position2d.value, s = mapper->size2d.value;
  // One unit of the mapper is 128 pixels, and its y runs upwards while the panel's runs down.
  // Position 0.127 with size 0.121 gives left 196 and right 212, exactly the second column; the
  // added 0.5 makes up for the inset that the click code leaves at the edges.
  const int left = int(std::floor(ox + 128 * p.x));
  const int right = int(std::floor(ox + 128 * p.x + 128 * s.x + 0.5f));
  const int top = int(std::floor(oy + 128 - 128 * p.y - 128 * s.y));
  const int bottom = int(std::floor(oy + 128 - 128 * p.y + 0.5f));
  Canvas c = panel.canvas();
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      const bool even = (row + column) % 2 == 0;
      for (int py = 0; py < 16; ++py)
        for (int px = 0; px < 16; ++px) {
          const int x = kTextureGridX + 16 * column + px, y = kTextureGridY + 16 * row + py;
          if (x < 0 || y < 0 || x >= c.width || y >= c.height) continue;
          const bool inside = x >= left && x < right && y >= top && y < bottom;
          c.at(x, y) = even ? (inside ? 0xFFFF00 : 0x808000) : (inside ? 0x0000FF : 0x000080);
        }
    }
}

// The first click on an empty rectangle selects one cell; later clicks outside it stretch it to
// take in the clicked cell. A click inside changes no extent but still counts as handled. For x 20
// and y 100, v is 28, so the cell starts at 0.125 on both axes.
bool clickTextureMapperGrid(Node& node, int x, int y) {
  auto* mapper = dynamic_cast<TextureMapper*>(&node);
  if (!mapper || x < 0 || x > 128 || y < 0 || y > 128) return false;
  const float v = float(128 - y);
  Vec2<float> position = mapper->position2d.value;
  Vec2<float> end{position.x + mapper->size2d.value.x, position.y + mapper->size2d.value.y};
  const bool empty = position == Vec2<float>{0, 0} && mapper->size2d.value == Vec2<float>{0, 0};
  if (empty) {
    position = {std::floor(x / 16.0f) / 8, std::floor(v / 16) / 8};
    end = {position.x + 0.125f, position.y + 0.125f};
  } else {
    // At most one side per axis moves. With x from 0.127 to 0.248, a click at 70 lies past 31.7,
    // so the end becomes ceil(4.375) / 8 = 0.625 and the start stays.
    if (128 * position.x > x)
      position.x = std::floor(x / 16.0f) / 8;
    else if (x > 128 * end.x)
      end.x = std::ceil(x / 16.0f) / 8;
    if (128 * position.y > v)
      position.y = std::floor(v / 16) / 8;
    else if (v > 128 * end.y)
      end.y = std::ceil(v / 16) / 8;
  }
  // Snaps outwards to whole eighths, then pulls each edge in by 0.002. The end is rebuilt from
  // position plus size on the next click, and without the inset a tiny rounding error could make
  // ceil add another cell.
  position = {std::floor(8 * position.x) / 8 + 0.002f, std::floor(8 * position.y) / 8 + 0.002f};
  end = {std::ceil(8 * end.x) / 8 - 0.002f, std::ceil(8 * end.y) / 8 - 0.002f};
  mapper->position2d.set(position);
  mapper->size2d.set({end.x - position.x, end.y - position.y});
  refreshAfterFieldChange(false);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The world list

namespace {

constexpr int kWorldListTop = 51;
constexpr uint32_t kWorldNameColor = 0x0000FF;

// Finds a field by its declared name. Null means that the name is missing or that the first field
// bearing it is not a single value of type T, so callers must test the result.
template <class T>
FD<T, Single>* namedField(Node& node, const char* name) {
  M_<Properties>& list = node.properties();
  for (int i = 0; i < list.count && i < node.fieldCount(); ++i)
    if (list.data[i].name == name) return dynamic_cast<FD<T, Single>*>(node.field(i));
  return nullptr;
}

bool worldListShown(ControlPanel& panel) {
  if (!panel.shownNode || !isType(panel.shownNode.get(), NodeTypeId::OpenNetFile)) return false;
  auto* shown = namedField<bool>(*panel.shownNode, "worldList");
  return shown && shown->value;
}

// The entry under a panel-local point, -1 when none.
int worldAt(ControlPanel& panel, int x, int y) {
  // Only the name is hit, at 8 pixels a character: a five-letter name in entry 1 covers x 10 to 49
  // and y 68 to 83. These numbers must stay in step with the baselines and underline in
  // paintWorldList.
  for (int i = 0; i < panel.worlds.count; ++i) {
    const int nameWidth = 8 * panel.worlds.data[i].name.length();
    if (y > kWorldListTop + 16 * i && y <= kWorldListTop + 16 + 16 * i && x > 9 && x < nameWidth + 10)
      return i;
  }
  return -1;
}

}  // namespace

// Needs a shown node, which it uses without a test.
void paintWorldList(ControlPanel& panel) {
  if (!panel.worldListFetched) {
    // Set before the fetch, so a failed fetch is not repeated at every repaint; the flag has to be
    // cleared for the list to be fetched again.
    panel.worldListFetched = true;
    panel.worlds = M_<WorldListEntry>();
    panel.worldListStatus = String();
    fetchWorldList(*panel.shownNode, panel.worlds, panel.worldListStatus);
  }
  Canvas c = panel.canvas();
  if (panel.worldListStatus.length()) canvasDrawText(c, panel.worldListStatus, 10, 64, 0);
  for (int i = 0; i < panel.worlds.count; ++i) {
    const WorldListEntry& world = panel.worlds.data[i];
    const int baseline = 64 + 16 * i;
    const int nameWidth = 8 * world.name.length();
    canvasDrawText(c, world.name, 10, baseline, kWorldNameColor);
    canvasFillRect(c, 10, baseline + 3, 10 + nameWidth, baseline + 4, kWorldNameColor);
    canvasDrawText(c, world.description, nameWidth + 18, baseline, 0);
  }
}

// Returns true for any press at y 51 or lower down the panel while the list is shown, even beside
// the names; handled tells whether an entry was hit. On false, handled is left as it was.
bool clickWorldList(ControlPanel& panel, int x, int y, int& handled) {
  if (y < kWorldListTop || !worldListShown(panel)) return false;
  const int i = worldAt(panel, x, y);
  handled = i >= 0;
  if (i < 0) return true;
  // The address is stored before go is switched on, so whatever reacts to go finds the chosen
  // world already in place.
  if (auto* url = namedField<String>(*panel.shownNode, "worldUrl")) url->set(panel.worlds.data[i].address);
  if (auto* go = namedField<bool>(*panel.shownNode, "go")) go->set(true);
  return true;
}

// Leaves the cursor alone when no world list is shown.
void worldListCursorAt(ControlPanel& panel, int x, int y) {
  if (!worldListShown(panel)) return;
  if (worldAt(panel, x, y) >= 0)
    setMainCursor(SystemCursor::hand);
  else
    setDefaultCursor();
}

bool fetchWorldList(Node& settings, M_<WorldListEntry>& worlds, String& status) {
  if (g_editorHooks.fetchOpenWorlds) return g_editorHooks.fetchOpenWorlds(settings, worlds, status);
  status = "no world list: the network client does not fetch one";
  return false;
}
