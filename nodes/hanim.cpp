/*
 * Links a humanoid with the joints and displacers of its skeleton and moves skin vertices when a
 * displacer's weight changes. The update method drops the old links and skin data, then sends the
 * humanoid down the skeleton, where each joint it reaches enters itself in the joints list and
 * marks its displacers. A displacer uses that back pointer to find the skin buffer, and writes
 * there the displaced position of each point it names. Joints and displacers can outlive the
 * humanoid, so the pointers are cleared before it goes.
 */
#include "nodes/hanim.h"

#include <cstddef>
#include <cstring>

#include "core/debug_log.h"
#include "core/layer_operations.h"
#include "nodes/geometry_data.h"
#include "nodes/render_buffers.h"

// ---------------------------------------------------------------------------
// HAnimHumanoid

HAnimHumanoid::HAnimHumanoid() {
  setFields(&version, &name, &info, &center, &scaleOrientation, &scale, &rotation, &translation, &bboxCenter,
            &bboxSize, &skin, &skinCoord, &skinNormal, &skeleton, &joints, &segments, &sites, &viewpoints);
}

HAnimHumanoid::~HAnimHumanoid() {
  detachJoints();
  freeRenderBuffers(skinMesh);
}

void HAnimHumanoid::detachJoints() {
  for (Ptr<Node>& node : joints.value) {
    auto* joint = dynamic_cast<HAnimJoint*>(node.get());
    // A joint that has since been attached to another humanoid keeps that link. A joint listed
    // twice is skipped the second time, its pointer being null by then.
    if (!joint || joint->humanoid != this) continue;
    joint->humanoid = nullptr;
    for (Ptr<Node>& entry : joint->displacers.value) {
      auto* displacer = dynamic_cast<HAnimDisplacer*>(entry.get());
      if (displacer && displacer->humanoid == this) displacer->humanoid = nullptr;
    }
  }
}

void HAnimHumanoid::update() {
  // The skin's blend indices name the joints of the old skeleton: the next draw builds it again.
  freeRenderBuffers(skinMesh);
  // The copy chain holds vertex numbers of the skin being freed, so it goes too.
  vertexCopyChain.resize(0);
  skinVertexList.resize(0);
  // Must come before the list is emptied, since detachJoints finds the joints through it.
  detachJoints();
  joints.value.resize(0);
  const M_<Ptr<Node>>& roots = skeleton.value;
  for (int i = roots.count - 1; i >= 0; --i)
    if (auto* group = dynamic_cast<AGroup*>(roots.data[i].get())) group->attachHumanoid(this);
}

// ---------------------------------------------------------------------------
// HAnimJoint

HAnimJoint::HAnimJoint() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &name, &center, &scaleOrientation, &scale, &rotation, &translation,
            &bboxCenter, &bboxSize, &skinCoordLocal, &skinCoordIndex, &skinCoordWeight, &limitOrientation,
            &llimit, &stiffness, &ulimit, &children, &displacers);
}

void HAnimJoint::setDisplacers(const M_<Ptr<Node>>& list) {
  // A displacer leaving the joint no longer moves the humanoid's skin.
  for (Ptr<Node>& entry : displacers.value) {
    auto* displacer = dynamic_cast<HAnimDisplacer*>(entry.get());
    if (displacer && humanoid && displacer->humanoid == humanoid) displacer->humanoid = nullptr;
  }
  // The old displacers are released before the list is replaced, because afterwards they could no
  // longer be found here. Attaching again comes last so that it works on the new list.
  displacers.value = list;
  reattachHumanoid();
}

// A null node or one that is not a humanoid changes nothing. The joint enters the list before its
// descendants do, so a parent stands ahead of the joints below it.
void HAnimJoint::attachHumanoid(Node* node) {
  auto* target = dynamic_cast<HAnimHumanoid*>(node);
  if (!target) return;
  humanoid = target;
  target->joints.value += Ptr<Node>(this);
  M_<Ptr<Node>>& displacerList = displacers.value;
  for (int i = displacerList.count - 1; i >= 0; --i)
    if (auto* displacer = dynamic_cast<HAnimDisplacer*>(displacerList.data[i].get()))
      displacer->humanoid = target;
  M_<Ptr<Node>>& childList = children.value;
  for (int i = childList.count - 1; i >= 0; --i)
    if (auto* group = dynamic_cast<AGroup*>(childList.data[i].get())) group->attachHumanoid(target);
}

// ---------------------------------------------------------------------------
// HAnimSegment, HAnimSite

HAnimSegment::HAnimSegment() : NodeClass(&children) {
  setFields(&addChildren, &removeChildren, &centerOfMass, &children, &coord, &displacers, &mass,
            &momentsOfInertia, &name, &bboxCenter, &bboxSize);
}

HAnimSite::HAnimSite() {
  setFields(&addChildren, &removeChildren, &children, &name, &center, &scaleOrientation, &scale, &rotation,
            &translation, &bboxCenter, &bboxSize);
}

// ---------------------------------------------------------------------------
// HAnimDisplacer

HAnimDisplacer::HAnimDisplacer() {
  setFields(&coordIndex, &displacements, &name, &weight);
}

// The weight is stored first, so it stays set even when moveSkin returns early or throws.
void HAnimDisplacer::setWeight(const float& w) {
  weight.value = w;
  moveSkin(w);
}

namespace {

// The skin vertex buffer, locked for as long as the object lives.
class LockedSkin {
 public:
  LockedSkin(VertexBuffer& buffer, int stride) : buffer_(buffer), stride_(stride) {
    bytes_ = static_cast<std::byte*>(buffer.lock());
  }
  // Unlocks only after a successful lock, on every way out of the scope. Copying is deleted
  // because two owners would unlock the buffer twice.
  ~LockedSkin() {
    if (bytes_) buffer_.unlock();
  }
  LockedSkin(const LockedSkin&) = delete;
  LockedSkin& operator=(const LockedSkin&) = delete;

  bool locked() const { return bytes_ != nullptr; }
  // Counts whole vertices: 100 bytes at a stride of 32 hold 3. The stride must not be 0.
  int vertexCapacity() const { return int(buffer_.size() / size_t(stride_)); }
  // The position is the first member of every skin vertex.
  void writePosition(int vertex, const Vec3<float>& p) {
    const float xyz[3] = {p.x, p.y, p.z};
    // Overwrites just the three floats at the start of the vertex; its other members stay as they
    // are.
    std::memcpy(bytes_ + size_t(vertex) * size_t(stride_), xyz, sizeof xyz);
  }

 private:
  VertexBuffer& buffer_;
  int stride_;
  std::byte* bytes_ = nullptr;
};

}  // namespace

// Each position is computed from the Coordinate point, not from what the buffer holds, so repeated
// calls do not add up and weight 0 restores the point. Point (1,2,3) with displacement (0,0.5,0)
// and weight 0.5 is written as (1,2.25,3).
void HAnimDisplacer::moveSkin(float w) {
  HAnimHumanoid* h = humanoid;
  if (!h || !h->skinMesh) return;
  auto* coordinate = dynamic_cast<Coordinate*>(h->skinCoord.value.get());
  if (!coordinate) return;
  RenderBuffers& skin = *h->skinMesh;
  const int stride = skinVertexStride(skin.formatCode);
  // Tested before the lock because the capacity is found by dividing by the stride.
  if (stride == 0) throw &weight;
  if (!skin.vertexBuffer) return;
  LockedSkin buffer(*skin.vertexBuffer, stride);
  if (!buffer.locked()) {
    appendDebugLog(String("The skin of humanoid \"") + h->name.value +
                   "\" could not be locked, so a displacer did not move it");
    return;
  }

  const M_<Vec3<float>>& points = coordinate->point.value;
  const M_<int>& chain = h->vertexCopyChain;
  const M_<int>& map = h->skinIndexArray;
  // The smaller of the recorded count and the buffer's real capacity bounds every write below.
  const int vertexCount =
      skin.vertexCount < buffer.vertexCapacity() ? skin.vertexCount : buffer.vertexCapacity();
  // An index without a displacement, or a displacement without an index, is left out.
  const int usable =
      coordIndex.value.count < displacements.value.count ? coordIndex.value.count : displacements.value.count;
  for (int i = usable - 1; i >= 0; --i) {
    const int k = coordIndex.value.data[i];
    // The index comes from the scene, so it is checked against both the points and the map before
    // either is read.
    if (k < 0 || k >= points.count || k >= map.count) continue;
    const int first = map.data[k];
    if (first < 0 || first >= vertexCount) continue;
    const Vec3<float>& d = displacements.value.data[i];
    const Vec3<float>& at = points.data[k];
    const Vec3<float> p{at.x + w * d.x, at.y + w * d.y, at.z + w * d.z};
    buffer.writePosition(first, p);
    // A chain has at most one entry per vertex; a longer walk has met a loop.
    int vertex = first;
    // One point can have several vertices in the buffer, and all must move together or the skin
    // would split. With first 4, chain[4] = 9 and chain[9] = -1, vertices 4 and 9 are written and
    // the walk ends.
    for (int steps = 0; steps < vertexCount && vertex < chain.count; ++steps) {
      vertex = chain.data[vertex];
      if (vertex < 0 || vertex >= vertexCount) break;
      buffer.writePosition(vertex, p);
    }
  }
}

// The renderer draws the skin (render/skin_render.cpp).
void HAnimHumanoid::render(Matrix world, Vec3<float> scale) {
  layerOperation(g_layerOperations.renderHumanoid)(*this, world, scale);
}
