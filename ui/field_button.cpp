// The field editors: one class per field type and form, told once as a family. Each member has its
// size and arrows, its value text, its parse of typed text and its arrow action.

#include "ui/field_button.h"

#include <cmath>
#include <type_traits>

#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "anim/part_keys.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/layer_operations.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/scene_text.h"
#include "core/value_text.h"
#include "model/art.h"
#include "nodes/bezier_point_editing.h"
#include "nodes/viewpoint.h"
#include "nodes/viewpoint_view.h"
#include "nurbs/nurbs_patch.h"
#include "ui/canvas.h"
#include "ui/control_panel.h"
#include "ui/element_selectors.h"
#include "ui/field_editor_operations.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_refresh.h"
#include "ui/text_cell_commands.h"
#include "ui/value_steps.h"

// ---------------------------------------------------------------------------------------------
// FieldButton

const Properties& FieldButton::fieldProperties() const {
  return *properties;
}

int FieldButton::elementIndex() const {
  if (!properties) return 0;
  int group = properties->group;
  // A field with a negative group number has no element index to read, so it works on element 0.
  if (group < 0) return 0;
  // The node's index counts from startAtIndex and the list from 0: index 3 with startAtIndex 1 is
  // element 2. The result can be negative or past the end, so callers test it against the list
  // before use.
  return node->fieldInt(group) - properties->startAtIndex;
}

void FieldButton::drawLabel() {
  if (!properties) return;
  canvasDrawTextRightAligned(ownerCanvas(), properties->name, x - 12, boxY + 16);
}

bool FieldButton::isOverValueText(int px, int py, int& column) const {
  if (boxX == 0 && boxY == 0) return false;
  if (px < boxX - 5 || px >= boxX + boxWidth || py < boxY || py >= boxY + 25) return false;
  // A character is 8 pixels wide, and adding 4 rounds to the nearest gap between characters: with
  // boxX 100, px 103 gives column 0 and px 104 gives column 1. Points up to 5 pixels left of the
  // box give column 0. The text's length is not considered here.
  column = ((px > boxX ? px : boxX) - boxX + 4) / 8;
  return true;
}

void FieldButton::valueChanged() {
  if (node && field) markModelOfEditedField(*node, *field);
  refreshAfterFieldChange(false);
  if (owner) owner->paint();
}

namespace {

// ---------------------------------------------------------------------------------------------
// Shapes

struct EditorShape {
  int columns;    // arrow columns
  int iconX;      // picture cell (iconX, 0)
  int boxOffset;  // the value box's x from the button's x
};

// The box offset is the width of the arrow columns, 18 pixels each, plus a gap of 4: 22 for one
// column, 40 for two and 58 for three. Strings have no arrows and are changed by typing only.
template <class T>
constexpr EditorShape shapeOf() {
  if constexpr (std::is_same_v<T, Vec2<float>>)
    return {2, 0, 40};
  else if constexpr (std::is_same_v<T, Vec3<float>> || std::is_same_v<T, Rotation>)
    return {3, 0, 58};
  else if constexpr (std::is_same_v<T, Color3f>)
    return {3, 54, 58};
  else if constexpr (std::is_same_v<T, String>)
    return {0, 0, 4};
  else
    return {1, 0, 22};
}

// ---------------------------------------------------------------------------------------------
// Value texts

// Numbers as the scene writer prints them, components separated by one space.
template <class T>
void appendValue(String& out, const T& v) {
  appendValueText(out, v);
}
// Text as it stands, without the scene text's quotes.
void appendValue(String& out, const String& v) {
  out += v;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool startsNumber(const char* p) {
  // The sign and the point are stepped over only when present, so the check never runs past the
  // terminating zero. "-.5" passes; "-x" and a lone "." do not.
  if (*p == '+' || *p == '-') ++p;
  if (*p == '.') ++p;
  return *p >= '0' && *p <= '9';
}

// One number after the separators, the rest of its word skipped; false when no number stands there.
bool readNumber(const String& text, int& pos, float& out) {
  skipSceneWhitespace(text, pos);
  if (pos >= text.length() || !startsNumber(text.text() + pos)) return false;
  out = textToFloat(text.text() + pos);
  skipNameChars(text, pos);
  // An infinite or NaN result is refused although pos and out have already changed, so callers
  // read into a local value and discard it on failure.
  return std::isfinite(out);
}

bool readTyped(const String& text, int& pos, int& out) {
  float f = 0;
  // The range is tested while the value is still a float, because converting a float outside int's
  // range is undefined. The cast then drops the fraction toward zero: 3.9 gives 3 and -3.9 gives
  // -3.
  if (!readNumber(text, pos, f) || !(f > -2147483649.0f && f < 2147483648.0f)) return false;
  out = int(f);
  return true;
}
bool readTyped(const String& text, int& pos, float& out) {
  return readNumber(text, pos, out);
}
bool readTyped(const String& text, int& pos, double& out) {
  float f = 0;
  if (!readNumber(text, pos, f)) return false;
  out = f;
  return true;
}
bool readTyped(const String& text, int& pos, Vec2<float>& out) {
  return readNumber(text, pos, out.x) && readNumber(text, pos, out.y);
}
bool readTyped(const String& text, int& pos, Vec3<float>& out) {
  // The && stops at the first missing number, so "1 2" is refused as a whole and the missing
  // component is not filled in.
  return readNumber(text, pos, out.x) && readNumber(text, pos, out.y) && readNumber(text, pos, out.z);
}
bool readTyped(const String& text, int& pos, Color3f& out) {
  return readNumber(text, pos, out.r) && readNumber(text, pos, out.g) && readNumber(text, pos, out.b);
}
bool readTyped(const String& text, int& pos, Rotation& out) {
  if (!(readNumber(text, pos, out.x) && readNumber(text, pos, out.y) && readNumber(text, pos, out.z) &&
        readNumber(text, pos, out.angle)))
    return false;
  // The axis is brought to unit length: "0 0 2 1.5" becomes 0 0 1 with angle 1.5. An all-zero axis
  // has no direction, so it stays as typed and the division by zero is avoided.
  const float length = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
  if (length > 0) out = {out.x / length, out.y / length, out.z / length, out.angle};
  return true;
}
bool readTyped(const String& text, int&, String& out) {
  // Text takes the whole input, spaces included, and cannot fail to read; whether it is stored
  // depends only on its differing from the current value.
  out = text;
  return true;
}
bool readTyped(const String& text, int& pos, bool& out) {
  skipSceneWhitespace(text, pos);
  if (acceptKeyword(text, pos, "TRUE")) {
    out = true;
    return true;
  }
  if (acceptKeyword(text, pos, "FALSE")) {
    out = false;
    return true;
  }
  return false;
}

// Typed numbers that differ from the stored ones by no more than this count as unchanged, so
// parseText answers false and does not run the field's handler.
constexpr float kChangeThreshold = 1e-6f;

bool differs(float a, float b) {
  return std::fabs(a - b) > kChangeThreshold;
}
bool differs(double a, double b) {
  return std::fabs(a - b) > kChangeThreshold;
}
bool differs(const Vec2<float>& a, const Vec2<float>& b) {
  return differs(a.x, b.x) || differs(a.y, b.y);
}
bool differs(const Vec3<float>& a, const Vec3<float>& b) {
  return differs(a.x, b.x) || differs(a.y, b.y) || differs(a.z, b.z);
}
bool differs(const Color3f& a, const Color3f& b) {
  return differs(a.r, b.r) || differs(a.g, b.g) || differs(a.b, b.b);
}
// Also known as rotationsDiffer.
bool differs(const Rotation& a, const Rotation& b) {
  return differs(a.x, b.x) || differs(a.y, b.y) || differs(a.z, b.z) || differs(a.angle, b.angle);
}
bool differs(int a, int b) {
  return a != b;
}
bool differs(const String& a, const String& b) {
  return !(a == b);
}

bool inRange(double v, const Properties& p) {
  return v >= p.rangeFrom && v <= p.rangeTo;
}

// Typed text is taken when it reads and differs; an int must lie in its range as well.
template <class T>
bool acceptsTyped(const T& typed, const T& current, const Properties& p) {
  if constexpr (std::is_same_v<T, int>)
    if (!inRange(typed, p)) return false;
  return differs(typed, current);
}

// ---------------------------------------------------------------------------------------------
// Arrow steps: whether the step changed what is to be set. list: the list form's range rules.

template <class T>
bool stepNumber(T& v, int part, const Properties& p, bool clampToRange) {
  // A down step is held only at the lower limit and an up step only at the upper one. With a range
  // of 0 to 10 and a step of 1, a value of 15 goes down to 14, while an up step brings it to 10.
  if (part == 0) {
    if constexpr (std::is_same_v<T, float>)
      stepFloatDownBySetting(v);
    else
      stepDoubleDownBySetting(v);
    if (clampToRange && v < p.rangeFrom) v = T(p.rangeFrom);
  } else if (part == 1) {
    if constexpr (std::is_same_v<T, float>)
      stepFloatUpBySetting(v);
    else
      stepDoubleUpBySetting(v);
    if (clampToRange && v > p.rangeTo) v = T(p.rangeTo);
  } else {
    return false;
  }
  return true;
}

// Arrow parts come in pairs, one pair for each component: the even part steps down and the odd one
// up. The caller has already picked the component from part / 2.
void stepComponent(float& v, int part) {
  if (part % 2)
    stepFloatUpBySetting(v);
  else
    stepFloatDownBySetting(v);
}

void turnAboutAxis(Vec3<float>& v, int part) {
  static const Vec3<float> axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Parts 0 and 1 turn about x, 2 and 3 about y, 4 and 5 about z, so the caller must have ruled
  // out parts above 5. An even part negates the axis, which turns by the same angle the other way.
  const Vec3<float>& a = axes[part / 2];
  const float sign = part % 2 ? 1.0f : -1.0f;
  Vec3<float> turned = Rotation{sign * a.x, sign * a.y, sign * a.z, settingsStep()}.rotateVector(v);
  // Normalising after each turn keeps rounding errors from changing the vector's length over many
  // steps.
  Vec3<float>::normalize(v, turned);
}

template <class T>
bool stepValue(T& v, int part, const Properties& p, bool list) {
  // A negative part must not reach the pair arithmetic below: -1 % 2 is -1, which is not zero and
  // would count as an up arrow.
  if (part < 0) return false;
  if constexpr (std::is_same_v<T, int>) {
    if (part > 1) return false;
    const int stepped = part ? v + 1 : v - 1;
    // With rangeTo 5, an up step from 5 in a list is clamped to 5 and still reported, so the list
    // is set again. The single form finds 6 out of range and answers false, so nothing is set.
    if (list) {
      v = stepped;
      if (v < p.rangeFrom) v = int(p.rangeFrom);
      if (v > p.rangeTo) v = int(p.rangeTo);
      return true;
    }
    if (!inRange(stepped, p)) return false;
    v = stepped;
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    return stepNumber(v, part, p, true);
  } else if constexpr (std::is_same_v<T, double>) {
    return stepNumber(v, part, p, list);
  } else if constexpr (std::is_same_v<T, Vec2<float>>) {
    if (part > 3) return false;
    stepComponent(part < 2 ? v.x : v.y, part);
    return true;
  } else if constexpr (std::is_same_v<T, Vec3<float>>) {
    if (part > 5) return false;
    // A list element flagged AXIS3F is treated as a direction: its arrows rotate it and keep it at
    // unit length, where stepping one component would change the length. The single form steps its
    // components whatever the flag.
    if (list && (p.flags & AXIS3F)) {
      turnAboutAxis(v, part);
      return true;
    }
    stepComponent(part < 2 ? v.x : part < 4 ? v.y : v.z, part);
    return true;
  } else if constexpr (std::is_same_v<T, Color3f>) {
    if (part > 5) return false;
    float& c = part < 2 ? v.r : part < 4 ? v.g : v.b;
    if (part % 2)
      stepColorComponentUp(c);
    else
      stepColorComponentDown(c);
    return true;
  } else if constexpr (std::is_same_v<T, Rotation>) {
    stepRotation(part, v);
    return true;
  } else {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Bool drawing

constexpr int kCheckBoxCellX = 403;
constexpr int kCheckBoxCellY = 0;
constexpr int kPushCellX = 168;
constexpr int kPushCellY = 24;
constexpr uint32_t kLinkColor = 0x0000FF;

// Centres the 12 by 12 picture in the button; the checked picture lies 12 pixels to the right of
// the unchecked one in the icon sheet.
void drawCheckBox(const Button& b, bool on) {
  canvasBlendIcon(b.ownerCanvas(), b.x + (b.width - 12) / 2, b.y + (b.height - 12) / 2,
                  kCheckBoxCellX + (on ? 12 : 0), kCheckBoxCellY, 12, 12);
}

// A 12 by 12 check box at (x, y + 8) with its 16 by 16 value box at (x + 4, y).
void placeCheckBox(FieldButton& b, int x, int y) {
  b.x = x;
  b.y = y + 8;
  b.width = b.height = b.iconWidth = b.iconHeight = 12;
  b.iconX = kCheckBoxCellX;
  b.iconY = kCheckBoxCellY;
  b.boxX = x + 4;
  b.boxY = y;
  b.boxWidth = b.boxHeight = 16;
}

bool isPushStyle(const Properties& p) {
  return (p.flags & (PUSH | PUSH_LEFT)) != 0;
}

// The Viewpoint live case: a camera switched live during an animation with auto capture keys the
// camera selectors instead of only switching.
bool keysCameraOnLive(Node* node, Field* field) {
  auto* viewpoint = dynamic_cast<Viewpoint*>(node);
  if (!viewpoint || field != &viewpoint->live || !viewpoint->jump.value || !g_autoCapture) return false;
  if (!currentScene || !inAnimationMode(*currentScene)) return false;
  // The bool editor's act relies on a true answer here: it then casts the node to Viewpoint and
  // dereferences activeAnim() without testing either again.
  Anim* anim = activeAnim();
  return anim && !anim->play.value;
}

// The part's ik check box turned on while an Anim is open: the ik target starts at the part's
// stored position (its worldCentre), written without the field's handler.
void placeIkTargetAtStoredPosition(Node* node, Field* field) {
  auto* part = dynamic_cast<Art*>(node);
  // The check box is read in its new state, so act must call this after the field has been set;
  // turning ik off leaves the target where it was.
  if (!part || field != &part->ik || !part->ik.value || !activeAnim()) return;
  part->ikPos.value = part->worldCentre;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The family

template <class T, class K>
class FB : public FieldButton {
 public:
  static constexpr bool isList = std::is_same_v<K, Multiple>;
  static constexpr EditorShape shape = shapeOf<T>();

  // The constructor fills in only the geometry, the typed field and the owner. The node, field and
  // properties that elementIndex, act and the label read are set by the factory afterwards, so
  // nothing here may use them.
  FB(FD<T, K>* typed, int atX, int atY, ControlPanel& panel) : typed(typed) {
    x = atX;
    y = atY;
    width = iconWidth = 18 * shape.columns;
    height = iconHeight = shape.columns ? 24 : 0;
    iconX = shape.iconX;
    iconY = 0;
    boxX = atX + shape.boxOffset;
    boxY = atY;
    boxWidth = panel.width - boxX;
    boxHeight = 16;
    owner = &panel;
  }

  String valueText() const override {
    String out;
    if constexpr (isList) {
      const int i = elementIndex();
      // An element index outside the list, as with an empty list, shows as empty text.
      if (i >= 0 && i < typed->value.count) appendValue(out, typed->value.data[i]);
    } else {
      appendValue(out, typed->value);
    }
    return out;
  }

  bool parseText(const String& text, int index, const Properties& p) override {
    if (!current(index)) return false;
    // Reading goes into a copy of the current value, so text that fails halfway leaves the field
    // untouched. Unlike act, this does not call valueChanged; refreshing the panels is left to the
    // caller.
    T parsed = *current(index);
    int pos = 0;
    if (!readTyped(text, pos, parsed) || !acceptsTyped(parsed, *current(index), p)) return false;
    store(index, parsed);
    // The key is made after the store, when the field already holds the new value.
    autoKeyPartField(node, field);
    return true;
  }

  void mouseAt(int localX, int localY) override {
    if (shape.columns) arrowsMouseAt(shape.columns, localX, localY);
  }

  ButtonPoint partCenter(int p) const override {
    return shape.columns ? arrowPartCenter(shape.columns, p) : FieldButton::partCenter(p);
  }

  void draw() override {
    if (shape.columns) drawArrows(shape.columns);
  }

  void act() override {
    if constexpr (std::is_same_v<T, String>) return;
    if (!countAct()) return;
    const int index = elementIndex();
    const T* value = current(index);
    if (!value) return;
    T stepped = *value;
    // The step works on a copy, so a refused step leaves the field alone, makes no key and causes
    // no repaint.
    if (!stepValue(stepped, part - partBase, *properties, isList)) return;
    store(index, stepped);
    autoKeyPartField(node, field);
    valueChanged();
  }

 private:
  // The edited value, or none for an element outside the list.
  const T* current(int index) const {
    if constexpr (isList) {
      if (index < 0 || index >= typed->value.count) return nullptr;
      // This points into the field's own list, so it must not be used after store, which replaces
      // that list.
      return &typed->value.data[index];
    } else {
      return &typed->value;
    }
  }

  void store(int index, const T& v) {
    if constexpr (isList) {
      // The whole list is copied, changed and set again, so that the change goes through the
      // field's set instead of being written into the element directly. The index is not tested
      // here; both callers have had it checked by current.
      M_<T> copy = typed->value;
      copy.data[index] = v;
      typed->set(copy);
    } else {
      typed->set(v);
    }
  }

  FD<T, K>* typed;
};

// A check box, or a push button carrying the field name (PUSH), or a link (PUSH_LEFT).
template <>
class FB<bool, Single> : public FieldButton {
 public:
  FB(FD<bool, Single>* typed, int atX, int atY, ControlPanel&, const Properties& p) : typed(typed) {
    placeCheckBox(*this, atX, atY);
    if (isPushStyle(p)) {
      // A name takes 8 pixels a character, and the button's right edge stays at 150: 6 characters
      // give nameWidth 48, x 86 and width 64. From 17 characters on, 134 - 136 falls below 6, so x
      // is held at 6 and the button grows to the right.
      const int nameWidth = 8 * p.name.length();
      x = 134 - nameWidth;
      if (x < 6 || (p.flags & PUSH_LEFT)) x = 6;
      y = atY + 1;
      width = iconWidth = nameWidth + 16;
      height = iconHeight = 24;
      iconX = kPushCellX;
      iconY = kPushCellY;
      boxX = x + 4;
    }
  }

  String valueText() const override { return String(); }
  bool isOverValueText(int, int, int&) const override { return false; }

  bool parseText(const String& text, int, const Properties&) override {
    bool parsed = false;
    int pos = 0;
    // Text that names the value already held answers false just as unreadable text does, so the
    // handler runs only for a real change.
    if (!readTyped(text, pos, parsed) || parsed == typed->value) return false;
    typed->set(parsed);
    return true;
  }

  void draw() override {
    if (!isPushStyle(*properties)) return drawCheckBox(*this, typed->value);
    // The offset that drawLook returns is added to everything drawn on the face, so that picture
    // and name shift together with the button's look.
    const int s = drawLook(x, y, width, height);
    // The cell given by the constructor means that the button shows its name. A button whose icon
    // cell has been changed since then shows that picture centred instead.
    if (iconX != kPushCellX || iconY != kPushCellY)
      return canvasBlendIcon(ownerCanvas(), x + (width - iconWidth) / 2 + s,
                             y + (height - iconHeight) / 2 + s, iconX, iconY, iconWidth, iconHeight);
    const String& name = properties->name;
    const int nameWidth = 8 * name.length();
    Canvas c = ownerCanvas();
    if (properties->flags & PUSH_LEFT) {
      canvasDrawText(c, name, x + 8 + s, y + 15 + s, kLinkColor);
      canvasFillRect(c, x + 8 + s, y + 19 + s, x + 8 + s + nameWidth, y + 20 + s, kLinkColor);
      return;
    }
    // The three pieces join without a gap: the left end covers x + 4 to x + 12, the middle is
    // nameWidth - 8 wide, and the right end starts at x + nameWidth + 4. For a 48-pixel name the
    // middle is 40 wide and the right end starts at x + 52.
    canvasGradientRows(c, x + 12 + s, y + 5 + s, nameWidth - 8, 15, 179, 29, 180, 29);
    canvasBlendIcon(c, x + 4 + s, y + s, 172, 24, 8, 24);
    canvasBlendIcon(c, x + nameWidth + 4 + s, y + s, 179, 24, 9, 24);
    canvasDrawText(c, name, x + 8 + s, y + 15 + s, 0);
  }

  void act() override {
    // This case replaces the toggle: live is set to true even if it was true already, so pressing
    // the camera that is live keys it again. The live callbacks are dropped so that holding the
    // button does not repeat the keying.
    if (keysCameraOnLive(node, field)) {
      keyCameraSelectors(static_cast<Viewpoint&>(*node), *activeAnim());
      typed->set(true);
      g_skipFieldRefresh = false;
      removeButtonsFromLiveCallBacks();
      removeDownButtonsFromLiveCallBacks();
      refreshAfterSceneEdit(false);
      return;
    }
    typed->set(!typed->value);
    placeIkTargetAtStoredPosition(node, field);
    // A handler run by set can raise the skip flag, as the question dialog's answers do, to
    // suppress this refresh and repaint. The flag is lowered right after, so it covers one press
    // only.
    if (!g_skipFieldRefresh) valueChanged();
    g_skipFieldRefresh = false;
  }

 private:
  FD<bool, Single>* typed;
};

template <>
class FB<bool, Multiple> : public FieldButton {
 public:
  FB(FD<bool, Multiple>* typed, int atX, int atY, ControlPanel&) : typed(typed) {
    placeCheckBox(*this, atX, atY);
  }

  String valueText() const override { return String(); }

  bool parseText(const String& text, int index, const Properties&) override {
    if (index < 0 || index >= typed->value.count) return false;
    bool parsed = false;
    int pos = 0;
    if (!readTyped(text, pos, parsed) || parsed == typed->value.data[index]) return false;
    M_<bool> copy = typed->value;
    copy.data[index] = parsed;
    typed->set(copy);
    return true;
  }

  void draw() override {
    const int i = elementIndex();
    // An index outside the list draws an unchecked box, and act ignores a press in that state.
    drawCheckBox(*this, i >= 0 && i < typed->value.count && typed->value.data[i]);
  }

  void act() override {
    const int i = elementIndex();
    if (i < 0 || i >= typed->value.count) return;
    if (properties->name == "fix")
      if (auto* curve = dynamic_cast<BezierPointEditing*>(node)) {
        // The curve is asked first, so a refused toggle changes neither the linked Stem nor the
        // field.
        if (!curve->allowFixToggle(typed->value.data[i])) return;
        updateLinkedStemForFixToggle(*node, typed->value, i);
      }
    M_<bool> copy = typed->value;
    copy.data[i] = !copy.data[i];
    typed->set(copy);
    valueChanged();
  }

 private:
  FD<bool, Multiple>* typed;
};

// The coord row of a part. In point-cursor mode it shows the selected control point under the
// cursor (labelled "controlPoint") and its arrows move that point; typing then changes nothing.
// Otherwise it is the list editor of the part's vertices.
class ArtCoordPointButton : public FB<Vec3<float>, Multiple> {
 public:
  using FB::FB;

  String valueText() const override {
    if (!inPointCursorMode(*node)) return FB::valueText();
    String out;
    if (const Vec3<float>* p = pointUnderCursor()) appendValue(out, *p);
    return out;
  }

  bool parseText(const String& text, int index, const Properties& p) override {
    return !inPointCursorMode(*node) && FB::parseText(text, index, p);
  }

  void drawLabel() override {
    if (!inPointCursorMode(*node)) return FB::drawLabel();
    canvasDrawTextRightAligned(ownerCanvas(), "controlPoint", x - 12, boxY + 16);
  }

  void act() override {
    if (!inPointCursorMode(*node)) return FB::act();
    if (!countAct()) return;
    if (part - partBase < 0 || part - partBase > 5) return;
    // This also makes the point the selected element of its patch, so the patch's own index agrees
    // with the cursor before the point moves.
    const ControlPoint* entry = selectControlPointUnderCursor();
    if (!entry) return;
    // The static_cast and the indexing below rely on controlPointUnderCursor, which has already
    // checked that the node is a NurbsPatch and that the index lies inside its point list.
    auto& points = static_cast<NurbsPatch*>(entry->node)->point;
    M_<Vec3<float>> copy = points.value;
    Vec3<float>& v = copy.data[entry->index];
    const int axis = part - partBase;
    // Axis 3, for example, picks y and, being odd, steps it up.
    stepComponent(axis < 2 ? v.x : axis < 4 ? v.y : v.z, axis);
    points.set(copy);
    refreshAfterFieldChange(true);
    if (owner) owner->paint();
  }

 private:
  // The point of the entry under g_pointCursor (wrapped to 0 when past the end); none when there
  // is no entry or it names no point of a patch.
  static const Vec3<float>* pointUnderCursor() {
    const ControlPoint* entry = controlPointUnderCursor();
    if (!entry) return nullptr;
    // The pointer leads into the patch's own list, so it is good only until that list next
    // changes; valueText formats it at once.
    return &static_cast<NurbsPatch*>(entry->node)->point.value.data[entry->index];
  }
};

namespace {

template <class T, class K>
FieldButton* makeEditor(Field* field, const Properties& p, int x, int y, ControlPanel& panel) {
  // The cast is not checked at run time: it is right only because the switch on the field's type
  // code has chosen T, and the list test has chosen K.
  auto* typed = static_cast<FD<T, K>*>(field);
  // Only the single bool editor needs the properties during construction, to tell a check box from
  // a push button or a link.
  if constexpr (std::is_same_v<T, bool> && std::is_same_v<K, Single>)
    return new FB<bool, Single>(typed, x, y, panel, p);
  else
    return new FB<T, K>(typed, x, y, panel);
}

template <class K>
FieldButton* makeEditorOfForm(int singleCode, Field* field, const Properties& p, int x, int y,
                              ControlPanel& panel) {
  switch (singleCode) {
    case SFBool:
      return makeEditor<bool, K>(field, p, x, y, panel);
    case SFColor:
      return makeEditor<Color3f, K>(field, p, x, y, panel);
    case SFFloat:
      return makeEditor<float, K>(field, p, x, y, panel);
    case SFInt32:
      return makeEditor<int, K>(field, p, x, y, panel);
    case SFRotation:
      return makeEditor<Rotation, K>(field, p, x, y, panel);
    case SFString:
      return makeEditor<String, K>(field, p, x, y, panel);
    case SFTime:
      return makeEditor<double, K>(field, p, x, y, panel);
    case SFVec2f:
      return makeEditor<Vec2<float>, K>(field, p, x, y, panel);
    case SFVec3f:
      return makeEditor<Vec3<float>, K>(field, p, x, y, panel);
    default:
      return nullptr;  // node fields and images have no editor
  }
}

// Field::newButton: the editor of the field at the panel's editor place.
Button* newButtonOfField(Field& field, ControlPanel& panel) {
  // newButton takes nothing but the panel, so the node, properties and position arrive through the
  // panel's editorPlace, which newFieldButton fills just before the call. With an empty place no
  // editor is made.
  const ControlPanel::EditorPlace& place = panel.editorPlace;
  Node* node = place.node;
  Properties* properties = place.properties;
  const int x = place.x, y = place.y;
  if (!node || !properties) return nullptr;
  const int code = field.typeCode();
  // A list type's code is its single type's code plus listTypeCodeOffset; taking the offset off
  // lets one switch serve both forms.
  const bool list = code >= listTypeCodeOffset;
  const int singleCode = list ? code - listTypeCodeOffset : code;
  FieldButton* button = list ? makeEditorOfForm<Multiple>(singleCode, &field, *properties, x, y, panel)
                             : makeEditorOfForm<Single>(singleCode, &field, *properties, x, y, panel);
  if (!button) return nullptr;
  button->node = node;
  button->field = &field;
  button->properties = properties;
  button->owner = &panel;
  button->toolTip = properties->tip.length() ? properties->tip.text() : nullptr;
  button->fieldIndex = place.fieldIndex;
  return button;
}

}  // namespace

void installFieldEditorOperations() {
  // Field editors are made through this hook, so it has to be installed before the first control
  // panel lays out its fields.
  g_layerOperations.newFieldButton = newButtonOfField;
}

FieldButton* newFieldButton(Node* node, int fieldIndex, Properties* properties, int x, int y,
                            ControlPanel& panel) {
  panel.editorPlace = {node, fieldIndex, properties, x, y};
  Button* button = node->field(fieldIndex)->newButton(panel);
  // Emptying the place makes a later newButton call without its own place answer null instead of
  // reusing this node and position.
  panel.editorPlace = {};
  // The cast holds because newButtonOfField makes nothing but FieldButtons. The result is null for
  // fields without an editor, such as node fields, so callers must test it.
  return static_cast<FieldButton*>(button);
}

FieldButton* newArtCoordPointButton(Art& part, int x, int y, ControlPanel& panel) {
  // Made directly, because the type code of coord would lead newButton to the plain Vec3 list
  // editor. The members that newButtonOfField normally fills in are therefore set by hand below;
  // the owner comes from the constructor.
  auto* button = new ArtCoordPointButton(&part.coord, x, y, panel);
  button->node = &part;
  button->fieldIndex = part.fieldIndex(&part.coord);
  button->field = &part.coord;
  button->properties = &part.propertiesAt(button->fieldIndex);
  button->toolTip = button->properties->tip.length() ? button->properties->tip.text() : nullptr;
  return button;
}
