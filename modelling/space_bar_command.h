#pragma once

// Space: with the A key held, the dimension filter; in modelling mode the z-buffer cage toggle; in
// animation mode the shown animation plays or stops; otherwise the wireframe toggle.
void spaceBarCommand();
