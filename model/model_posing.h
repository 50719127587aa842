#pragma once

// Posing: a part's transform (rotation, translation, scale, IK target) changed and the model's
// topology did not. A model that animates its control points keeps its vertices posed in world
// space, so its build cycle poses the control points and evaluates the patches again at the next
// update step. Any other model's draw reads the part transforms into its blend palette every
// frame, so posing it rebuilds nothing.

class Quiltex;

void markModelPosed(Quiltex& model);
