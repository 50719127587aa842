// A newcomer's join with no world server to reach, driven through the started program: the file
// menu's "open from web" shows the settings, go is pressed without a world address and then with
// the address of a world that is not there. Each time the user is told why, the typed settings
// stay as they were, and the own scene is still saved under a new name.

#include <gtest/gtest.h>

#include <string>

#include "app/option_nodes.h"
#include "app/tool_bars.h"
#include "core/modified.h"
#include "net/open_net_file.h"
#include "platform/message_box.h"
#include "tests/app/loop_clicks.h"
#include "tests/app/started_program.h"
#include "tests/net/download_fixture.h"
#include "ui/control_panel.h"
#include "ui/field_button.h"
#include "ui/file_dialog.h"
#include "ui/menu.h"
#include "ui/tool_bar.h"

namespace {

class NetJoinJourney : public StartUp {
 protected:
  void SetUp() override {
    StartUp::SetUp();
    previousSink_ = setMessageSink(&messages);
  }
  void TearDown() override {
    setMessageSink(previousSink_);
    StartUp::TearDown();
  }

  RecordingMessageSink messages;
  LoopbackServer worlds{[](int connection) {
    LoopbackServer::readRequestPath(connection);
    sendNotFound(connection);
  }};

 private:
  MessageSink* previousSink_ = nullptr;
};

void chooseOpenFromWeb() {
  const Button& fileButton = *mainToolBar->ownButtons[0];
  clickAndRunLoop(mainToolBar->x + fileButton.x + 12, mainToolBar->y + fileButton.y + 12);
  ASSERT_TRUE(g_openMenu) << "the file menu";
  const MenuItem& item = itemNamed(*g_openMenu, "open from web");
  clickAndRunLoop(g_openMenu->x + item.x + 12, g_openMenu->y + item.y + 8);
}

void pressGoInPanel(const OpenNetFile& settings) {
  for (const Ptr<FieldButton>& button : nodeControlPanel->fieldButtons)
    if (button->field == &settings.go) {
      clickAndRunLoop(nodeControlPanel->x + button->x + button->width / 2,
                  nodeControlPanel->y + button->y + button->height / 2);
      return;
    }
  ADD_FAILURE() << "no go button in the panel";
}

TEST_F(NetJoinJourney, AJoinWithNoServerToReachIsToldAndTheOwnSceneStillSavesAs) {
  ASSERT_TRUE(startUp(options));
  auto* settings = dynamic_cast<OpenNetFile*>(g_openNetFile.get());
  ASSERT_TRUE(settings);
  settings->worldUrl.value = String();
  settings->serverUrl.value = String();
  settings->nickname.value = "newbie";
  chooseOpenFromWeb();
  ASSERT_TRUE(nodeControlPanel && nodeControlPanel->shownNode.get() == settings);
  const Scene* ownScene = currentScene.get();

  struct Step {
    std::string worldUrl, message;
  } steps[] = {
      {"", "please give the address of a world to join"},
      {worlds.url("/park.qltx"), "failed to download " + worlds.url("/park.qltx")},
  };
  for (const Step& step : steps) {
    for (int press = 0; press < 2; ++press) {
      messages = RecordingMessageSink();
      settings->worldUrl.value = step.worldUrl.c_str();
      pressGoInPanel(*settings);
      runLoopFor(0.3);
      ASSERT_EQ(messages.requests().size(), 1u) << step.worldUrl << " press " << press;
      EXPECT_EQ(messages.requests()[0].text, step.message);
      EXPECT_STREQ(settings->serverUrl.value.text(), "") << "the empty server setting stays empty";
      EXPECT_EQ(currentScene.get(), ownScene);
    }
  }

  markModified();
  sendCtrlKey('A');
  EXPECT_TRUE(findOpenFileDialog()) << "the own scene is saved as before the join";
}

}  // namespace
