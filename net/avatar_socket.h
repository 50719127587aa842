#pragma once

// AvatarSocket: one user of a shared world in the scene. A group that carries the user's id,
// nickname, avatar model address, male flag and voice, and places its children (the downloaded
// avatar model) at the user's position and orientation.

#include "core/array.h"
#include "core/download.h"
#include "core/field.h"
#include "core/ptr.h"
#include "core/string.h"
#include "net/messages.h"
#include "net/url_transfer.h"
#include "nodes/grouping.h"
#include "nodes/node_class.h"

class AvatarSocket
    : public NodeClass<AvatarSocket, PovRayGroup, NodeTypeId::AvatarSocket, 8, refusesElementIndex>,
      public Download {
 public:
  AvatarSocket();

  // Draws the children turned by orientation, then moved to position, then placed by world; the
  // scale is passed on unchanged.
  void render(Matrix world, Vec3<float> scale) override;

  // At the head of the download queue: the first step opens the model's address (true, leaving the
  // queue, when it cannot be opened); later steps read a block each; the last one hangs the model
  // under the avatar.
  bool downloadStep() override;
  void baseUrl(String& out) override;

  // Starts fetching the avatar model and puts the avatar into the open scene; false, with a
  // message, when the address cannot be opened (the avatar then stays out of the scene).
  bool openUrl();

  // Hangs the nodes of a model text under the avatar: names clashing with the open scene's take the
  // first free number from 2; the first top-level GestureGroup gives the gestures; saveable follows
  // the model's last WorldInfo; its textures take the model's folder. False, with a log line, when
  // the text does not parse (the avatar stays without a model).
  bool takeModel(const String& text);

  // The gestures are the children of the model's GestureGroup. Starting one plays it when child
  // index is an animation; false, and nothing starts, otherwise.
  int gestureCount() const;
  bool startGesture(int index);
  // The DEF name of gesture index when it is an animation; empty otherwise.
  const String& gestureName(int index) const;

  FD<Rotation, Single> orientation{Rotation{0, 0, 1, 0}};
  FD<Vec3<float>, Single> position;
  FD<Ptr<Node>, Multiple> children;
  FD<String, Single> nickname;
  FD<String, Single> avatarUrl;
  FD<bool, Single> male;
  FD<String, Single> voice;
  FD<int, Single> id;

  // The last chat text received from this user.
  String chatText;
  // Whether the avatar is written into a saved scene while a joined world is shown.
  bool saveable = false;
  // Receives the session's messages (used on the own avatar); a message that arrives in pieces is
  // finished on later polls.
  MessageReceiver receiver;
  // The model's first GestureGroup: its children are the avatar's gestures, started by index.
  Ptr<Node> gestureGroup;

 private:
  void finishDownload();

  UrlTransfer transfer_;
};

// A new avatar with the declared defaults.
Ptr<AvatarSocket> newAvatarSocket();

// The avatar's own net-save permission; false for any other node.
bool avatarSaveable(const Node* avatar);
