#pragma once

// Pasting the pose clipboard into an animation (the driver is Anim::pastePose): the paste's timing
// from the clipboard, the options and the target, the options' transform taken from the selected
// part, and the curve path of the curve option.

#include "core/array.h"

class Anim;
class CPMorpher;
class Node;
class PasteOptions;

// Fills options.state: the copied and pasted lengths, their fractions of the target's period, the
// stretch, the target's new period and one frame of it; an insert of nothing overwrites.
void computePasteState(PasteOptions& options, const Anim& target);
// calcRot: with a part selected, rotate and translate carry the copied reference pose onto the
// part's current pose (on), or translate alone moves it (off).
void applyCalcRot(PasteOptions& options, Node* selected, bool on);
// curve: curveDistance goes to 0 and the path is dropped; when on, the path is built along the
// selected NurbsTrack, else along the scene tree's copied node when it is one, and curveDistance
// shows its length.
void applyCurveOption(PasteOptions& options, Node* selected, Node* copiedTreeNode, bool on);
// The paste button: the transform reset, calcRot and curve applied anew, steps set to the copied
// length in the target's frames.
void preparePasteOptions(PasteOptions& options, const Anim& target, Node* selected, Node* copiedTreeNode);
// Makes sure the morpher's cpIndex (ascending) holds the m copied point numbers stream[start ..]: a
// missing one gets a new column with a zero offset in every key's block, in index order.
void mergeMorphIndices(const M_<int>& stream, int start, CPMorpher& morpher, int m);
