#pragma once

// The walk that carries a planned control line across a model's cage (also named buildLinePlanStep
// and, for its two directions, traceCageColumnStep and traceCageRowStep): from the far border of the
// chain's last record, the cage face that ties that border's two points (findSharedCageVertex)
// holds the crossing, one step of the cage-edge walk (traceCageEdgeTo) names the patch beyond, and
// the face's slot of the joint point gives the point beside it there (blockGridStep); the line goes
// on there as a column line (the two points neighbours in a row) or a row line, one record per patch.

#include "core/array.h"

class Quiltex;
struct Insert;

// Why a walk ended.
enum class LineWalkEnd {
  border,        // the line reached the border of the cage (no face ties its end to another patch)
  closed,        // it came round to a patch line the chain already holds (a ring)
  mirrorCentre,  // a row line ended on the centre column of a patch that is its own mirror image
  onMirrorPlane, // the next row line would start on a mirrored patch's mirror plane
  limit,         // it crossed as many patches as the model has grid lines (a damaged cage)
};

// Follows the chain's last record across the cage, appending a record per patch crossed; every
// record the walk goes on from joins the next (joinsNext, endPatch and the entry point's column and
// row). Records keep the chain's convention: t measured from the even line of the record's pair
// (pickSide when that is line + 1), from and to the rows (column line) or columns crossed, in
// walking order.
LineWalkEnd followLineAcrossCage(Quiltex& model, M_<Insert>& chain);
