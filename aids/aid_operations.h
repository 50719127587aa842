#pragma once

// The aid operations of the node classes below the aids layer, one entry per class; the hook table
// reaches them through aids/aid_dispatch.cpp.

#include "core/values.h"

class Node;

struct AidOperations {
  void (*show)(Node& node) = nullptr;
  void (*drag)(Node& node, const Vec3<float>& viewPoint) = nullptr;
  // True when the node centred the view itself.
  bool (*center)(Node& node) = nullptr;
};

// Each file of the aids adds its node types to the table.
void addCageAids(void (*add)(int typeId, AidOperations operations));
void addPartAids(void (*add)(int typeId, AidOperations operations));
void addBrushAndViewpointAids(void (*add)(int typeId, AidOperations operations));
void addBuildAids(void (*add)(int typeId, AidOperations operations));
void addPointListDrags(void (*add)(int typeId, AidOperations operations));
void addTransformCPAid(void (*add)(int typeId, AidOperations operations));
void addHairAids(void (*add)(int typeId, AidOperations operations));
void addControlPointDrags(void (*add)(int typeId, AidOperations operations));
void addDerivedValueDrags(void (*add)(int typeId, AidOperations operations));
void addLatheAids(void (*add)(int typeId, AidOperations operations));
void addTugAids(void (*add)(int typeId, AidOperations operations));
void addCurveAids(void (*add)(int typeId, AidOperations operations));
void addCreationToolAids(void (*add)(int typeId, AidOperations operations));

// A patch's drag (aids/control_point_drags.cpp): with a part selected the part's own drag takes the
// move, otherwise the selected control points follow through the transform tool. Locks outside the
// region mode and the strands of a hair drag this way too.
void dragPatchControlPoints(Node& node, const Vec3<float>& at);
void addBezierAids(void (*add)(int typeId, AidOperations operations));
void addCoordinateEffectAids(void (*add)(int typeId, AidOperations operations));
void addPatchGeneratorAids(void (*add)(int typeId, AidOperations operations));
void addFuseAids(void (*add)(int typeId, AidOperations operations));
void addTrackAids(void (*add)(int typeId, AidOperations operations));
void addBezierPatchDrag(void (*add)(int typeId, AidOperations operations));
