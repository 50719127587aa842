#pragma once

// What the multi-user client tells the exporters about avatars.

class Node;

// The net-save permission of an AvatarSocket: the netSave value of the last
// WorldInfo of the avatar's own scene file, false until that file is read.
bool avatarNetSavePermitted(const Node* avatar);
