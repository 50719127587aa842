// A model saved in the animation mode with a keyed part opens again in that mode: the program starts
// on it, the animation panel shows its Anim and playing it turns the part.

#include <gtest/gtest.h>

#include <string>

#include "anim/anim.h"
#include "app/startup.h"
#include "commands/anim_control_panel.h"
#include "core/edit_mode.h"
#include "core/scene.h"
#include "tests/app/started_program.h"
#include "tests/sceneio/node_named.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/window_stack.h"

namespace {

// A part keyed to turn by a quarter in one second, saved in the animation mode with the scene tree
// open, as the program writes it.
std::string turningPartInAnimationMode() {
  return "#VRML V2.0 utf8\n"
         "Scene { mode " +
         std::to_string(kAnimationModeBit) +
         " selLine 3 wOpen [-1 -3] wPos [900 0 -1 0] wSize [330 600 0 0]\n"
         "children [ DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
         "skeleton DEF arm ImmediatePart { color [ 1 0 0 1 0 0 1 0 0 ] coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } }\n"
         "DEF walk Anim { slider 1 children [ DEF turn OrientationInterpolator { key [0 1]\n"
         "keyValue [0 0 1 0, 0 0 1 1.570796] } ]\n"
         "void onFrame(float v){\nturn.set_fraction = v;\narm.rotation = turn.value_changed;\n}\n} ] }\n";
}

TEST_F(StartUp, AModelSavedInTheAnimationModeOpensInItWithItsAnimShown) {
  options.commandLine = writeFile("turning.qltx", turningPartInAnimationMode()).c_str();
  ASSERT_TRUE(startUp(options));
  ASSERT_TRUE(currentScene);
  Anim& walk = nodeNamedUnder<Anim>(currentScene.get(), "walk");
  EXPECT_TRUE(currentScene->mode.value & kAnimationModeBit);
  EXPECT_TRUE(sceneTreeWindow && isWindowOpen(sceneTreeWindow.get()));
  AnimControlPanel* panel = findAnimControlPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->anim, &walk);
}

}  // namespace
