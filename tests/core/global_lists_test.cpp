/*
 * Exercises the program-wide lists of live callbacks, downloads, script functions, chat lines,
 * scene rows, selections and declarations through their helper functions. These lists outlive a
 * single test, so most tests first shrink the ones they use to zero. Some lists hold bare pointers
 * to objects on the test's stack, others hold counted references, and the checks on reference
 * counts and destruction show which entries keep an object alive.
 */
#include "core/global_lists.h"

#include <gtest/gtest.h>

#include "anim/anim_drags.h"
#include "core/callback.h"
#include "core/control_point.h"
#include "core/download.h"
#include "core/vertex_index.h"
#include "net/chat_win.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "ui/control_panel_layouts.h"
#include "nodes/proto_declare.h"
#include "nodes/viewpoint.h"
#include "test_nodes.h"
#include "ui/button.h"
#include "ui/control_panel.h"

namespace {

// A callback that is not a button, so removing buttons must leave it in the list.
class TextCell : public CallBack {};

class PlainButton : public Button {
 public:
  ButtonPoint partCenter(int) const override { return {}; }
  void draw() override {}
  void act() override {}
};

class Fetch : public Download {
 public:
  // Reports completion only when the test has set finished. The step counter shows which download
  // the queue actually advanced.
  bool downloadStep() override {
    ++steps;
    return finished;
  }
  int steps = 0;
  bool finished = false;
};

class CountedFunction : public Function {
 public:
  explicit CountedFunction(bool* destroyed) : destroyed(destroyed) {}
  // Reports its own destruction through a flag owned by the test, which must still exist when the
  // last reference goes.
  ~CountedFunction() override { *destroyed = true; }
  bool* destroyed;
};

}  // namespace

TEST(GlobalListsTest, RemovalByClassKeepsTheOthersInOrder) {
  TextCell cell;
  PlainButton first, second;
  DownButton down;
  resizeLiveCallBacks(0);
  for (CallBack* c : {static_cast<CallBack*>(&cell), static_cast<CallBack*>(&first),
                      static_cast<CallBack*>(&down), static_cast<CallBack*>(&second)})
    addLiveCallBack(c);
  // From cell, first, down, second only the two plain buttons go. The DownButton stays, as it has
  // its own removal function, and the survivors close up in their old order.
  removeButtonsFromLiveCallBacks();
  ASSERT_EQ(liveCallBacks.count, 2);
  EXPECT_EQ(liveCallBackAt(0), &cell);
  EXPECT_EQ(liveCallBackAt(1), &down);
  removeDownButtonsFromLiveCallBacks();
  EXPECT_EQ(liveCallBacks.count, 1);
  EXPECT_THROW(liveCallBackAt(1), M_<CallBack*>*);

  AnimSliderFakeDrag slider;
  DeferResetAnimLever lever;
  AnimHighlightFakeDrag highlight;
  addLiveCallBack(&slider).append(&lever).append(&highlight);
  removeAnimSliderFakeDragsFromLiveCallBacks();
  removeDeferResetAnimLeversFromLiveCallBacks();
  removeAnimHighlightFakeDragsFromLiveCallBacks();
  EXPECT_EQ(liveCallBacks.count, 1);

  // Empties the list of stack addresses before these objects go out of scope, and checks that
  // removal copes with an empty list.
  resizeLiveCallBacks(0);
  removeButtonsFromLiveCallBacks();
  EXPECT_EQ(liveCallBacks.count, 0);
}

TEST(GlobalListsTest, DownloadsRunOneAtATimeInQueueOrder) {
  Fetch slow, next;
  resizeDownloadQue(0);
  addPendingDownload(&slow);
  addPendingDownload(&next);
  // Only the head of the queue is stepped, and it leaves once its step returns true. Two calls
  // therefore give slow two steps and next none.
  stepDownloadQueue();
  stepDownloadQueue();
  EXPECT_EQ(slow.steps, 2);
  EXPECT_EQ(next.steps, 0);
  slow.finished = true;
  stepDownloadQueue();
  ASSERT_EQ(g_downloadQue.count, 1);
  EXPECT_EQ(g_downloadQue[0], &next);
  next.finished = true;
  stepDownloadQueue();
  EXPECT_EQ(g_downloadQue.count, 0);
  // Stepping an empty queue must simply return.
  stepDownloadQueue();
}

TEST(GlobalListsTest, AShortenedFunctionListKeepsItsFunctionsUntilOverwritten) {
  bool oldGone = false;
  resizeScriptFunctionList(0);
  appendScriptFunction(new CountedFunction(&oldGone));
  // Shrinking lowers the count but leaves the old pointer in its slot, so the function lives on.
  // The next append overwrites slot 0 and thereby drops the last reference. Code that needs the
  // functions gone can't rely on the resize alone.
  resizeScriptFunctionList(0);
  EXPECT_FALSE(oldGone);
  appendScriptFunction(new Function);
  EXPECT_TRUE(oldGone);
  resizeScriptFunctionList(0);
}

TEST(GlobalListsTest, RecordsHaveTheirDefaults) {
  resizeChatLineInfos(0);
  resizeChatLineInfos(1);
  const ChatLineInfo& blank = chatLineInfos[0];
  EXPECT_EQ(blank.urlFirst, -1);
  EXPECT_EQ(blank.selectionFirst, -1);
  EXPECT_EQ(blank.textStart, -1);
  EXPECT_FALSE(blank.notice || blank.own);
  // The tenth argument, 10, ends up in textStart. In the last one only bit 8 is set, which turns
  // own on and leaves notice off.
  appendChatLineInfo(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x0100);
  EXPECT_EQ(chatLineInfos[1].textStart, 10);
  EXPECT_FALSE(chatLineInfos[1].notice);
  EXPECT_TRUE(chatLineInfos[1].own);

  resizeSubdivEdges(0);
  resizeSubdivEdges(1);
  appendSubdivEdge(5, 6, 7, 8, 9);
  EXPECT_EQ(subdivEdges[0].otherEnd, -1);
  EXPECT_EQ(subdivEdges[0].newPoint, 0);
  EXPECT_EQ(subdivEdges[0].secondQuad, -1);
  EXPECT_EQ(subdivEdges[1].secondQuad, 9);

  SceneTreeListItem row;
  EXPECT_EQ(row.node.get(), nullptr);
  EXPECT_EQ(row.tint[2], 1);
}

TEST(GlobalListsTest, SceneTreeRowsAndSelections) {
  sceneTreeRows.resize(0);
  sceneTreeRows.appendDefault();
  sceneTreeRows.edit(0).node = new LeafNode;
  M_<SceneTreeListItem> copy;
  assignFromSceneTree(copy);
  ASSERT_EQ(copy.count, 1);
  EXPECT_EQ(copy[0].node.get(), sceneTreeRows[0].node.get());
  // Copying the rows shares the node and doesn't clone it: one reference from the row and one from
  // the copy make two.
  EXPECT_EQ(copy[0].node->refCount, 2);

  LeafNode patch;
  M_<ControlPoint> points{ControlPoint{&patch, 3}};
  assignSelectedControlPoints(points);
  EXPECT_EQ(selectedControlPoints[0].index, 3);

  selectedVertices.resize(0);
  // Erasing from an empty list throws a Length pointer, a different type from the list pointer
  // thrown by liveCallBackAt for a bad index.
  EXPECT_THROW(eraseSelectedVertex(0), M_<S_VertexIndex>::Length*);
  selectedVertices.append({nullptr, 4, 0});
  selectedVertices.append({nullptr, 5, 0});
  eraseSelectedVertex(0);
  EXPECT_EQ(selectedVertices[0].vertexIndex, 5);
}

TEST(GlobalListsTest, LockRegionFlagsGrowByTwoFalseFlags) {
  lockRegionRemovalFlags.resize(0);
  lockRegionRemovalFlags.append(true);
  // One flag plus two new ones gives the returned count of 3.
  EXPECT_EQ(addTwoLockRegionFlags(), 3);
  EXPECT_TRUE(lockRegionRemovalFlags[0]);
  EXPECT_FALSE(lockRegionRemovalFlags[1]);
  EXPECT_FALSE(lockRegionRemovalFlags[2]);
}

TEST(GlobalListsTest, ProtoDeclarationsKeepTheirOrder) {
  M_<Ptr<ProtoDeclare>> read;
  read.append(new ProtoDeclare);
  setProtoDeclareList(read);
  auto* second = new ProtoDeclare;
  addProtoDeclare(second);
  ASSERT_EQ(g_protoDeclares.count, 2);
  EXPECT_EQ(g_protoDeclares[0].get(), read[0].get());
  EXPECT_EQ(g_protoDeclares[1].get(), second);

  addViewpointToList(new Viewpoint);
  resizeViewpointList(0);
  EXPECT_EQ(viewpointList.count, 0);
}

TEST(GlobalListsTest, CountedButtonsAndWindowsRefuseACountBelowZero) {
  resizePanelRowEntries(0);
  auto* button = new PlainButton;
  appendPanelRowEntry({4, 20, button});
  EXPECT_EQ(button->refCount, 1);
  resizePanelRowEntries(0);
  // Growing again must yield a blank entry and not the button left over from before the shrink.
  // The local button pointer isn't used from here on, since the entry held its only counted
  // reference.
  resizePanelRowEntries(1);
  EXPECT_EQ(panelRowEntries[0].button.get(), nullptr);

  // These objects were never counted, so dropping a reference would take the count below zero. The
  // object itself is thrown, as a pointer to Button, CallBack or Window, and the handler type has
  // to match that.
  PlainButton uncounted;
  EXPECT_THROW(dropReference(&uncounted), Button*);
  TextCell cell;
  EXPECT_THROW(dropReference(&cell), CallBack*);
  ChatWin window;
  EXPECT_THROW(dropReference(&window), Window*);

  nodeControlPanel = new ControlPanel;
  EXPECT_EQ(nodeControlPanel->refCount, 1);
  // Assigning null gives up the reference, so no panel is left in the global for later tests.
  nodeControlPanel = nullptr;
}
