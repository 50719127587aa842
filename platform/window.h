// The program's one main window over SDL2: placement, title, the OpenGL context the drawing device
// renders with, the event queue (with the key-state table and synthetic events for demo playback),
// mouse capture and position, cursors and the clipboard.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"

struct SDL_Window;
struct SDL_Cursor;

struct WindowOptions {
  std::string title;
  // Where the window goes on the screen: the top-left of the window manager's frame around it (the
  // client lies inside the frame), the place outerPosition answers.
  int x = 0, y = 0;
  int clientWidth = 640, clientHeight = 480;
  bool visible = true;
};

class MainWindow {
 public:
  // Null when the display or the OpenGL 2.1 context cannot be had; error() says why.
  static std::unique_ptr<MainWindow> create(const WindowOptions& options);
  static const std::string& error();
  // Identifies the OpenGL context of the window that exists now (0: none), so that objects made
  // in an earlier context are not deleted in a later one.
  static uint64_t liveContextSerial();
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void setTitle(const std::string& title);
  std::string title() const;
  int clientWidth() const;
  int clientHeight() const;
  void setClientSize(int width, int height);
  void setMinimumClientSize(int width, int height);
  // The client origin on the screen.
  int x() const;
  int y() const;
  // The top-left of the frame around the window (the client origin without a window manager): given
  // to create, it puts the window back at the same place.
  void outerPosition(int& x, int& y) const;
  void move(int x, int y);
  void show();
  void minimize();
  void restore();
  bool isMinimized() const;
  bool isActive() const;
  // Asks the desktop to flash the window's task-bar entry briefly (where the desktop can); each
  // request is counted.
  void flashTaskBar();
  int flashRequests() const { return flashRequests_; }

  // Takes the next event, synthetic ones first; false when none is waiting. The key-state
  // table has already taken the returned event into account.
  bool pollEvent(WindowEvent& event);
  // As pollEvent, waiting up to timeoutMs milliseconds for an event to arrive.
  bool waitEvent(WindowEvent& event, int timeoutMs);
  void pushSyntheticEvent(const WindowEvent& event);
  const KeyStateTable& keys() const { return keys_; }

  void captureMouse(bool capture);
  bool hasMouseCapture() const { return mouseCaptured_; }
  // The mouse position in client pixels.
  void mousePosition(int& x, int& y) const;
  void moveMouse(int x, int y);

  // Makes the window's OpenGL context current; the drawing device calls this.
  void makeContextCurrent();
  void swapBuffers();
  SDL_Window* sdlWindow() const { return window_; }

 private:
  MainWindow() = default;
  bool takeQueued(WindowEvent& event);
  void queueSdlEvent(const union SDL_Event& event);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  InputTranslator translator_;
  TouchFrames touches_;
  KeyStateTable keys_;
  std::deque<WindowEvent> synthetic_;
  std::deque<WindowEvent> translated_;
  bool mouseCaptured_ = false;
  int flashRequests_ = 0;
  bool videoAcquired_ = false;
};

// Take and give back SDL's video subsystem; the last one given back shuts SDL down, so that the
// libraries it started (the desktop bus among them) release what they hold.
bool acquireVideo();
void releaseVideo();

// How long two clicks may lie apart and still make a double click.
int doubleClickTimeMs();

enum class SystemCursor { arrow, hand, sizeAll, sizeNwSe, sizeNeSw, sizeWE, sizeNS };

class Cursor {
 public:
  static std::unique_ptr<Cursor> system(SystemCursor shape);
  // An image cursor from 0xAARRGGBB pixels, rows from the top; the hot spot is in image pixels.
  static std::unique_ptr<Cursor> fromImage(const uint32_t* pixels, int width, int height, int hotX, int hotY);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  void makeCurrent() const;

 private:
  explicit Cursor(SDL_Cursor* cursor) : cursor_(cursor) {}
  SDL_Cursor* cursor_;
};

void setCursorVisible(bool visible);

// Clipboard text in the program's 8-bit character set; false or an empty text on failure.
bool setClipboardText(const std::string& text);
std::string clipboardText();
