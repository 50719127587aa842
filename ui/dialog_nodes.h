#pragma once

// The small dialogs that are nodes shown in a control panel: a message with an "ok" button and a
// question with "yes", "no" and "cancel". Each button is
// a push-flagged bool field whose on-change handler is the dialog's action.

#include "core/field.h"
#include "core/on_set_field.h"
#include "core/ptr.h"
#include "nodes/node_class.h"

class Message1Button
    : public NodeClass<Message1Button, Node, NodeTypeId::Message1Button, 2, refusesElementIndex> {
 public:
  Message1Button() { setFields(&msg, &ok); }
  // Closes the focus window (the panel that shows the message).
  void okPressed(const bool&);

  FD<String, Single> msg;
  OnSet<Message1Button, bool, Single, &Message1Button::okPressed> ok{this};
};

class QuestionMessage3Button : public NodeClass<QuestionMessage3Button, Node,
                                                NodeTypeId::QuestionMessage3Button, 4, refusesElementIndex> {
 public:
  QuestionMessage3Button() { setFields(&msg, &yes, &no, &cancel); }
  // Each answer skips the field button's own refresh, drops the auto-repeat and runs the handler
  // stored for it by the question.
  void yesPressed(const bool&);
  void noPressed(const bool&);
  void cancelPressed(const bool&);

  FD<String, Single> msg;
  OnSet<QuestionMessage3Button, bool, Single, &QuestionMessage3Button::yesPressed> yes{this};
  OnSet<QuestionMessage3Button, bool, Single, &QuestionMessage3Button::noPressed> no{this};
  OnSet<QuestionMessage3Button, bool, Single, &QuestionMessage3Button::cancelPressed> cancel{this};
};

// The handlers of the open question's three buttons; none runs nothing.
using QuestionAnswer = void (*)();
// The open question's answers and the one instance of each dialog node, made at start-up and
// replaced by a setup-file load (editor state: panels).
struct DialogState {
  QuestionAnswer questionYes = nullptr;
  QuestionAnswer questionNo = nullptr;
  QuestionAnswer questionCancel = nullptr;
  Ptr<Node> questionMessage;
  Ptr<Node> message;
};
extern DialogState g_dialogs;

// The members' design names.
inline auto& g_questionYes = g_dialogs.questionYes;
inline auto& g_questionNo = g_dialogs.questionNo;
inline auto& g_questionCancel = g_dialogs.questionCancel;
inline auto& g_questionMessage = g_dialogs.questionMessage;
inline auto& g_message = g_dialogs.message;
