#pragma once

// Buttons: everything the user can click in the program's own windows. A button has no window of its
// own: it belongs to one window (its owner) and draws into the owner's pixel buffer.
//
// Hover, tool tips, pressing and auto-repeat run through the live callbacks (core/global_lists.h),
// which the frame ticks once per frame:
//   - the hovered button is the newest Button in the list (a new hover drops the others);
//   - its tick opens the tool tip once the mouse has rested 0.75 s;
//   - a press puts g_autoRepeat (a DownButton) in the list in place of the buttons; while it is there
//     the pressed button is held, and it acts again 0.55 s after the press, then every 0.05 s, at
//     most once a frame;
//   - the release puts the held button back as the hovered one.
// Times are g_frameTime, the frame's clock (core/program_state.h).
//
// Each button class is written in one pass: size, inside test and parts, behaviour, drawing.

#include "core/callback.h"
#include "core/ptr.h"
#include "core/string.h"
#include "ui/window.h"

using Command = void (*)();

struct ButtonPoint {
  int x = 0, y = 0;
};

class Button : public CallBack {
 public:
  // Opens the tool tip once the mouse has rested on the button long enough.
  void tick() override;
  // The bound command; none by default.
  virtual Command command() const { return nullptr; }
  // Sets the part under a button-local point; nothing by default.
  virtual void mouseAt(int, int) {}
  // The button-local centre of a part.
  virtual ButtonPoint partCenter(int part) const = 0;
  virtual void draw() = 0;
  virtual void act() = 0;
  // The mouse moved, in owner-local coordinates: true while it stays on the button; leaving ends the
  // hover and drops the tool tip.
  virtual bool trackHover(int x, int y);

  // Starts the hover when the owner-local point is inside; false otherwise.
  bool startHover(int x, int y);
  bool contains(int localX, int localY) const {
    return localX >= x && localX < x + width && localY >= y && localY < y + height;
  }
  bool isHovered() const;
  bool isHeld() const;
  Canvas ownerCanvas() const;

  int width = 0, height = 0;
  int iconWidth = 0, iconHeight = 0;
  int x = 0, y = 0;
  int iconX = 0, iconY = 0;
  int partBase = 0;
  int part = 0;
  Window* owner = nullptr;
  const char* toolTip = nullptr;
  // The tool tip shows below the button instead of above it (a button under text it must not hide).
  bool toolTipBelow = false;

 protected:
  void throwCountBelowZero() override { throw this; }
  // Counts the act of a press. While a demo plays back and the press has used its acts, logs
  // "Out 2Of Sync!!!" and answers false: the act must do nothing.
  static bool countAct();
  // The hovered or held look over a rectangle of the owner; answers the shift of the content (1 while
  // held). textButtonShadow shortens the held button's left shadow as a text button has it.
  int drawLook(int left, int top, int w, int h, bool textButtonShadow = false) const;
  // Leaving the button: no tool tip, no hovered button, the owner repainted.
  void endHover();
  // Arrow pairs in columns columns: the part under a button-local point, the centre of a part, and
  // their drawing (each column an upper half, its odd part, over a lower half).
  void arrowsMouseAt(int columns, int localX, int localY);
  ButtonPoint arrowPartCenter(int columns, int part) const;
  void drawArrows(int columns);
};

// A picture button with an optional command (tool bars, panel buttons).
class SingleButton : public Button {
 public:
  SingleButton(const char* toolTip, const char* commandName, Command command, Window* owner, int width,
               int height, int iconX, int iconY);
  SingleButton(const char* toolTip, const char* commandName, Command command, Window* owner, int width,
               int height, int pictureWidth, int pictureHeight, int iconX, int iconY);

  Command command() const override { return command_; }
  ButtonPoint partCenter(int) const override { return {width / 2, height / 2}; }
  void draw() override;
  // Paints the owner, then runs the command.
  void act() override;
  // Whether the hovered look is shown; the mode tool bar hides it on the current mode's button.
  virtual bool hoverAllowed() const { return true; }

  const char* commandName;
  int pictureWidth, pictureHeight;
  int pictureOffsetX = 0;

 private:
  Command command_;
};

// The close box of a control panel.
class ExitButton : public SingleButton {
 public:
  explicit ExitButton(Window* owner);
  // Closes the owning panel; the panel's onClose ends the tool or dialog shown in it.
  void act() override;
};

// A captioned push button (the OK of a message window).
class TextButton : public Button {
 public:
  TextButton(const char* toolTip, const char* caption, Command command, Window* owner);

  Command command() const override { return command_; }
  ButtonPoint partCenter(int) const override { return {width / 2, height / 2}; }
  void draw() override;
  void act() override;

  const char* caption;

 private:
  Command command_;
};

// Arrow pairs: each column holds an up arrow (odd part) over a down arrow (even part).
class UpDownButton : public Button {
 public:
  void mouseAt(int localX, int localY) override;
  ButtonPoint partCenter(int part) const override;
  void draw() override;

 protected:
  // 18 pixels a column by 24, the picture cell the same size.
  UpDownButton(int columns, Window* owner, int x, int y, int iconX, int iconY);
  const int columns;
};

class TwoUpDownButton : public UpDownButton {
 public:
  TwoUpDownButton(Command down, Command up, Window* owner, int x, int y, int iconX = 0, int iconY = 0);
  Command command() const override { return down_; }
  // Paints the owner, then steps down (part 0) or up (part 1).
  void act() override;

 private:
  Command down_, up_;
};

class SixUpDownButton : public UpDownButton {
 public:
  // commands[part] runs for parts 0 to 5: down, up of each column in turn.
  SixUpDownButton(const Command (&commands)[6], Window* owner, int x, int y, int iconX = 0, int iconY = 0);
  Command command() const override { return commands_[0]; }
  void act() override;

 private:
  Command commands_[6];
};

// The auto-repeat of the held button; one instance, g_autoRepeat.
class DownButton : public CallBack {
 public:
  void tick() override;

 protected:
  void throwCountBelowZero() override { throw this; }
};

// The tool-tip window; one instance for the whole run.
class ToolTipWin : public Window {
 public:
  void paint() override;
  // Sizes the window to the text, paints it and puts it on top.
  void showText(const char* text);

  String text;
};

// The held button's auto-repeat and the tool tip (editor state).
struct ButtonTimingState {
  DownButton autoRepeat;
  Button* repeatButton = nullptr;  // not owned
  double nextRepeat = 0;
  double hoverStart = 0;
  bool toolTipShown = false;
  Ptr<ToolTipWin> toolTipWin;
};
extern ButtonTimingState g_buttonTiming;

// The members' design names.
inline auto& g_autoRepeat = g_buttonTiming.autoRepeat;
inline auto& g_repeatButton = g_buttonTiming.repeatButton;
inline auto& g_nextRepeat = g_buttonTiming.nextRepeat;
inline auto& g_hoverStart = g_buttonTiming.hoverStart;
inline auto& g_toolTipShown = g_buttonTiming.toolTipShown;
inline auto& g_toolTipWin = g_buttonTiming.toolTipWin;

// The newest Button in the live callbacks (the one under the mouse), or none.
Button* hoveredButton();
// The pressed button while the auto-repeat is live, or none.
Button* heldButton();
// Every press goes through here: the button becomes the held one and repeats while held.
void startAutoRepeat(Button* button);
// The tool-tip window, made on first use.
ToolTipWin& toolTipWin();
void releaseToolTipWin();

// Remove from the live callbacks every Button (hovers) or every DownButton (the auto-repeat), keeping
// the order of the others.
void removeButtonsFromLiveCallBacks();
void removeDownButtonsFromLiveCallBacks();

// The main window's client size (the 3D view's); tool tips and menus stay inside it. Without a main
// window, the size in g_clientWidth and g_clientHeight.
int mainClientWidth();
int mainClientHeight();
inline auto& g_clientWidth = g_windows.clientWidth;
inline auto& g_clientHeight = g_windows.clientHeight;
