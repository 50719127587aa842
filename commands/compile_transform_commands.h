#pragma once

// "compile transform": the selected model's or part's transforms baked into its geometry (scale;
// scale and rotation; scale, rotation and translation). Another selected node changes nothing.

void compileScale();
void compileScaleRotation();
void compileScaleRotationTranslation();
