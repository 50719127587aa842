#pragma once

// What a press does while a control-line tool waits for its click, and the presses that put a point
// into the selected curve: the press on a model's patches with the Delete key held puts a control
// line into the clicked cage segment; otherwise it hands a pending insert or cut to the
// selected NurbsLine or Strand, or, for any other patch, opens the completion panel of the row and
// column tool; a press on a selected NurbsLathe (insert pending or Enter held) or NurbsTrack (right
// Ctrl held) inserts a point where the click meets its curve.

class Node;
class Quiltex;

// The pending control-line click of the press on the model's patches; true when it took the press.
bool clickPendingControlLine(Quiltex& model);
// The insert into the selected lathe profile or track; true when it took the press.
bool insertCurvePointOnPress();
