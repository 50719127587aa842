#pragma once

// Switching a direction of the selected patch between the uniform clamped form and the quadratic
// Bezier-spline form by inserting or removing its rows of mid points (the scene tree's "1 U mid
// points", "0 U mid points", "1 V mid points", "0 V mid points"), and giving every patch of the
// target model Bezier-spline knots without moving a point ("subdive patches").

class Quiltex;

void insertUMidPointsCommand();
void removeUMidPointsCommand();
void insertVMidPointsCommand();
void removeVMidPointsCommand();
// Both knot vectors of every patch of the model of the quadratic Bezier-spline kind (a direction of
// fewer than three points keeps its knots), then the model's cage, patches and build cycle anew.
void makeAllPatchesBezierSplines(Quiltex& model);
void subdividePatchesCommand();
