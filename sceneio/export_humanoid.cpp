/*
 * Builds the H-Anim form of a model in two passes. The first walks the part tree depth first,
 * makes a joint for each part it takes and stores the finished humanoid in the model's exportTree.
 * The second looks that humanoid up again, finds a part's joint by its flat index and hangs one
 * displacer on it per moving morph key. So buildHumanoidForModel has to run before
 * buildMorphDisplacers, which passes over parts whose model has no humanoid.
 */
#include "sceneio/export_humanoid.h"

#include "core/debug_log.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/cp_morpher.h"
#include "nodes/hanim.h"
#include "nodes/interpolators.h"
#include "nodes/sensors.h"

namespace {

// A hidden part with exactly one user part is left out; a hidden part with none or several still
// gets a joint. Callers return on false before descending, so the children of a part left out get
// no joints either.
bool takesPart(const Art& part) {
  return part.show || part.userParts.count != 1;
}

Ptr<HAnimJoint> newJoint(Art& part, M_<Ptr<Node>>& joints) {
  Ptr<HAnimJoint> joint = new HAnimJoint();
  joint->Node::name = part.name.length() ? part.name : String("joint") + String(joints.count);
  joint->name.value = joint->Node::name;
  joint->rotation.value = part.rotation.value;
  joints.append(joint.get());
  return joint;
}

// The sum of the point counts of the model's exported parts before the part.
int pointStartOf(const Art& part) {
  // For parts of 8, 4 and 6 points the third starts at 12. A part that is not in the list gets the
  // total.
  int start = 0;
  for (const Art* listed : part.model->flatParts) {
    if (listed == &part) return start;
    start += listed->vertexCount();
  }
  return start;
}

void addRoute(Field& fromField, Node& to, Field& toField) {
  fromField.addRouteRecord({&to, to.fieldIndex(&toField), &toField});
}

// The weight curve of key i: 0 at the keys around it, 1 at it, 0 at the clip's ends beyond them.
void fillWeightCurve(ScalarInterpolator& curve, const M_<float>& k, int i) {
  const int n = k.count;
  auto pair = [&](float key, float value) {
    curve.key.value.append(key);
    curve.keyValue.value.append(value);
  };
  // With keys 0, 0.25, 0.5, 1 and i = 1 the pairs are (0,0), (0.25,1), (0.5,0), (1,0). The tests
  // on i and n keep the end pairs from repeating a neighbouring key.
  if (i >= 1) pair(0, 0);
  if (i > 1) pair(k.data[i - 1], 0);
  pair(k.data[i], 1);
  if (i + 1 < n) pair(k.data[i + 1], 0);
  if (i + 2 < n) pair(1, 0);
}

void addMorphDisplacer(CPMorpher& morpher, ScalarInterpolator& curve, int key, int offset, HAnimJoint& joint,
                       TimeSensor& clock) {
  Ptr<HAnimDisplacer> displacer = new HAnimDisplacer();
  String number;
  number.appendInt(key);
  curve.name = String("si_") + morpher.name + number;
  displacer->Node::name = morpher.name + number;
  displacer->name.value = displacer->Node::name;
  const M_<int>& points = morpher.cpIndex.value;
  // The values of all keys lie in one list, key after key: with 3 points, key 2 reads entries 6 to
  // 8. The offset turns the part's own point numbers into those of the whole model.
  for (int j = 0; j < points.count; ++j) {
    displacer->displacements.value.append(morpher.keyValue.value[unsigned(key * points.count + j)]);
    displacer->coordIndex.value.append(points.data[j] + offset);
  }
  joint.displacers.value.append(displacer.get());
  addRoute(curve.value_changed, *displacer, displacer->weight);
  addRoute(clock.fraction_changed, curve, curve.set_fraction);
}

void displaceByKeys(TimeSensor& clock, Art& part, CPMorpher& morpher, M_<Ptr<Node>>& interpolators) {
  auto* humanoid = part.model ? dynamic_cast<HAnimHumanoid*>(part.model->exportTree.get()) : nullptr;
  if (!humanoid) return;
  const int jointIndex = part.flatIndex;
  // The unsigned comparison rejects a negative flat index together with one past the end.
  HAnimJoint* joint = unsigned(jointIndex) < unsigned(humanoid->joints.value.count)
                          ? dynamic_cast<HAnimJoint*>(humanoid->joints.value.data[jointIndex].get())
                          : nullptr;
  if (!joint) {
    appendDebugLog(String("the morph of ") + part.name + " has no joint in the humanoid and is not exported");
    return;
  }
  const int offset = pointStartOf(part);
  const M_<float>& keys = morpher.key.value;
  for (int i = 0; i < keys.count; ++i) {
    if (!morphTargetMoves(i, morpher.cpIndex.value.count, morpher.keyValue.value)) continue;
    Ptr<ScalarInterpolator> curve = new ScalarInterpolator();
    fillWeightCurve(*curve, keys, i);
    addMorphDisplacer(morpher, *curve, i, offset, *joint, clock);
    interpolators.append(curve.get());
  }
}

}  // namespace

void addChildJoints(Art& part, HAnimJoint& joint, M_<Ptr<Node>>& joints) {
  part.forEachChild([&](Art& child) {
    if (!takesPart(child)) return;
    Ptr<HAnimJoint> childJoint = newJoint(child, joints);
    joint.children.value.append(childJoint.get());
    addChildJoints(child, *childJoint, joints);
  });
}

void buildHumanoidForModel(Quiltex& model) {
  Ptr<HAnimHumanoid> humanoid = new HAnimHumanoid();
  humanoid->name.value = model.name;
  humanoid->version.value = "1.0";
  model.forEachTopPart([&](Art& part) {
    if (!takesPart(part)) return;
    Ptr<HAnimJoint> joint = newJoint(part, humanoid->joints.value);
    humanoid->skeleton.value.append(joint.get());
    addChildJoints(part, *joint, humanoid->joints.value);
  });
  model.exportTree = humanoid.get();
}

bool morphTargetMoves(int key, int pointsPerKey, const M_<Vec3<float>>& keyValue) {
  for (int j = key * pointsPerKey; j < (key + 1) * pointsPerKey; ++j) {
    const Vec3<float>& v = keyValue[unsigned(j)];
    if (v.x != 0 || v.y != 0 || v.z != 0) return true;
  }
  return false;
}

// A full match moves on by three entries, any other entry by one, so the scan finds the next clock
// after an incomplete triple.
void buildMorphDisplacers(const M_<Ptr<Node>>& triples, M_<Ptr<Node>>& interpolators) {
  for (int i = 0; i < triples.count; ++i) {
    auto* clock = dynamic_cast<TimeSensor*>(triples.data[i].get());
    if (!clock || i + 2 >= triples.count) continue;
    auto* part = dynamic_cast<Art*>(triples.data[i + 1].get());
    auto* morpher = dynamic_cast<CPMorpher*>(triples.data[i + 2].get());
    if (!part || !morpher) continue;
    displaceByKeys(*clock, *part, *morpher, interpolators);
    i += 2;
  }
}
