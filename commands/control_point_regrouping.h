#pragma once

// Control points a rectangle offers, and moving them between ownership groups while the model
// animates control points (each part owns a list of control points split into groups by its
// coordGroup sizes).

#include <functional>

class Art;
class NurbsPatch;

// The patch's cage points (the points its cage shows: every design point with showAll, otherwise by
// its joined ends, cage drive and knot kinds; none while cage is FALSE) whose design point lies
// strictly inside the selection rectangle, by point index.
void offerCagePointsInRectangle(NurbsPatch& patch, const std::function<void(int index)>& action);

// In the ownership face of the palette: every cage point inside the rectangle (also the points of
// the model's shared cage runs) joins the palette's selected group of the part, and with the part's
// mirror on its mirror point joins the matching group (of the twin when the twin has as many groups);
// then every part's owned list is rebuilt group by group. Points outside stay where they were. A
// part whose groups or owned points do not fit the model refuses it, naming the part; nothing
// changes.
void regroupControlPointsInRectangle(Art& part);
