#pragma once

// The question window: a modal window centred over the 3D view with a question and three buttons,
// yes, no and cancel, each running the action it was given. One set of actions exists: a second
// question replaces the actions of the first. The recent-files window lists up to six recent files
// as buttons that open them.

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"
#include "ui/button.h"
#include "ui/dialog_nodes.h"
#include "ui/window.h"

// The actions are those the question node answers with (g_questionYes and its siblings, ui/dialog_nodes.h).
using QuestionAction = QuestionAnswer;

class QuestionWin : public Window {
 public:
  QuestionWin();
  void paint() override;
  void mouseMoveLocal(int x, int y) override;
  // Enter answers yes, Esc cancel; every other key stops here while the question is up.
  bool keyPlain(int key) override;

  String text;
  M_<Ptr<Button>> buttons;
};

// Shows the question on top (8 x length + 50 wide, a width below 300 becomes 330), with the
// exclamation sound.
void showQuestion3(const String& text, QuestionAction yes, QuestionAction no, QuestionAction cancel);
// The open question window, none when no question is open.
QuestionWin* openQuestion();
// Closes the open question, if any.
void closeQuestion();
