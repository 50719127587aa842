#include "commands/pose_commands.h"

#include "anim/anim.h"
#include "anim/pos_compensator.h"
#include "anim/pose_keying.h"
#include "anim/track_bindings.h"
#include "anim/track_creation.h"
#include "commands/selection_state.h"
#include "core/modified.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/key_setting.h"
#include "nurbs/nurbs_patch.h"
#include "ui/text_cell_commands.h"
#include "ui/window_paint.h"

namespace {

Art* selectedPart() {
  return asPart(selectedNodeIfAny());
}

// The part's joint in the world: its stored position through its world matrix.
Vec3<float> jointInWorld(const Art& part) {
  Vec3<float> p;
  Matrix::transformPoint(p, part.worldMatrix, part.worldCentre.x, part.worldCentre.y, part.worldCentre.z);
  return p;
}

void keyField(Anim& anim, Art& part, Field& field) {
  g_poseKeying.keyPartField(anim, part, field);
}

// The capture of one part under IK: its NIK interpolator's pairs, or its joint as its IK position;
// a pinned part also keys its IK rotation.
void captureIkOfPart(Anim& anim, Art& part) {
  if (!part.ik.value) return;
  if (part.nikInterpolator) {
    g_poseKeying.keyNikInterpolator(anim, *part.nikInterpolator);
  } else {
    part.ikPos.set(jointInWorld(part));
    keyField(anim, part, part.ikPos);
  }
  if (part.pin.value) keyField(anim, part, part.ikRot);
}

void captureIkOfTree(Anim& anim, Art& part) {
  captureIkOfPart(anim, part);
  part.forEachChild([&](Art& child) { captureIkOfTree(anim, child); });
}

// A tracked part's chain key: its NIK interpolator (and ikRot when pinned), its rotation taken
// into ikRot when pinned, else its rotation.
void snapChainOfPart(Anim& anim, Art& part) {
  if (part.nikInterpolator) {
    g_poseKeying.keyNikInterpolator(anim, *part.nikInterpolator);
    if (part.pin.value) keyField(anim, part, part.ikRot);
  } else if (part.pin.value) {
    part.ikRot.set(part.rotation.value);
    keyField(anim, part, part.ikRot);
  } else {
    keyField(anim, part, part.rotation);
  }
}

// The shown animation and the selected part of a command that keys while the animation stands
// still; false (with the part refusal while an animation is shown) otherwise.
bool stillAnimationAndPart(Anim*& anim, Art*& part) {
  anim = activeAnim();
  if (!anim) return false;
  part = selectedPart();
  if (!part) {
    msgPartMustBeSelected();
    return false;
  }
  return !anim->play.value;
}

// The position compensator of the part in the animation, made and bound when it has none.
PosCompensator* compensatorOf(Anim& anim, Art& part) {
  if (PosCompensator* found = findPosCompensatorFor(anim, &part)) return found;
  return dynamic_cast<PosCompensator*>(addCompensationTrack(anim, part).get());
}

void untickIkOfPart(Art& part) {
  part.ik.set(false);
  part.pin.set(false);
  part.ikPos.set(Vec3<float>{0, 0, 0});
  part.ikRot.set(Rotation{0, 0, 1, 0});
  part.fka.set(0);
  part.fkb.set(0);
}

// The circumradius 0.0008 triangle about c: one corner on -x, the others 120 degrees round.
void shrinkTriangle(Vec3<float>* corners) {
  const Vec3<float> c{(corners[0].x + corners[1].x + corners[2].x) / 3,
                      (corners[0].y + corners[1].y + corners[2].y) / 3,
                      (corners[0].z + corners[1].z + corners[2].z) / 3};
  corners[0] = {c.x - 0.0008f, c.y, c.z};
  corners[1] = {c.x + 0.0004f, c.y, c.z + 0.00069282f};
  corners[2] = {c.x + 0.0004f, c.y, c.z - 0.00069282f};
}

}  // namespace

void captureIkPoints() {
  Anim* anim = activeAnim();
  if (!anim) return;
  Art* selected = selectedPart();
  if (selected && selected->model) {
    M_<Ptr<Node>>& skeleton = selected->model->skeleton.value;
    for (int i = skeleton.count - 1; i >= 0; --i)
      if (Art* top = asPart(skeleton.data[i].get()); top && !top->parentPart) captureIkOfTree(*anim, *top);
  }
  anim->evaluateOnce = 1;
}

void snapIkPointToJoint() {
  Anim* anim = nullptr;
  Art* part = nullptr;
  if (!stillAnimationAndPart(anim, part)) return;
  const Vec3<float> joint = jointInWorld(*part);
  const bool nikPointSnapped = part->nikInterpolator && g_poseKeying.snapNikPoint(*part->nikInterpolator, joint);
  if (!nikPointSnapped && part->ik.value) {
    part->ikPos.set(joint);
    keyField(*anim, *part, part->ikPos);
  }
  anim->evaluateOnce = 1;
}

void snapIkChains() {
  Anim* anim = activeAnim();
  if (!anim) return;
  Art* selected = selectedPart();
  if (!selected) return msgPartMustBeSelected();
  Quiltex* model = selected->model;
  if (!model) return;
  for (int i = model->flatParts.count - 1; i >= 0; --i) {
    Art& part = *model->flatParts.data[i];
    if (!part.track.value) continue;
    g_poseKeying.computeMorphPartMatrices(*anim, *model);
    snapChainOfPart(*anim, part);
  }
  anim->evaluateOnce = 1;
}

void untickIkFields() {
  auto* model = dynamic_cast<Quiltex*>(selectedNodeIfAny());
  if (!model) return;
  for (int i = model->flatParts.count - 1; i >= 0; --i) untickIkOfPart(*model->flatParts.data[i]);
  markModified();
}

void setCompensation() {
  Anim* anim = nullptr;
  Art* part = nullptr;
  if (!stillAnimationAndPart(anim, part)) return;
  PosCompensator* compensator = compensatorOf(*anim, *part);
  if (!compensator) return;
  const float fraction = anim->slider.value;
  const double steps = double(anim->stepsPerSecond.value) * anim->period.value;
  const float end = steps > 0 ? float(fraction + 2 / steps) : fraction;
  setVec2KeyVec3Value(compensator->moment.value, fraction, end, part->ikPos.value, compensator->relPos.value,
                      (*compensator->fieldInts())[0u]);
  anim->evaluateOnce = 1;
  markModified();
}

void removeCompensation() {
  Anim* anim = nullptr;
  Art* part = nullptr;
  if (!stillAnimationAndPart(anim, part)) return;
  g_poseKeying.removeCompensationKey(*anim, *part);
  anim->evaluateOnce = 1;
  markModified();
}

void selectAllOfTimeline() {
  Anim* anim = activeAnim();
  if (!anim) return;
  anim->selectionStart = 0;
  anim->selectionEnd = 1;
  paintTopWindow();
}

void storePatchPoints() {
  Art* part = selectedPart();
  if (!part) return msgPartMustBeSelected();
  Quiltex* model = part->model;
  if (!model) return;
  savePatchPoints(model->patches);
  for (NurbsPatch* patch : model->patches) patch->copyPointsToModelCp();
  markModified();
}

void shrinkTrianglesToCentres() {
  Art* part = selectedPart();
  if (!part) return;
  M_<Vec3<float>>& points = part->coord.value;
  for (int i = 0; i + 2 < points.count; i += 3) shrinkTriangle(&points.data[i]);
  if (Quiltex* model = part->model) {
    model->rebuildVertexUserLists();
    model->rebuildParts();
    model->validatePartLinks();
    model->meshDirty = true;
  }
  markModified();
}
