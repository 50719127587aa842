// A script function made from nothing in the running program: a Function dropped from the node bar
// onto the Scene row, its head typed over its row, a line dropped onto it and its statement typed;
// every press and key goes in through the shell's window-event entry.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/node_type_ids.h"
#include "core/scene.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "render/renderer.h"
#include "sceneio/scene_tree_script_edit.h"
#include "script/script_entry.h"
#include "tests/app/started_program.h"
#include "ui/node_bar.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"

namespace {

constexpr uint32_t kFunctionNameColour = 0xFF8000;

class NewFunctionJourney : public StartUp {
 protected:
  static SceneTree& tree() { return *sceneTreeWindow; }
  static int rowY(int row) { return tree().y + kSceneTreeTitleHeight + kSceneTreeRowHeight * row + 8; }
  static int nameX(int row) { return tree().x + 16 * sceneTreeRows[unsigned(row)].depth + 40; }

  // The type's icon in the node bar pressed, dragged over the row's name and released there.
  static void dropFromBar(NodeTypeId type, int row) {
    const DragNode& bar = *tree().nodeBar;
    int x = -1, y = -1;
    for (int c = 0; c < bar.columns.count; ++c)
      for (int r = 0; r < bar.columns[unsigned(c)].count; ++r)
        if (bar.columns[unsigned(c)][unsigned(r)] == int(type)) {
          x = tree().x + bar.x + 16 * c + 8;
          y = tree().y + bar.y + 12 + 16 * r + 8;
        }
    ASSERT_GE(x, 0) << "the type is in the bar";
    sendMouse(WindowEventKind::mouseMove, x, y);
    sendMouse(WindowEventKind::buttonDown, x, y);
    sendMouse(WindowEventKind::mouseMove, nameX(row) - 10, rowY(row) + 20);
    sendMouse(WindowEventKind::mouseMove, nameX(row), rowY(row));
    sendMouse(WindowEventKind::buttonUp, nameX(row), rowY(row));
    runLoopFor(0);
  }
  // A click on the row's text, the text typed and Enter.
  static void typeOverRow(int row, const std::string& text) {
    sendMouse(WindowEventKind::mouseMove, nameX(row), rowY(row));
    sendMouse(WindowEventKind::buttonDown, nameX(row), rowY(row));
    sendMouse(WindowEventKind::buttonUp, nameX(row), rowY(row));
    runLoopFor(0);
    for (char c : text) sendCharacter(c);
    sendCharacter(13);
  }
  // Whether the frame shows the colour anywhere on the row's band of the tree.
  static bool rowShowsColour(int row, uint32_t colour) {
    renderFrame();
    std::vector<uint32_t> frame;
    EXPECT_TRUE(g_device->readBackBuffer(frame));
    for (int x = tree().x + 8; x < tree().x + tree().width - 11; ++x)
      for (int y = rowY(row) - 8; y < rowY(row) + 8; ++y)
        if (!frame.empty() && pixelAt(frame, x, y) == colour) return true;
    return false;
  }
  std::string lastMessage() const {
    return messages.requests().empty() ? "" : messages.requests().back().text;
  }
};

TEST_F(NewFunctionJourney, ADroppedFunctionTakesItsHeadAndThenItsBodyAndRuns) {
  options.commandLine = writeFile("speed.wrl",
                                  "#VRML V2.0 utf8\n"
                                  "Scene { wOpen [ -1 ] wPos [ 700 40 ] wSize [ 300 700 ] children [ ] }\n"
                                  "float speed = 1.5;\n")
                            .c_str();
  ASSERT_TRUE(startUp(options));
  ASSERT_TRUE(isWindowOpen(&tree()));
  tree().nodeBarY = 400;  // the node bar below the rows
  tree().paint();
  auto* speed = scriptVariables.count ? dynamic_cast<V_S_Float*>(scriptVariables[0u].get()) : nullptr;
  ASSERT_NE(speed, nullptr);

  dropFromBar(NodeTypeId::Function, 0);
  const int functionRow = sceneTreeRows.count - 1;
  auto* made = dynamic_cast<Function*>(sceneTreeRows[unsigned(functionRow)].node.get());
  ASSERT_NE(made, nullptr) << "the Function's row below the Scene's";

  typeOverRow(functionRow, "void grow()");
  EXPECT_EQ(lastMessage(), "");
  ASSERT_TRUE(made->compiled);
  EXPECT_TRUE(rowShowsColour(functionRow, kFunctionNameColour)) << "the head's name in its colour";

  dropFromBar(NodeTypeId::CodeLine, functionRow);
  ASSERT_EQ(sceneTreeRows.count, functionRow + 2) << "the new line's row under the function's";
  typeOverRow(functionRow + 1, "speed = speed * 2");
  EXPECT_EQ(lastMessage(), "");
  ASSERT_TRUE(made->compiled);
  EXPECT_EQ(std::string(scriptRowText(sceneTreeRows[unsigned(functionRow + 1)].node.get()).text()),
            "speed = speed * 2");

  ASSERT_EQ(callScriptFunction(*made).error, 0);
  EXPECT_EQ(speed->value.value, 3.0f);
}

}  // namespace
