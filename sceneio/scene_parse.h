#pragma once

// Parses a whole scene text into a new Scene whose children are the text's
// top-level nodes.

#include "core/ptr.h"
#include "core/scene.h"
#include "core/string.h"

Ptr<Scene> parseSceneText(const String& text);
