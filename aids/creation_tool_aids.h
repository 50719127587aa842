#pragma once

// The aids of the creation tools while they build: the NURBS line being clicked (its control
// polygon with a marker per point, red on the selected one) and the NURBS lathe being placed (its
// profile in its own plane, its axis, and a marker per profile junction with the newest point red).

class NurbsLathe;
class NurbsLine;

// closed: the ends of a closed line are the midpoint the closing added, and carry no marker.
void showAddNurbsLineAid(NurbsLine& line, bool closed);
// step: the lathe tool's step (2 while the axis direction is chosen, 3 while points are added).
void showAddLatheAid(NurbsLathe& lathe, int step);
