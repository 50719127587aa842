#pragma once

// Moving control points between ownership groups while the model animates control points (each
// part owns a list of control points split into groups by its coordGroup sizes).

class Art;

// In the ownership face of the palette: every cage point inside the rectangle (also the points of
// the model's shared cage runs) joins the palette's selected group of the part, and with the part's
// mirror on its mirror point joins the matching group (of the twin when the twin has as many groups);
// then every part's owned list is rebuilt group by group. Points outside stay where they were. A
// part whose groups or owned points do not fit the model refuses it, naming the part; nothing
// changes.
void regroupControlPointsInRectangle(Art& part);
