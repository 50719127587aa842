#pragma once

// The NURBS lathe tool's hover: while it offers the lathe's axis directions (its state 2) the six
// handle points around the lathe's location, tested in their order, the first under the mouse
// taken (so the earlier of two overlapping handles wins); while it adds profile points (state 3)
// the lathe's profile points.

class AddLathe;

// True when a handle point lies under the mouse: it becomes the hovered point, the tool the drag
// target, the marker goes onto it and the cursor shows a handle. Otherwise nothing is under the
// mouse and the cursor shows that the tool waits for a click.
bool hoverAddLatheHandles(AddLathe& tool);
// While the tool adds profile points (its state 3): a profile point of its lathe under the mouse
// becomes the hovered point (hoveredSelectionIndex) with the tool as the drag target, so that a press
// grabs it (cursor 103); otherwise the cursor shows that the tool waits for a click.
void hoverAddLatheCurve(AddLathe& tool);
// The hover pass's step for the lathe tool: true when the tool is in its state 2 or 3 and took the
// hover.
bool hoverLatheTool();
