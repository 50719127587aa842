/*
 * Shows the message and question dialog nodes in the fixture's panel and checks what their button
 * fields do. A press runs from the matching FieldButton to a global handler pointer, and the
 * handler leaves a number in answered for the test to read. The handler pointers and
 * g_skipFieldRefresh are shared global state, so they have to be reset between uses.
 */
#include "ui/dialog_nodes.h"

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "tests/ui/panel_fixture.h"
#include "ui/window_stack.h"

namespace {

class DialogNodesTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    if (builtInTypeCount == 0) registerNodeTypes();
  }
  void TearDown() override {
    // The pointers are global and would otherwise still call this file's handlers in later tests.
    g_questionYes = g_questionNo = g_questionCancel = nullptr;
    PanelTest::TearDown();
  }
  // Presses the push button of the field at index field in the panel.
  void pressField(Node& shown, int field) {
    // Matches by field address, so the node passed in must be the one the panel shows.
    for (const Ptr<FieldButton>& b : panel->fieldButtons)
      if (b->field == shown.field(field)) return b->act();
    ADD_FAILURE() << "no editor for field " << field;
  }
};

TEST_F(DialogNodesTest, TheDialogNodesStartWithTheirDeclaredDefaults) {
  Message1Button message;
  QuestionMessage3Button question;
  EXPECT_EQ(message.msg.value.length(), 0);
  EXPECT_FALSE(message.ok.value);
  EXPECT_FALSE(question.yes.value || question.no.value || question.cancel.value);
}

TEST_F(DialogNodesTest, OkClosesThePanelThatShowsTheMessage) {
  Ptr<Message1Button> message = new Message1Button;
  panel->showNode(message.get());
  ASSERT_EQ(topWindow(), panel.get());
  pressField(*message, 1);
  EXPECT_FALSE(isWindowOpen(panel.get()));
}

int answered;
void answerYes() {
  answered = 1;
}
void answerNo() {
  answered = 2;
}
void answerCancel() {
  answered = 3;
}

TEST_F(DialogNodesTest, EachAnswerRunsItsHandlerAndTheButtonSkipsItsOwnRefresh) {
  Ptr<QuestionMessage3Button> question = new QuestionMessage3Button;
  g_questionYes = answerYes;
  g_questionNo = answerNo;
  g_questionCancel = answerCancel;
  panel->showNode(question.get());
  for (int field = 1; field <= 3; ++field) {
    answered = 0;
    question->field(field)->assign(*question->field(field));  // the handler alone
    EXPECT_EQ(answered, field);
    EXPECT_TRUE(g_skipFieldRefresh);
    // The direct assignment leaves the flag set. Clearing it here means the press below starts
    // clean, and the last check sees only what the button did.
    g_skipFieldRefresh = false;
    answered = 0;
    pressField(*question, field);
    EXPECT_EQ(answered, field);
    EXPECT_FALSE(g_skipFieldRefresh) << "the button clears the flag after skipping";
  }
  EXPECT_FALSE(question->yes.value) << "an answer stores nothing";
}

}  // namespace
