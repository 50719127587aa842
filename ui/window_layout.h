#pragma once

// The window layout a model file keeps: which panels are open, where and how large.

class Scene;

// Stores the open windows in the scene's layout fields before it is saved.
void saveWindowLayout(Scene* scene);
