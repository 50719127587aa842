/*
 * Puts a recording sink in place of the message dialogs, so showMessage returns at once and the
 * test can inspect each request afterwards. A queued answer is used once; after that the answers
 * are OK for information, Yes for yes-no-cancel and OK for OK-cancel.
 */
#include <gtest/gtest.h>

#include "platform/message_box.h"

TEST(MessageBox, TheRecordingSinkKeepsRequestsAndAnswersWithoutADialog) {
  RecordingMessageSink sink;
  MessageSink* previous = setMessageSink(&sink);
  sink.queueAnswer(answerNo);
  EXPECT_EQ(showMessage("x.html has been created.\n\nOpen x.html in html web browser?",
                        messageYesNo | messageIconQuestion),
            answerNo);
  EXPECT_EQ(showMessage("A Part node must be selected for this command", messageIconInformation), answerOk);
  EXPECT_EQ(showMessage("Save changes?", messageYesNoCancel | messageIconExclamation), answerYes);
  EXPECT_EQ(showMessage("Failed", messageIconStop | messageOkCancel, "other caption"), answerOk);
  setMessageSink(previous);

  ASSERT_EQ(sink.requests().size(), 4u);
  EXPECT_EQ(sink.requests()[0].caption, "message from Ormund's code");
  // The style joins buttons and icon: 0x04 for yes-no and 0x20 for the question make 0x24.
  EXPECT_EQ(sink.requests()[0].style, 0x24u);
  EXPECT_EQ(sink.requests()[1].text, "A Part node must be selected for this command");
  EXPECT_EQ(sink.requests()[1].style, 0x40u);
  EXPECT_EQ(sink.requests()[2].style, 0x33u);
  EXPECT_EQ(sink.requests()[3].caption, "other caption");
  EXPECT_EQ(sink.requests()[3].style, 0x11u);
}
