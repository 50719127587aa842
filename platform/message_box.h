// Message boxes: a text, the program's caption, buttons and an icon; answers which button was
// chosen. A sink decides how a box is shown: the default one opens a dialog over the main window,
// tests install a recording sink that answers without a dialog.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class MainWindow;

inline constexpr const char* kMessageCaption = "message from Ormund's code";

// Style bits: one button set, or-ed with one icon.
enum MessageStyle : uint32_t {
  messageOk = 0x0,
  messageOkCancel = 0x1,
  messageYesNoCancel = 0x3,
  messageYesNo = 0x4,
  messageIconStop = 0x10,
  messageIconQuestion = 0x20,
  messageIconExclamation = 0x30,
  messageIconInformation = 0x40,
};

enum MessageAnswer : int { answerOk = 1, answerCancel = 2, answerYes = 6, answerNo = 7 };

struct MessageRequest {
  std::string caption;
  std::string text;
  uint32_t style = 0;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual MessageAnswer show(const MessageRequest& request) = 0;
};

// Keeps every request; answers with the queued answers in order, then with the default answer
// of the box's buttons (OK, Yes or the first button).
class RecordingMessageSink : public MessageSink {
 public:
  MessageAnswer show(const MessageRequest& request) override;
  void queueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
  const std::vector<MessageRequest>& requests() const { return requests_; }

 private:
  std::vector<MessageRequest> requests_;
  std::deque<MessageAnswer> answers_;
};

// Installs a sink (null restores the dialog) and returns the one it replaces.
MessageSink* setMessageSink(MessageSink* sink);
// The dialog is shown over this window (none: free-standing).
void setMessageOwner(const MainWindow* owner);

MessageAnswer showMessage(const std::string& text, uint32_t style,
                          const std::string& caption = kMessageCaption);
