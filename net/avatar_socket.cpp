/*
 * Fetches the model of one user's avatar in steps and hangs it under a group node that is drawn at
 * the user's place. The first downloadStep opens the address and puts the avatar into the scene,
 * later ones read from transfer_, and the last hands the text to takeModel. Until that succeeds
 * the avatar has no gestures and saveable keeps its default of false. The gesture methods all look
 * into the group that takeModel found.
 */
#include "net/avatar_socket.h"

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "net/downloaded_content.h"
#include "net/world_download.h"
#include "platform/message_box.h"
#include "render/renderer.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/window_paint.h"

AvatarSocket::AvatarSocket() : NodeClass(&children) {
  setFields(&orientation, &position, &children, &nickname, &avatarUrl, &male, &voice, &id);
}

void AvatarSocket::render(Matrix world, Vec3<float> scale) {
  // The matrix is built with unit scale because the caller's scale travels on separately; putting
  // it in here too would apply it twice.
  const Matrix placed =
      composeTransformMatrix(position.value, Vec3<float>{1, 1, 1}, orientation.value, world);
  AGroup::render(placed, scale);
}

void AvatarSocket::baseUrl(String& out) {
  // Appends to what out already holds, so the caller decides what stands in front.
  out += baseUrlOf(avatarUrl.value);
}

namespace {

// Compares addresses, so an equal but separate node does not count.
bool holds(const M_<Ptr<Node>>& list, const Node* node) {
  for (int i = 0; i < list.count; ++i)
    if (list.data[i].get() == node) return true;
  return false;
}

}  // namespace

bool AvatarSocket::openUrl() {
  appendDebugLog("AvatarSocket::openUrl");
  if (!transfer_.open(avatarUrl.value, "AvatarSocket")) {
    showMessage("failed to open AvatarSocket URL", messageOk | messageIconExclamation);
    appendDebugLog("*AvatarSocket::openUrl failed!*");
    return false;
  }
  // The check keeps a repeated opening from listing the same avatar twice.
  if (currentScene && !holds(currentScene->children.value, this))
    currentScene->children.value.append(Ptr<Node>(this));
  appendDebugLog("g_scene->children += this AvatarSocket");
  rebuildSceneTreeList();
  paintTopWindow();
  return true;
}

bool AvatarSocket::downloadStep() {
  // True means leaving the queue, hence the negation: a successful opening returns false and the
  // avatar stays queued for its blocks.
  if (!transfer_.isOpen()) return !openUrl();
  if (!transfer_.step()) return false;
  finishDownload();
  return true;
}

void AvatarSocket::finishDownload() {
  // A failed transfer ends here, and the avatar stays in the scene without a model.
  if (!transfer_.succeeded()) return;
  appendDebugLog("AvatarSocket downloaded");
  String text;
  String error;
  if (!downloadedText(transfer_.takeBytes(), text, error, internetSession().maxBytes())) {
    appendDebugLog(String("the avatar model of ") + avatarUrl.value + " " + error);
    return;
  }
  takeModel(text);
}

bool AvatarSocket::takeModel(const String& text) {
  Ptr<Scene> model;
  try {
    // Parsing comes first, so a faulty text leaves the avatar unchanged.
    model = parseSceneText(text);
  } catch (const SceneLoadError& fault) {
    appendDebugLog(String("the avatar model of ") + avatarUrl.value + " could not be read: " + fault.message);
    return false;
  }
  M_<Ptr<Node>>& top = model->children.value;
  for (int i = 0; i < top.count; ++i)
    if (top.data[i] && top.data[i]->typeId() == int(NodeTypeId::GestureGroup)) {
      gestureGroup = top.data[i];
      break;
    }
  saveable = lastWorldInfoNetSave(model.get());
  setTextureBase(model.get(), baseUrlOf(avatarUrl.value));
  // Has to run before the nodes are appended, while the model's names can still be told from those
  // of the open scene.
  makeNamesUniqueBeside(model.get(), currentScene.get());
  for (int i = 0; i < top.count; ++i) children.value.append(top.data[i]);
  rebuildSceneTreeList();
  paintNodePanel();
  return true;
}

namespace {

Anim* gestureAt(const Node* group, int index) {
  const auto* gestures = dynamic_cast<const GestureGroup*>(group);
  // Gives null for a missing group, an index out of range or a child that is no animation, so the
  // callers need no checks of their own.
  if (!gestures || index < 0 || index >= gestures->children.value.count) return nullptr;
  return dynamic_cast<Anim*>(gestures->children.value.data[index].get());
}

}  // namespace

int AvatarSocket::gestureCount() const {
  const auto* gestures = dynamic_cast<const GestureGroup*>(gestureGroup.get());
  // Counts children of every type, so startGesture can still refuse an index below this count.
  return gestures ? gestures->children.value.count : 0;
}

bool AvatarSocket::startGesture(int index) {
  Anim* gesture = gestureAt(gestureGroup.get(), index);
  if (!gesture) return false;
  gesture->play.set(true);
  return true;
}

const String& AvatarSocket::gestureName(int index) const {
  // Static, so the returned reference stays valid after the call.
  static const String none;
  const Anim* gesture = gestureAt(gestureGroup.get(), index);
  return gesture ? gesture->name : none;
}

Ptr<AvatarSocket> newAvatarSocket() {
  return Ptr<AvatarSocket>(new AvatarSocket());
}

bool avatarSaveable(const Node* avatar) {
  const auto* socket = dynamic_cast<const AvatarSocket*>(avatar);
  return socket && socket->saveable;
}
