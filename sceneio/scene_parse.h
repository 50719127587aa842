#pragma once

// Parsing a whole scene text into a new Scene: see sceneio/load_scene.h.

#include "sceneio/load_scene.h"
