// Editor state: what the editor holds between events (the selection, the tools, the view and its
// drag, the frame and its capture, the panels). It lives in a few named structs, each defined in the
// lowest layer that reads it, and each registers how it starts over. resetEditorState() puts every
// registered struct back to its start-up values: the program never calls it while running; every
// test program calls it before each test (tests/reset_editor_state_listener.cpp), so that no test
// sees what another left behind. What start-up builds once and no edit changes (program wiring) is
// not registered: a reset would take it away.
//
// A struct registers with EDITOR_STATE(instance) in its .cpp file, next to the instance:
//     ViewDragState g_viewDrag;
//     EDITOR_STATE(g_viewDrag)
// Its start-up values are its default member initialisers; resetting assigns a fresh value.
// A value that the design names as a program-wide global keeps that name: it is a member, and where
// older code spells it as a variable, a reference to the member with the design's name.
#pragma once

#include <type_traits>

namespace editor_state {
using ResetFunction = void (*)();
// Adds a reset to the list resetEditorState runs (registration happens before main).
void registerReset(ResetFunction reset);
}  // namespace editor_state

// Resets every editor-state struct linked into the program, in the order they registered.
void resetEditorState();

#define EDITOR_STATE_JOIN2(a, b) a##b
#define EDITOR_STATE_JOIN(a, b) EDITOR_STATE_JOIN2(a, b)
// Registers `instance` (a namespace-scope state struct) for resetEditorState. A constructor function,
// not a registering object, so that the registration itself holds no state.
#define EDITOR_STATE(instance)                                                                    \
  [[gnu::constructor]] static void EDITOR_STATE_JOIN(registerEditorState_, __LINE__)() {          \
    ::editor_state::registerReset(                                                                \
        [] { instance = std::remove_cvref_t<decltype(instance)>{}; });                            \
  }
