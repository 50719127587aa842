#pragma once

// While the insert or cut tool extends its plan after the first pick, the planned control line can
// turn into the perpendicular direction where the mouse lies: inside a patch, over the cage segment
// beside the line, or at a patch border, over a picked cage edge of a face next to the line's end. A
// turn cuts the plan after the turning record, appends a seed record for the perpendicular line and
// lets the cage walk (model/line_plan_walk) carry that line on. The plan state is
// CompleteLineState's (pending is the plan, alternative the second list, startIndex the first record
// a turn may take, pickedEdges the cage edges under the mouse, hoverT the picked fraction).

#include <functional>

class NurbsPatch;
class Quiltex;
struct CompleteLineState;

// The 3D view's answer whether the mouse lies on the screen segment between point i of patch a and
// point j of patch b (design points).
using SegmentUnderMouse = std::function<bool(NurbsPatch& a, int i, NurbsPatch& b, int j)>;

// The cage face edges under the mouse as (face group start, edge number); an edge with a corner on
// the other side of the mirror plane switches the mirror side flag and mirrors both plan lists.
void collectPickedCageEdges(Quiltex& model, CompleteLineState& state, const SegmentUnderMouse& underMouse);

// Tries to turn the line at record `index` of the plan (inside the patch when the record's joint line
// is an inner line, else at the patch border through a picked edge). True when it turned: the plan
// ends in the seed and what the walk added after it. stop is set when the border turn would lead the
// line back the way it came.
bool turnLinePlanAtMouse(Quiltex& model, CompleteLineState& state, int index, const SegmentUnderMouse& underMouse,
                         bool& stop);

// The turn tried on every record from the start index on, first to last, until one turns (true) or
// the stop flag is set.
bool extendLinePlan(Quiltex& model, CompleteLineState& state, const SegmentUnderMouse& underMouse);

// One mouse move while the tool extends its plan: from the saved plan, the picked edges and a turn,
// tried on the mirror side too when none turns on this one. A plan of more than one record is copied
// to the preview copies and its loop closed (detectInsertLoop); a shorter one gives way to the saved
// plan. Returns the success flag: the line turned and the plan holds more than one record.
bool pickControlLine(Quiltex& model, CompleteLineState& state, const SegmentUnderMouse& underMouse);
