/*
 * Shows messages through whichever sink is current: the one set with setMessageSink(), or the
 * system dialog when none is set. showMessage() packs a request and the sink returns the answer.
 * The dialog sink asks SDL, while the recording sink stores the request and plays back queued
 * answers. Both fall back on the first answer from buttonsOf(), when the dialog fails or the queue
 * is empty.
 */
#include "platform/message_box.h"

#include <SDL2/SDL.h>

#include "platform/ansi_text.h"
#include "platform/platform_state.h"
#include "platform/window.h"

namespace {

// The order counts: show() takes the last button as the escape answer when a dialog is closed, and
// first is the answer used when no dialog could be shown.
struct ButtonSet {
  std::vector<SDL_MessageBoxButtonData> buttons;
  MessageAnswer first;
};

ButtonSet buttonsOf(uint32_t style) {
  constexpr Uint32 kReturn = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  constexpr Uint32 kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  // The low four bits of style pick the buttons; iconFlags() reads the next four.
  switch (style & 0xF) {
    case messageOkCancel:
      return {{{kReturn, answerOk, "OK"}, {kEscape, answerCancel, "Cancel"}}, answerOk};
    case messageYesNoCancel:
      return {{{kReturn, answerYes, "Yes"}, {0, answerNo, "No"}, {kEscape, answerCancel, "Cancel"}},
              answerYes};
    case messageYesNo:
      return {{{kReturn, answerYes, "Yes"}, {kEscape, answerNo, "No"}}, answerYes};
    default:
      return {{{kReturn | kEscape, answerOk, "OK"}}, answerOk};
  }
}

Uint32 iconFlags(uint32_t style) {
  switch (style & 0xF0) {
    case messageIconStop:
      return SDL_MESSAGEBOX_ERROR;
    case messageIconExclamation:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

class DialogSink : public MessageSink {
 public:
  MessageAnswer show(const MessageRequest& request) override {
    ButtonSet set = buttonsOf(request.style);
    // Kept in locals because SDL's data only points at the text, which must outlive the
    // SDL_ShowMessageBox call.
    std::string caption = ansiToUtf8(request.caption), text = ansiToUtf8(request.text);
    SDL_MessageBoxData data{};
    data.flags = iconFlags(request.style);
    data.window = owner;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(set.buttons.size());
    data.buttons = set.buttons.data();
    int chosen = -1;
    // With no dialog to show, the message goes to the log and the default button counts as
    // pressed.
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
      SDL_Log("%s: %s", caption.c_str(), text.c_str());
      return set.first;
    }
    // Closing the dialog without a button counts as its escape answer.
    if (chosen < 0)
      return set.buttons.size() == 1 ? set.first : static_cast<MessageAnswer>(set.buttons.back().buttonid);
    return static_cast<MessageAnswer>(chosen);
  }

  SDL_Window* owner = nullptr;
};

// The system dialog, told its owner window at start-up (program wiring). Where messages go now is
// g_platformState.messageSink.
struct SystemDialog {
  DialogSink sink;
};
SystemDialog g_systemDialog;

MessageSink& currentMessageSink() {
  return g_platformState.messageSink ? *g_platformState.messageSink : g_systemDialog.sink;
}

}  // namespace

MessageAnswer RecordingMessageSink::show(const MessageRequest& request) {
  requests_.push_back(request);
  if (answers_.empty()) return buttonsOf(request.style).first;
  MessageAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

MessageSink* setMessageSink(MessageSink* sink) {
  MessageSink* previous = &currentMessageSink();
  // The system dialog is stored as null, so handing back an earlier return value of this function
  // restores it.
  g_platformState.messageSink = sink == &g_systemDialog.sink ? nullptr : sink;
  return previous;
}

void setMessageOwner(const MainWindow* owner) {
  g_systemDialog.sink.owner = owner ? owner->sdlWindow() : nullptr;
}

MessageAnswer showMessage(const std::string& text, uint32_t style, const std::string& caption) {
  return currentMessageSink().show({caption, text, style});
}
