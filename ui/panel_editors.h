#pragma once

// The field editors of a control panel for panels that paint and take presses of their own (the
// palette window): the editors drawn as every panel draws them, and the test for a press on one.

class ControlPanel;

// The field editors, last first, then the upload and the caret.
void paintFieldButtonsAndFinish(ControlPanel& panel);
// Whether a press at the panel-local point falls on a field editor's value text.
bool isOverFieldValue(const ControlPanel& panel, int localX, int localY);
