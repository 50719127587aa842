#include "view/hover_state.h"

#include "core/node.h"

Ptr<Node> dragTarget;
bool pointUnderMouse = false;
int hoveredPointIndex = 0;
bool hoveredPointSelected = false;
int hoveredSelectionIndex = 0;
int activeSelectionIndex = 0;
float g_pickDistance = 1000000;
bool editDragActive = false;
bool aidDragged = false;
Vec3<float> mousePressPosition;

M_<Ptr<Node>> selectedObjects;
M_<Vec3<float>> selectedControlPointStarts;
int currentControlPoint = 0;
M_<Vec3<float>> dragStartPositions;
Vec3<float> selectionCentroid;

Vec3<float> transformCPGrabOffset;
Vec3<float> transformCPPivotPoint;

void resetHoverState() {
  dragTarget = Ptr<Node>();
  pointUnderMouse = false;
  g_pickDistance = 1000000;
}
