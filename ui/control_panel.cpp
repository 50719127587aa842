#include "ui/control_panel.h"

#include "core/global_lists.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "nodes/visual_aid.h"
#include "ui/panel_refresh.h"
#include "ui/window_stack.h"

Ptr<ControlPanel> nodeControlPanel;

namespace {
constexpr uint32_t kPanelBackground = 0xF0F0F0;
}

void paintControlPanels() {
  for (int i = 0; i < g_windowStack.count; ++i)
    if (auto* panel = dynamic_cast<ControlPanel*>(g_windowStack[unsigned(i)].get())) panel->paint();
}

ControlPanel::ControlPanel() = default;

ControlPanel::~ControlPanel() {
  removeLiveCallBack(&textCell);
}

void ControlPanel::mouseMoveLocal(int localX, int localY) {
  for (int i = fieldButtons.count - 1; i >= 0; --i)
    if (fieldButtons.data[i]->startHover(localX, localY)) return;
}

void ControlPanel::onDeactivate() {
  textCell.active = false;
  textCell.endEdit();
  textCell.eraseCaret(textCell.caretPixelX(), textCell.y);
}

void ControlPanel::onActivate() {
  g_lastCaretX = textCell.caretPixelX();
  g_lastCaretY = textCell.y;
  g_lastCaretFirstVisible = textCell.firstVisible;
  textCell.blinkTime = 0;
  textCell.caretOn = false;
}

void ControlPanel::beforeButtonAct() {
  textCell.active = false;
  textCell.endEdit();
}

void ControlPanel::paint() {
  Canvas c = canvas();
  canvasFillRect(c, 0, 0, width, height, kPanelBackground);
  for (const Ptr<FieldButton>& button : fieldButtons) button->draw();
  if (textCell.active) textCell.drawText();
  finishPaint();
}

void ControlPanel::CPTextCell::startEdit(FieldButton* edited) {
  removeLiveCallBack(this);
  addLiveCallBack(this);
  edited->editing = true;
  active = true;
  button = edited;
  text = "";
  text = edited->valueText();
  x = edited->boxX;
  y = edited->boxY + 5;
  width = edited->boxWidth;
  height = edited->boxHeight;
  firstVisible = 0;
}

void ControlPanel::CPTextCell::onChar(int code) {
  if (!panel->takeCellChar(code)) CaretWindow::onChar(code);
}

void ControlPanel::CPTextCell::endEdit() {
  for (const Ptr<FieldButton>& b : panel->fieldButtons) b->editing = false;
  removeLiveCallBack(this);
  panel->paint();
}

void ControlPanel::CPTextCell::applyText() {
  if (!button || !button->node) return;
  Node* node = button->node;
  const Properties& properties = node->propertiesAt(button->fieldIndex);
  int group = properties.group;
  int element = group >= 0 ? node->fieldInt(group) : 0;
  if (element < properties.startAtIndex) return;
  if (!button->parseText(text, element - properties.startAtIndex, properties)) return;
  if (panel->shownNode && panel->shownNode->typeId() == int(NodeTypeId::File)) return;
  refreshAfterFieldChange(false);
  refreshSelectedVisualAid();
}
