/*
 * Defines the shared lists and the network session's state, with the functions that add, remove
 * and resize their entries. The functions work directly on those program-wide lists, so a change
 * is seen by every user of the list. Downloads are appended at the tail and stepped from the head,
 * one step per call.
 */
#include "core/global_lists.h"

#include "core/callback.h"
#include "core/control_point.h"
#include "core/download.h"
#include "core/editor_state.h"
#include "core/vertex_index.h"

SharedListsState g_sharedLists;
EDITOR_STATE(g_sharedLists)

NetSessionState g_netSession;
EDITOR_STATE(g_netSession)

M_<CallBack*>& addLiveCallBack(CallBack* callBack) {
  return liveCallBacks.append(callBack);
}

void resizeLiveCallBacks(int n) {
  liveCallBacks.resize(n);
}

void removeLiveCallBack(const CallBack* callBack) {
  // Kept entries move down in place; kept never passes i, so no unread entry is overwritten.
  // Removing B from A, B, C, B leaves A, C and a count of 2.
  int kept = 0;
  for (int i = 0; i < liveCallBacks.count; ++i)
    if (liveCallBacks.data[i] != callBack) liveCallBacks.data[kept++] = liveCallBacks.data[i];
  resizeLiveCallBacks(kept);
}

CallBack*& liveCallBackAt(int i) {
  return liveCallBacks[unsigned(i)];
}

M_<Download*>& addPendingDownload(Download* download) {
  return g_downloadQue.append(download);
}

void resizeDownloadQue(int n) {
  g_downloadQue.resize(n);
}

void stepDownloadQueue() {
  if (g_downloadQue.count == 0) return;
  Download* head = g_downloadQue.data[0];
  // A null head is dropped without a step. A head that answers false stays first, so those behind
  // it wait.
  if (!head || head->downloadStep()) g_downloadQue.erase(0);
}

M_<AvatarSocket*>& addAvatar(AvatarSocket* avatar) {
  return avatarList.append(avatar);
}

void resizeAvatarList(int n) {
  avatarList.resize(n);
}

M_<ChatLineInfo>& appendChatLineInfo(int line, int first, int end, int urlFirst, int urlEnd, int urlLineFirst,
                                     int urlLineEnd, int selectionFirst, int selectionEnd, int textStart,
                                     unsigned flags) {
  // Any set bit in a byte raises its flag: 0x0100 gives notice false and own true. Bits above the
  // low 16 are ignored.
  return chatLineInfos.append({line, first, end, urlFirst, urlEnd, urlLineFirst, urlLineEnd, selectionFirst,
                               selectionEnd, textStart, (flags & 0xFF) != 0, (flags & 0xFF00) != 0});
}

void resizeChatLineInfos(int n) {
  chatLineInfos.resize(n);
}

void resizeAnimList(int n) {
  animList.resize(n);
}

void assignFromSceneTree(M_<SceneTreeListItem>& rows) {
  rows = M_<SceneTreeListItem>(sceneTreeRows);
}

M_<ControlPoint>& assignSelectedControlPoints(const M_<ControlPoint>& points) {
  return selectedControlPoints = points;
}

void eraseSelectedVertex(int i) {
  selectedVertices.erase(i);
}

M_<SubdivEdge>& appendSubdivEdge(int otherEnd, int newPoint, int next, int firstQuad, int secondQuad) {
  return subdivEdges.append({otherEnd, newPoint, next, firstQuad, secondQuad});
}

void resizeSubdivEdges(int n) {
  subdivEdges.resize(n);
}

int addTwoLockRegionFlags() {
  return lockRegionRemovalFlags.grow(2);
}
