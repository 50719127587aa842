#include "net/avatar_permission.h"

// No avatar scene file is read yet, so no avatar carries the permission.
bool avatarNetSavePermitted(const Node*) {
  return false;
}
