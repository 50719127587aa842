#pragma once

// Demo playback: a demo is a list of input events divided into numbered sections. Before a section
// plays, its scene and editor state are loaded from the section's step file; the Demo node's panel
// has play and stop, the step number and a status line of the keys and buttons the demo holds. The
// synthetic input stays in the program's own state (held keys and the demo's flags); moving the real
// mouse more than 3 pixels, or the program losing its activation, interrupts the demo.

#include "core/array.h"
#include "core/on_set_field.h"
#include "core/string.h"
#include "nodes/node_class.h"

// One demo event; perform runs once a frame while the event is current and answers true when done.
class InputEvent {
 public:
  virtual ~InputEvent() = default;
  virtual bool perform() = 0;
};

// The first event of a section, carrying its name; it is done at once.
class Section : public InputEvent {
 public:
  explicit Section(const char* name) : name(name) {}
  bool perform() override { return true; }
  const char* name;
};

class Demo : public NodeClass<Demo, Node, NodeTypeId::Demo, 5> {
 public:
  Demo() { setFields(&operation, &play, &stop, &express, &status); }

  void jumpToStep(const int& step);
  void playPressed(const bool&);
  void stopPressed(const bool&);

  OnSet<Demo, int, Single, &Demo::jumpToStep> operation{this};
  OnSet<Demo, bool, Single, &Demo::playPressed> play{this};
  OnSet<Demo, bool, Single, &Demo::stopPressed> stop{this};
  FD<bool, Single> express;
  FD<String, Single> status;

  // The base name of the demo's step files.
  String stepFileBase = "demo";
  // Fills the event list; no demo content is supplied yet, so it leaves the list empty.
  void (*buildEvents)(M_<InputEvent*>& events) = nullptr;
  bool started = false;
};

class RobotSave : public NodeClass<RobotSave, Node, NodeTypeId::RobotSave, 6, 1> {
 public:
  RobotSave() { setFields(&mode, &selQltx, &pointList, &beginDragPos, &transformCP, &animLever); }
  // Applies the saved editor state: the selection toggles, the selected control points (model-wide
  // point numbers of the model at scene-tree row selQltx) with their start positions, the TransformCP
  // tool and the AnimLever. A selection the scene does not have (no model at the row, a number past
  // its points, start positions of another count) is not applied, with a debug-log line.
  void update() override;
  // The saved points as the control-point selection; false when they were refused.
  bool selectSavedPoints();
  bool refuseSavedPoints(const char* why);

  FD<int, Single> mode;
  FD<int, Single> selQltx;
  FD<int, Multiple> pointList;
  FD<Vec3<float>, Multiple> beginDragPos;
  FD<Ptr<Node>, Single> transformCP;
  FD<Ptr<Node>, Single> animLever;
};

// The held-input flags the demo's events set and clear.
struct DemoHeldInput {
  bool spaceBar = false, leftAlt = false, leftCtrl = false, leftShift = false, rightAlt = false,
       rightCtrl = false, rightShift = false, arrowDown = false, leftClick = false, doubleClick = false,
       rightClick = false, leftDrag = false, rightDrag = false;
};

extern DemoHeldInput demoHeld;
struct DemoPoint {
  int x = 0, y = 0;
};

// The demo's events, owned: a reset deletes them (as the demo's own restart does); at exit they
// stay, as they always did.
struct DemoEventList {
  M_<InputEvent*> events;
  DemoEventList() = default;
  DemoEventList(const DemoEventList&) = delete;
  DemoEventList& operator=(DemoEventList&& other) noexcept;
  // Deletes the events and empties the list.
  void release();
};

// The running demo (editor state: shell input).
struct DemoRunState {
  DemoEventList eventList;
  int eventIndex = 0;
  bool running = false;
  double eventStart = 0;
  double eventElapsed = 0;
  DemoPoint mouseAnchor;
  DemoPoint eventMouse;
};
extern DemoRunState g_demoRun;

// The members' design names.
inline auto& demoEvents = g_demoRun.eventList.events;
inline auto& demoEventIndex = g_demoRun.eventIndex;
inline auto& g_demoRunning = g_demoRun.running;
inline auto& demoEventStart = g_demoRun.eventStart;
inline auto& demoEventElapsed = g_demoRun.eventElapsed;
inline auto& demoMouseAnchor = g_demoRun.mouseAnchor;
inline auto& demoEventMouse = g_demoRun.eventMouse;
// The desktop's size as the screen check reads it; tests set it (0: the main window's screen).
struct DesktopSize {
  int width = 0;
  int height = 0;
};
extern DesktopSize g_desktopSize;

// The one Demo node (the global object of its type), or none.
Demo* theDemo();
// Builds the events and plays from the chosen section; says so when there are no events at all.
void playDemo();
// False, with a message, when the screen or the 3D window is too small.
bool startDemo();
// Once a frame after drawing.
void stepDemo();
// True when the demo may go on (it is at a section); otherwise it stops, releasing what it holds.
bool interruptDemo();
void releaseSyntheticInput();
void updateDemoStatus();
void endDemoDrag();
// Loads the step's file (step 0: a new scene); false when it could not be loaded.
bool loadDemoStep(int step);
// "For Robot Demos Only/" in the program's data folder.
String demoFolder();
