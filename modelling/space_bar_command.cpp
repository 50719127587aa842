/*
 * Picks one action per key press, and the first match wins: A held beats both modes, and modelling
 * beats animation if both bits are set.
 */
#include "modelling/space_bar_command.h"

#include "anim/anim.h"
#include "commands/edit_modes.h"
#include "core/edit_mode.h"
#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "modelling/editing_commands.h"
#include "render/renderer.h"
#include "ui/shown_in_panel.h"
#include "ui/tool_bar.h"
#include "ui/window_paint.h"

void spaceBarCommand() {
  if (heldKeys().isDown('A')) return dimFilter();
  const int mode = editModeBits();
  if (mode & kModellingModeBit) {
    toggleZBufferCageMode();
    return paintWindow(g_modeToolBar.get());
  }
  if (mode & kAnimationModeBit) {
    // With no animation shown the key does nothing; it does not fall through to the wireframe.
    ControlPanel* panel = nullptr;
    if (Anim* anim = shownInTopPanel<Anim>(&panel)) anim->play.set(!anim->play.value);
    return;
  }
  toggleWireFrame();
}
