/*
 * Builds, paints and closes the modal question with its three answers. The actions are stored in
 * shared globals, and each button holds the address of its global, reading it only when pressed.
 * Mouse presses and the Enter and Esc keys end in the same button act, which defers the action
 * until the press is over. Closing the window is left to the actions.
 */
#include "ui/question_window.h"

#include <algorithm>

#include "platform/sound.h"
#include "platform/keys.h"
#include "ui/icon_sheet.h"
#include "ui/input_state.h"
#include "ui/message_window.h"
#include "ui/skin.h"
#include "ui/window_stack.h"

namespace {

constexpr int kQuestionHeight = 90;
constexpr int kButtonWidth = 60;

// A captioned button whose act drops the repeat and runs an action after the press.
class AnswerButton : public TextButton {
 public:
  AnswerButton(Window* owner, const char* caption, QuestionAction* action)
      : TextButton(nullptr, caption, nullptr, owner), action(action) {
    width = kButtonWidth;
  }
  // The action is copied out of its slot before being queued, so a later change of the slot does
  // not affect it. A null action runs nothing.
  void act() override {
    if (!countAct()) return;
    removeDownButtonsFromLiveCallBacks();
    // The answers close the question and may replace the scene.
    if (QuestionAction chosen = *action) runAfterPress(chosen);
  }
  QuestionAction* action;
};

// The title bar is 25 high and made of three pieces: 10 at the left, 9 at the right and w - 19
// between. At width 330 the middle spans 10 to 321, where the right piece starts.
void paintPlainFrame(Window& window, const char* title) {
  Canvas c = window.canvas();
  const int w = window.width, h = window.height;
  paintSkinGradient(&window, 10, 0, 470, 0, 471, 0, w - 19, 25);
  canvasBlendIcon(c, 0, 0, 461, 0, 10, 25);
  canvasBlendIcon(c, w - 9, 0, 471, 0, 9, 25);
  canvasDrawText(c, String(title), 10, 16, 0);
  canvasFillRect(c, 0, 25, w, h, 0xF0F0F0);
}

void hoverButtons(M_<Ptr<Button>>& buttons, int localX, int localY) {
  for (int i = buttons.count - 1; i >= 0; --i)
    if (buttons.data[i]->startHover(localX, localY)) return;
}

}  // namespace

QuestionWin::QuestionWin() {
  modal = true;
}

void QuestionWin::paint() {
  paintPlainFrame(*this, "QuestionMessage3Button");
  canvasDrawText(canvas(), text, 20, 48, 0);
  for (const Ptr<Button>& button : buttons) button->draw();
  finishPaint();
}

void QuestionWin::mouseMoveLocal(int localX, int localY) {
  hoverButtons(buttons, localX, localY);
}

bool QuestionWin::keyPlain(int key) {
  // These are indexes into buttons, so they depend on the order in which showQuestion3 appends
  // them. The no button has no key.
  const int answer = key == vkReturn ? 0 : key == vkEscape ? 2 : -1;
  if (answer >= 0 && answer < buttons.count) buttons.data[answer]->act();
  return true;
}

void showQuestion3(const String& text, QuestionAction yes, QuestionAction no, QuestionAction cancel) {
  g_questionYes = yes;
  g_questionNo = no;
  g_questionCancel = cancel;
  Ptr<QuestionWin> window = new QuestionWin;
  window->text = text;
  int width = 8 * text.length() + 50;
  // A text of 31 characters gives 298 and becomes 330, while 32 characters give 306 and stay at
  // 306.
  if (width < 300) width = 330;
  window->resize(width, kQuestionHeight);
  window->x = mainClientWidth() / 2 - width / 2;
  window->y = mainClientHeight() / 2 - 50;
  const char* captions[3] = {"yes", "no", "cancel"};
  QuestionAction* actions[3] = {&g_questionYes, &g_questionNo, &g_questionCancel};
  for (int i = 0; i < 3; ++i) {
    auto* button = new AnswerButton(window.get(), captions[i], actions[i]);
    // Three buttons of 60 with gaps of 10 make a row of 200, centred by the - 100; at width 330
    // they start at 65, 135 and 205.
    button->x = width / 2 - 100 + 70 * i;
    button->y = kQuestionHeight - 32;
    window->buttons.append(button);
  }
  showWindowOnTop(window.get());
  playSystemSound("SystemExclamation");
}

QuestionWin* openQuestion() {
  for (int i = g_windowStack.count - 1; i >= 0; --i)
    if (auto* question = dynamic_cast<QuestionWin*>(g_windowStack.data[i].get())) return question;
  return nullptr;
}

void closeQuestion() {
  if (QuestionWin* question = openQuestion()) {
    // The extra reference keeps the window alive until closeWindow has returned.
    Ptr<Window> keep = question;
    closeWindow(question);
  }
}
