#pragma once

// The program-wide registries: single M_<T> arrays that several subsystems
// share (live callbacks, the control-panel row being laid out, downloads,
// avatars and chat rows, animations, the scene-tree rows, the selections, the
// subdivision edge table and the hair-lock removal flags), and the program-wide
// window pointers.
//
// Order and lifetime rules:
//   - liveCallBacks keeps registration order; its users search it newest first.
//   - g_downloadQue is first in, first out: only its head is stepped, and it
//     leaves the queue when it reports that it is finished.
//   - g_protoDeclares keeps the order of the declarations in the scene text.
//   - A reset to a shorter length only lowers the count: counted entries beyond
//     it stay referenced until later growth overwrites their slots.
//
// The lists of node classes (PROTO declarations, viewpoints, script functions)
// are nodes/node_lists.h; the program-wide windows are the user interface's
// (ui/window.h, ui/control_panel.h, net/chat_win.h); the animation drag helpers' removal from the
// live callbacks is anim/anim_drags.h. The element classes of later layers are
// only declared here; code that fills a list includes the class's own header.

#include "core/array.h"
#include "core/ptr.h"
#include "core/scene_tree_rows.h"
#include "core/selection.h"
#include "core/string.h"

class Anim;
class AvatarSocket;
class CallBack;
class Download;
class Node;
struct ControlPoint;
struct S_VertexIndex;

// One visible row of the chat window.
struct ChatLineInfo {
  int line = 0;
  int first = 0;
  int end = 0;
  int urlFirst = -1;
  int urlEnd = 0;
  int urlLineFirst = 0;
  int urlLineEnd = 0;
  int selectionFirst = -1;
  int selectionEnd = 0;
  int textStart = -1;
  bool notice = false;
  bool own = false;
};

// One edge of the subdivision build's edge table.
struct SubdivEdge {
  int otherEnd = -1;
  int newPoint = 0;
  int next = -1;
  int firstQuad = -1;
  int secondQuad = -1;
};

// One key binding of a keyboard context: a Windows virtual-key code and the
// command it runs.
struct ShortCutKey {
  int virtualKey = 0;
  void (*handler)() = nullptr;
};

// The registries (editor state). None owns the objects it lists: callbacks, downloads, avatars and
// animations belong to their nodes and sessions, the rows hold counted references.
struct SharedListsState {
  M_<CallBack*> liveCallBacks;
  M_<Anim*> animList;
  SceneTreeRowList sceneTreeRows;
  M_<SubdivEdge> subdivEdges;
  M_<bool> lockRegionRemovalFlags;
};
extern SharedListsState g_sharedLists;

// The network session (editor state): the downloads, the other users' avatars, the chat window's
// rows and the multi-user flags (core/multi_user_joined.h). The lists own nothing.
struct NetSessionState {
  M_<Download*> downloadQue;
  M_<AvatarSocket*> avatarList;
  M_<ChatLineInfo> chatLineInfos;
  bool multiUserJoined = false;
  bool walkMode = false;
  M_<String> netEvents;
};
extern NetSessionState g_netSession;

// The members' design names (liveCallBacks is the design's g_liveCallBacks); the selections are
// g_selection's (core/selection.h).
inline auto& liveCallBacks = g_sharedLists.liveCallBacks;
inline auto& animList = g_sharedLists.animList;
inline auto& sceneTreeRows = g_sharedLists.sceneTreeRows;
inline auto& subdivEdges = g_sharedLists.subdivEdges;
inline auto& lockRegionRemovalFlags = g_sharedLists.lockRegionRemovalFlags;
inline auto& selectedControlPoints = g_selection.selectedControlPoints;
inline auto& selectedVertices = g_selection.selectedVertices;
inline auto& g_downloadQue = g_netSession.downloadQue;
inline auto& avatarList = g_netSession.avatarList;
inline auto& chatLineInfos = g_netSession.chatLineInfos;

M_<CallBack*>& addLiveCallBack(CallBack* callBack);
void resizeLiveCallBacks(int n);
// Entry i; an index outside the list throws the list.
CallBack*& liveCallBackAt(int i);

// Removes the entries whose object is a C (subclasses included), keeping the
// order of the others. No callback is deleted or told anything.
template <class C>
void removeLiveCallBacksOf() {
  int kept = 0;
  for (int i = 0; i < liveCallBacks.count; ++i) {
    CallBack* entry = liveCallBacks.data[i];
    if (!dynamic_cast<C*>(entry)) liveCallBacks.data[kept++] = entry;
  }
  resizeLiveCallBacks(kept);
}
// Removes one given entry, keeping the order of the others.
void removeLiveCallBack(const CallBack* callBack);
// Buttons and the auto-repeat leave the list through ui/button.h.

M_<Download*>& addPendingDownload(Download* download);
void resizeDownloadQue(int n);
// One step of the head of the download queue; a finished head leaves the queue.
void stepDownloadQueue();

M_<AvatarSocket*>& addAvatar(AvatarSocket* avatar);
void resizeAvatarList(int n);

// The ten integers in field order, then the two flag bytes as one value: the
// notice flag in the low byte, the own flag in the next.
M_<ChatLineInfo>& appendChatLineInfo(int line, int first, int end, int urlFirst, int urlEnd, int urlLineFirst,
                                     int urlLineEnd, int selectionFirst, int selectionEnd, int textStart,
                                     unsigned flags);
void resizeChatLineInfos(int n);

void resizeAnimList(int n);

// Makes rows a copy of the program-wide scene-tree rows.
void assignFromSceneTree(M_<SceneTreeListItem>& rows);

M_<ControlPoint>& assignSelectedControlPoints(const M_<ControlPoint>& points);
// Removes entry i; an empty selection throws M_<S_VertexIndex>::Length*.
void eraseSelectedVertex(int i);

M_<SubdivEdge>& appendSubdivEdge(int otherEnd, int newPoint, int next, int firstQuad, int secondQuad);
void resizeSubdivEdges(int n);

// Appends two false flags, for the two region groups just appended to the
// lock's region list; answers the new length.
int addTwoLockRegionFlags();
