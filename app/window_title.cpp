#include "app/window_title.h"

#include <cstdio>

#include "app/current_file.h"
#include "app/model_files.h"
#include "core/editor_state.h"
#include "core/modified.h"
#include "core/node.h"
#include "core/selection.h"
#include "core/version.h"
#include "platform/window.h"
#include "render/renderer.h"

namespace {

// The title last given to the main window.
struct ShownTitle {
  String title;
};
ShownTitle g_shownTitle;
EDITOR_STATE(g_shownTitle)

String& shownTitle() {
  return g_shownTitle.title;
}

// The title is kept for a main window made later.
void setMainWindowTitle(const String& title) {
  shownTitle() = title;
  if (g_mainWindow) g_mainWindow->setTitle(title.text());
}

}  // namespace

// A selected row outside the rows gives no name, so a title is always built.
String formatWindowTitle() {
  String title = fileNameOf(g_currentFilePath);
  if (sceneHasUnsavedChanges()) title += " *";
  char program[64];
  std::snprintf(program, sizeof program, " - Quiltex3d %.3f DX8.1 32 bit C", double(kProgramVersion));
  title += program;
  title += " - ";
  if (Node* selected = selectedNodeIfAny()) title += selected->name;
  if (title.length() > kMaxWindowTitleLength) return title.substring(0, kMaxWindowTitleLength);
  return title;
}

void showWindowTitle() {
  setMainWindowTitle(formatWindowTitle());
}

void setTitleSaved() {
  g_savedChangeCount = g_changeCount;
  showWindowTitle();
}

const String& mainWindowTitle() {
  return shownTitle();
}
