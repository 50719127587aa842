#include "sceneio/scene_parse.h"

// Node statements are not read yet: the scene comes back without children.
Ptr<Scene> parseSceneText(const String&) {
  return Ptr<Scene>(new Scene);
}
