/*
 * Runs the actions behind the two dialog nodes' buttons: ok closes the top window, and the three
 * question buttons go through one shared helper.
 */
#include "ui/dialog_nodes.h"

#include "core/editor_state.h"
#include "core/node_factory.h"
#include "ui/button.h"
#include "ui/field_button.h"
#include "ui/window_paint.h"
#include "ui/window_stack.h"

DialogState g_dialogs;
EDITOR_STATE(g_dialogs)

namespace {

void answer(QuestionAnswer handler) {
  // Raised before the handler runs, because the bool editor's act tests it as soon as the field's
  // set returns.
  g_skipFieldRefresh = true;
  removeDownButtonsFromLiveCallBacks();
  if (handler) handler();
}

}  // namespace

void Message1Button::okPressed(const bool&) {
  if (g_windowStack.count > 0) closeWindow(topWindow());
}

void QuestionMessage3Button::yesPressed(const bool&) {
  answer(g_questionYes);
}

void QuestionMessage3Button::noPressed(const bool&) {
  answer(g_questionNo);
}

void QuestionMessage3Button::cancelPressed(const bool&) {
  answer(g_questionCancel);
}
