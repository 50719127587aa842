/*
 * Runs the program's SDL2 window: its OpenGL 2.1 context, event queues, mouse, cursors and
 * clipboard. create takes the video subsystem, then the window, then the context, and the
 * destructor gives back in reverse order whatever was obtained. SDL events are turned into window
 * events in translated_, pushed ones wait in synthetic_, and takeQueued hands out both, updating
 * the key table as each one leaves. Text goes to SDL as UTF-8 and comes back in the program's
 * 8-bit character set.
 */
#include "platform/window.h"

#include <SDL2/SDL.h>

#include "platform/ansi_text.h"
#include "platform/platform_state.h"

namespace {

// Kept outside MainWindow, so the message outlives a window whose creation failed and error() can
// be asked after create has returned null.
std::string& lastError() {
  return g_platformState.windowError;
}

// The serial of the live GL context (0: none) and the last one given. A ledger, never reset: they follow
// the window's context, not editing, and textures made in a context compare their serial with it,
// so a serial given once is never given again.
struct ContextSerials {
  uint64_t live = 0;
  uint64_t last = 0;
};
ContextSerials g_contextSerials;

// Call it before any other SDL call: SDL_GetError holds just the latest message, and the clean-up
// that follows in create may replace it.
bool fail(const std::string& what) {
  lastError() = what + ": " + SDL_GetError();
  return false;
}

}  // namespace

const std::string& MainWindow::error() {
  return lastError();
}

uint64_t MainWindow::liveContextSerial() {
  return g_contextSerials.live;
}

std::unique_ptr<MainWindow> MainWindow::create(const WindowOptions& options) {
  if (!acquireVideo()) {
    fail("no display");
    return nullptr;
  }
  std::unique_ptr<MainWindow> window(new MainWindow);
  // Set before the next step that can fail, so that on each early return below the destructor
  // gives the video subsystem back.
  window->videoAcquired_ = true;
  // SDL reads these attributes when it makes the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  window->window_ = SDL_CreateWindow(ansiToUtf8(options.title).c_str(), options.x, options.y,
                                     options.clientWidth, options.clientHeight, flags);
  if (!window->window_) {
    fail("the main window cannot be created");
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    fail("no OpenGL 2.1 context");
    return nullptr;
  }
  // Counting up before the assignment keeps 0 free for "no context": the first context gets 1 and
  // the next one 2, although live went back to 0 between them.
  g_contextSerials.live = ++g_contextSerials.last;
  return window;
}

// Each step is guarded because create can stop after any of its own. The context goes before its
// window, and the video subsystem last.
MainWindow::~MainWindow() {
  if (mouseCaptured_) SDL_CaptureMouse(SDL_FALSE);
  if (context_) {
    SDL_GL_DeleteContext(context_);
    g_contextSerials.live = 0;
  }
  if (window_) SDL_DestroyWindow(window_);
  if (videoAcquired_) releaseVideo();
}

bool acquireVideo() {
  // The window's close button asks the program, which may keep running: closing the last window
  // is no quit request of its own.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // SDL counts these calls, so each success needs one releaseVideo; a failed call needs none.
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void releaseVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL_WasInit returns the subsystems still running, so SDL is shut down only when no part of the
  // program holds one.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void MainWindow::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, ansiToUtf8(title).c_str());
}

std::string MainWindow::title() const {
  return utf8ToAnsi(SDL_GetWindowTitle(window_));
}

int MainWindow::clientWidth() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return width;
}

int MainWindow::clientHeight() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return height;
}

void MainWindow::setClientSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
}

void MainWindow::setMinimumClientSize(int width, int height) {
  SDL_SetWindowMinimumSize(window_, width, height);
}

int MainWindow::x() const {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  return x;
}

int MainWindow::y() const {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  return y;
}

void MainWindow::outerPosition(int& x, int& y) const {
  SDL_GetWindowPosition(window_, &x, &y);
  int top = 0, left = 0, bottom = 0, right = 0;
  // Where the borders cannot be had, the client origin is the answer. Otherwise a client at (100,
  // 130) with a left border of 4 and a top border of 30 gives (96, 100).
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
  x -= left;
  y -= top;
}

void MainWindow::move(int x, int y) {
  SDL_SetWindowPosition(window_, x, y);
}

void MainWindow::show() {
  SDL_ShowWindow(window_);
}

void MainWindow::minimize() {
  SDL_MinimizeWindow(window_);
}

void MainWindow::restore() {
  SDL_RestoreWindow(window_);
}

bool MainWindow::isMinimized() const {
  return SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED;
}

bool MainWindow::isActive() const {
  return SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS;
}

void MainWindow::flashTaskBar() {
  ++flashRequests_;
  SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
}

// ---------------------------------------------------------------------------------------------
// Events

void MainWindow::queueSdlEvent(const SDL_Event& event) {
  std::vector<WindowEvent> out;
  if (touches_.handleEvent(event)) {
    WindowEvent fingers;
    fingers.kind = WindowEventKind::fingers;
    while (touches_.takeFrame(fingers.fingers)) out.push_back(fingers);
  } else {
    translator_.translate(event, out);
  }
  // SDL allocates the dropped file's name and leaves freeing it to the receiver. It is freed after
  // the translator has had the event, and nothing may use the SDL event's pointer later.
  if (event.type == SDL_DROPFILE) SDL_free(event.drop.file);
  translated_.insert(translated_.end(), out.begin(), out.end());
}

bool MainWindow::takeQueued(WindowEvent& event) {
  std::deque<WindowEvent>& queue = synthetic_.empty() ? translated_ : synthetic_;
  if (queue.empty()) return false;
  event = std::move(queue.front());
  queue.pop_front();
  // The table follows events as they are handed out, not as they arrive, so keys() agrees with
  // what the caller has been given so far.
  keys_.apply(event);
  return true;
}

// One SDL event is translated at a time, so the key-state table is current whenever the
// translator looks at the keyboard.
bool MainWindow::pollEvent(WindowEvent& event) {
  // Stops at the first SDL event that yields output and leaves the rest in SDL's queue; events
  // that yield nothing are passed over.
  SDL_Event sdlEvent;
  while (synthetic_.empty() && translated_.empty() && SDL_PollEvent(&sdlEvent)) queueSdlEvent(sdlEvent);
  return takeQueued(event);
}

bool MainWindow::waitEvent(WindowEvent& event, int timeoutMs) {
  if (pollEvent(event)) return true;
  Uint32 deadline = SDL_GetTicks() + static_cast<Uint32>(timeoutMs);
  SDL_Event sdlEvent;
  while (translated_.empty() && synthetic_.empty()) {
    // The unsigned difference read as signed stays right when the tick counter wraps: a deadline
    // of 5 at tick 0xFFFFFFFB leaves 10 ms. An event that yields nothing goes round again with
    // only the time left, and a timeout of 0 ends here at once.
    int left = static_cast<int>(deadline - SDL_GetTicks());
    if (left <= 0 || !SDL_WaitEventTimeout(&sdlEvent, left)) break;
    queueSdlEvent(sdlEvent);
  }
  return takeQueued(event);
}

void MainWindow::pushSyntheticEvent(const WindowEvent& event) {
  synthetic_.push_back(event);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void MainWindow::captureMouse(bool capture) {
  if (capture == mouseCaptured_) return;
  SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
  mouseCaptured_ = capture;
}

void MainWindow::mousePosition(int& x, int& y) const {
  int globalX = 0, globalY = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  // Taken from the global pointer, so it also works outside the window: a pointer at 90 with the
  // client origin at 100 gives -10.
  x = globalX - this->x();
  y = globalY - this->y();
}

void MainWindow::moveMouse(int x, int y) {
  SDL_WarpMouseInWindow(window_, x, y);
}

void MainWindow::makeContextCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
}

void MainWindow::swapBuffers() {
  SDL_GL_SwapWindow(window_);
}

// A fixed value; the desktop's own setting is not asked.
int doubleClickTimeMs() {
  return 500;
}

// ---------------------------------------------------------------------------------------------
// Cursors

std::unique_ptr<Cursor> Cursor::system(SystemCursor shape) {
  // Indexed by SystemCursor, so the entries must keep that enum's order: sizeNwSe is 3 and picks
  // SIZENWSE.
  static constexpr SDL_SystemCursor kShapes[] = {SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_HAND,
                                                 SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_SIZENWSE,
                                                 SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEWE,
                                                 SDL_SYSTEM_CURSOR_SIZENS};
  SDL_Cursor* cursor = SDL_CreateSystemCursor(kShapes[static_cast<int>(shape)]);
  if (!cursor) return nullptr;
  return std::unique_ptr<Cursor>(new Cursor(cursor));
}

std::unique_ptr<Cursor> Cursor::fromImage(const uint32_t* pixels, int width, int height, int hotX, int hotY) {
  if (!pixels || width <= 0 || height <= 0) return nullptr;
  // The surface borrows the caller's pixels, width * 4 bytes a row, so they must stay valid until
  // the cursor has been made from it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
  SDL_FreeSurface(surface);
  if (!cursor) return nullptr;
  return std::unique_ptr<Cursor>(new Cursor(cursor));
}

Cursor::~Cursor() {
  SDL_FreeCursor(cursor_);
}

void Cursor::makeCurrent() const {
  SDL_SetCursor(cursor_);
}

void setCursorVisible(bool visible) {
  // Without the video subsystem (before start-up or after shut-down) there is no cursor to show.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// ---------------------------------------------------------------------------------------------
// Clipboard

bool setClipboardText(const std::string& text) {
  return SDL_SetClipboardText(ansiToUtf8(text).c_str()) == 0;
}

std::string clipboardText() {
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  std::string result = utf8ToAnsi(text);
  // The string belongs to the caller and must go back through SDL_free, after the conversion has
  // read it.
  SDL_free(text);
  return result;
}
