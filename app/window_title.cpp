#include "app/window_title.h"

#include <cstdio>

#include "app/current_file.h"
#include "app/model_files.h"
#include "core/modified.h"
#include "core/node.h"
#include "core/selection.h"
#include "core/version.h"
#include "platform/window.h"
#include "render/renderer.h"

namespace {

String& shownTitle() {
  static String title;
  return title;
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
