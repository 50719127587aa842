// The model node: its field table, the on-set behaviour of its fields, and the
// operations on the control points its patches share.

#include "model/quiltex.h"

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/layer_operations.h"
#include "core/node_type_declaration.h"
#include "core/pick_data.h"
#include "model/build_cycle_report.h"
#include "model/change_path.h"
#include "model/effect.h"
#include "model/live_nodes.h"
#include "model/patch_mesh.h"
#include "model/moved_patch_index.h"
#include "model/transform_matrices.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/render_buffers.h"
#include "nodes/shape.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_mid_points.h"

Quiltex::Quiltex() {
  setFields(&version, &cp, &cw, &scale, &rotation, &translation, &track, &tesselate, &autoJoin, &autoStitch,
            &bnspe, &xRay, &autoIn, &in, &animCP, &buildNormals, &surfaceNormals, &ignoreWireFrame, &shadow,
            &allot, &stitchIndex, &effect, &skeleton, &build);
  fieldInts_.resize(2);
  renderMesh = new IndexedFaceSet();
}

// Parts and patches keep plain pointers to their model and may outlive it
// when another holder keeps them, so they are told it is gone. The patches are
// found through the build list, which holds them alive.
Quiltex::~Quiltex() {
  forgetModelChanges(*this);
  freeRenderBuffers(renderBuffers);
  for (Art* part : liveParts())
    if (part->model == this) part->model = nullptr;
  for (Node* node : build.value) {
    auto* patch = dynamic_cast<NurbsPatch*>(node);
    if (patch && patch->model == this) patch->model = nullptr;
  }
}

Quiltex* asModel(Node* node) {
  // No class derives from Quiltex, so its type id tells a model without a dynamic_cast per node.
  if (!node || node->typeId() != int(NodeTypeId::Quiltex)) return nullptr;
  return dynamic_cast<Quiltex*>(node);
}

Matrix Quiltex::transformMatrix() const {
  return ::transformMatrix(scale.value, rotation.value, translation.value);
}

Matrix Quiltex::inverseTransformMatrix() const {
  return ::inverseTransformMatrix(scale.value, rotation.value, translation.value);
}

Art& Quiltex::flatPart(int index) {
  return *flatParts[unsigned(index)];
}

// ---------------------------------------------------------------------------
// Field handlers

void Quiltex::recomputeWorldMatrices() {
  updateWorldMatrices(Matrix{});
  updateInverseWorldMatrices(Matrix{});
}

namespace {

// A direction that can take mid-point rows: order 3 with integer clamped knots.
bool refinable(float order, const M_<float>& knots, int count) {
  return order == 3 && classifyKnotVector(knots, count) == kIntegerClampedKnots;
}

// The u and v knots of a patch go to the quadratic Bezier-spline form before its Stems take it over:
// mid-point rows are inserted along each direction of the clamped form (along u by turning the net
// a quarter and back). Knots of another kind are kept, and that is logged.
void convertKnotsForStems(NurbsPatch& patch) {
  const int nU = wholeCount(patch.dim.value.x), nV = wholeCount(patch.dim.value.y);
  auto* line = dynamic_cast<NurbsLine*>(&patch);
  const bool uSpline = classifyKnotVector(patch.uKnot.value, nU) == kQuadraticBezierSplineKnots;
  const bool vSpline = line || classifyKnotVector(patch.vKnot.value, nV) == kQuadraticBezierSplineKnots;
  const bool uRefinable = refinable(patch.order.value.x, patch.uKnot.value, nU);
  const bool vRefinable = !line && refinable(patch.order.value.y, patch.vKnot.value, nV);
  if (!uSpline && uRefinable) {
    if (line) {
      insertLineMidPoints(*line);
    } else {
      patch.turnNetRowsToColumns();
      patch.regenerate();
      insertVMidPoints(patch);
      patch.turnNetColumnsToRows();
      patch.regenerate();
    }
  }
  if (!vSpline && vRefinable) insertVMidPoints(patch);
  if ((uSpline || uRefinable) && (vSpline || vRefinable)) return;
  appendDebugLog(String("NurbsPatch ") + patch.name +
                 " keeps its knots: only order-3 clamped knots take mid-point rows");
}

}  // namespace

void Quiltex::setBnspe(const bool& on) {
  meshDirty = true;
  if (!on) {
    bnspe.value = false;
    return;
  }
  // While bnspe still reads FALSE, every Part loses its mesh and its transform.
  for (int i = flatParts.count - 1; i >= 0; --i) flatParts[unsigned(i)]->resetForBuild();
  bnspe.value = true;
  rebuildVertexUserLists();
  reportingBuildFailures([&] {
    FreshRemeshPass pass(*this);
    for (int i = 0; i < patches.count; ++i) {
      NurbsPatch& patch = *patches.data[i];
      patch.object.value = false;
      patch.cage.value = false;
      patch.showAll.value = false;
      convertKnotsForStems(patch);
      pass.remesh(patch);
    }
    linkMirrorPartners();
  });
}

namespace {

// The skeleton overlay's polylines: each top-level part that has child parts and its descendants,
// one point per part at its joint, a line from each part to its first child running on through the
// first children, and a new line from a part to each further child.
class XRayLines {
 public:
  XRayLines(M_<Vec3<float>>& points, M_<int>& indices, M_<Ptr<Node>>& parts)
      : points_(points), indices_(indices), parts_(parts) {}

  void fill(Quiltex& model) {
    for (const Ptr<Node>& node : model.skeleton.value) {
      auto* top = dynamic_cast<Art*>(node.get());
      if (!top || !hasChildParts(*top)) continue;
      add(*top);
      visitChildren(*top, points_.count - 1);
    }
    if (parts_.count == 0 && model.flatParts.count == 1) parts_.append(Ptr<Node>(model.flatParts.data[0]));
  }

 private:
  static bool hasChildParts(const Art& part) {
    for (const Ptr<Node>& child : part.part.value)
      if (dynamic_cast<Art*>(child.get())) return true;
    return false;
  }

  void add(Art& part) {
    parts_.append(Ptr<Node>(&part));
    const float* m = part.worldMatrix.m;
    points_.append(Vec3<float>{m[12], m[13], m[14]});
  }

  void visitChildren(Art& part, int pointIndex) {
    for (const Ptr<Node>& node : part.part.value) {
      auto* child = dynamic_cast<Art*>(node.get());
      if (!child) continue;
      if (newLine_) {
        if (indices_.count) indices_.append(-1);
        indices_.append(pointIndex);
        newLine_ = false;
      }
      const int childIndex = points_.count;
      indices_.append(childIndex);
      add(*child);
      if (hasChildParts(*child)) visitChildren(*child, childIndex);
      newLine_ = true;
    }
    newLine_ = true;
  }

  M_<Vec3<float>>& points_;
  M_<int>& indices_;
  M_<Ptr<Node>>& parts_;
  bool newLine_ = true;
};

}  // namespace

void Quiltex::setXRay(const bool& on) {
  xRay.value = on;
  if (!on) {
    xRayDisplay.release();
    xRayParts.releaseStorage();
    return;
  }
  if (xRayDisplay) return;
  Ptr<Coordinate> points = new Coordinate();
  Ptr<IndexedLineSet> lines = new IndexedLineSet();
  xRayParts.resize(0);
  XRayLines(points->point.value, lines->coordIndex.value, xRayParts).fill(*this);
  lines->coord.value = points.get();
  lines->drawOnTop = 1;
  Ptr<Material> green = new Material();
  green->diffuseColor.value = green->emissiveColor.value = Color3f{0, 1, 0};
  Ptr<Appearance> look = new Appearance();
  look->material.value = green.get();
  Ptr<Shape> shape = new Shape();
  shape->appearance.value = look.get();
  shape->geometry.value = lines.get();
  xRayDisplay = shape.get();
}

void Quiltex::setAutoIn(const bool& on) {
  autoIn.value = on;
  in.value = false;
  if (on) setInFlagInBuildList(build.value, false);
}

void Quiltex::toggleAnimCP(const bool&) {
  meshDirty = true;
  if (!animCPActive) {
    setInFlagInBuildList(build.value, false);
    animCP.value = true;
    animCPActive = true;
    savePatchPoints(patches);
  } else {
    animCP.value = false;
    animCPActive = false;
    restorePatchPoints(patches);
    for (NurbsPatch* patch : patches) patch->restPoints.resize(0);
    markPatchesRederived(*this);
  }
  markModelChanged(*this);
}

void Quiltex::setEffect(const Ptr<Node>& node) {
  effect.value = asEffect(node);
  applyEffectToParts();
  if (!node) return;
  rebuildParts();
  if (Effect* stored = asEffect(effect.value)) stored->assignPartEntries(flatParts);
}

void Quiltex::pickTraverse(const PickData& pick) {
  if (pick.ended()) return;
  pickModel(this, pick);
}

void Quiltex::resetTransforms() {
  resetPartRotations();
}

void Quiltex::resetPartRotations() {
  for (int i = flatParts.count - 1; i >= 0; --i) flatParts[unsigned(i)]->rotation.set(Rotation{});
  recomputeWorldMatrices();
  meshDirty = true;
}

void Quiltex::snapshotTransform() {
  savedScale = scale.value;
  savedRotation = rotation.value;
  savedTranslation = translation.value;
}

// ---------------------------------------------------------------------------
// The patches' shared control points

void Quiltex::replaceCpIndexInPatches(int oldIndex, int newIndex) {
  for (int p = patches.count - 1; p >= 0; --p) {
    M_<int>& indices = patches[unsigned(p)]->cpIndex.value;
    for (int& index : indices)
      if (index == oldIndex) index = newIndex;
  }
}

void Quiltex::replaceControlPointIndex(int oldIndex, int newIndex) {
  appendDebugLog(String(newIndex));
  appendDebugLog(String(oldIndex));
  replaceCpIndexInPatches(oldIndex, newIndex);
}

void Quiltex::loadAllPatchPoints() {
  for (int p = patches.count - 1; p >= 0; --p) patches[unsigned(p)]->loadPointsFromModel();
}

// The side exports write the model (sceneio/pov_ray_scene.cpp, sceneio/obj_export.cpp,
// sceneio/mesh_arrays.cpp).
void Quiltex::writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) {
  layerOperation(g_layerOperations.writeModelPovRay)(*this, text, declared, world, normal);
}

void Quiltex::writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                       Matrix normal) {
  layerOperation(g_layerOperations.writeModelObj)(*this, obj, mtl, vertexBase, texCoordBase, world, normal);
}

void Quiltex::writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix, Matrix) {
  layerOperation(g_layerOperations.writeModelMeshArrays)(*this, text, vertexBase, texCoordBase);
}

// The renderer draws the model (render/model_render.cpp).
void Quiltex::render(Matrix world, Vec3<float> scale) {
  layerOperation(g_layerOperations.renderModel)(*this, world, scale);
}
