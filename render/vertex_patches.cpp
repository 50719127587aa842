// Vertex positions written straight into a model's vertex buffer while vertices are dragged or
// morphed; the next mesh rebuild restores the positions of the parts' coordinates.

#include <cmath>
#include <cstring>

#include "core/editor_state.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/cp_morpher.h"
#include "nodes/render_buffers.h"
#include "render/model_drawing.h"
#include "render/model_mesh.h"

ModelDrawState g_modelDraw;
EDITOR_STATE(g_modelDraw)

namespace {

// A model vertex buffer locked for as long as the object lives; positions are the first three
// floats of every vertex in both model formats.
class LockedPositions {
 public:
  // Locks the buffer when its format has the stride the caller expects; otherwise locked() stays
  // false and the caller must not go on to read or write, since neither method tests for it.
  LockedPositions(RenderBuffers& buffers, int stride) : buffers_(buffers), stride_(stride) {
    if (stride > 0 && buffers.vertexBuffer && modelVertexStride(buffers.formatCode) == stride)
      bytes_ = static_cast<std::byte*>(buffers.vertexBuffer->lock());
  }
  ~LockedPositions() {
    if (bytes_) buffers_.vertexBuffer->unlock();
  }
  LockedPositions(const LockedPositions&) = delete;
  LockedPositions& operator=(const LockedPositions&) = delete;

  bool locked() const { return bytes_ != nullptr; }
  bool holds(int vertex) const { return vertex >= 0 && vertex < buffers_.vertexCount; }
  // Touches the first 12 bytes of the vertex, so whatever follows the position keeps its value.
  void write(int vertex, const Vec3<float>& p) {
    if (!holds(vertex)) return;
    const float xyz[3] = {p.x, p.y, p.z};
    std::memcpy(bytes_ + size_t(vertex) * size_t(stride_), xyz, sizeof xyz);
  }
  Vec3<float> read(int vertex) const {
    float xyz[3] = {0, 0, 0};
    if (holds(vertex)) std::memcpy(xyz, bytes_ + size_t(vertex) * size_t(stride_), sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
  }

 private:
  RenderBuffers& buffers_;
  int stride_;
  std::byte* bytes_ = nullptr;
};

// The split copies of the part, then the render buffer's own copies, take the positions of the
// vertices they copy.
void followSplitCopies(LockedPositions& buffer, const Art& part) {
  // Split copies lie right behind the part's own vertices: with renderFirstVertex 100, own 8 and
  // splitSources {5, 3}, vertex 108 takes the position of 105 and 109 that of 103.
  const int own = part.vertexCount();
  for (int j = part.splitSources.count - 1; j >= 0; --j) {
    int source = part.splitSources.data[j];
    if (source < 0 || source >= own) continue;
    buffer.write(part.renderFirstVertex + own + j, buffer.read(part.renderFirstVertex + source));
  }
  const RenderBuffers* buffers = part.model ? part.model->renderBuffers : nullptr;
  if (!buffers || part.flatIndex < 0 || size_t(part.flatIndex) >= buffers->partCopySources.size()) return;
  const std::vector<int>& copies = buffers->partCopySources[size_t(part.flatIndex)];
  const int limit = part.vertexLimit();
  // Done second, so a copy whose source is a split copy reads the position just written.
  for (size_t j = 0; j < copies.size(); ++j) {
    if (copies[j] < 0 || copies[j] >= limit) continue;
    buffer.write(part.renderFirstVertex + limit + int(j), buffer.read(part.renderFirstVertex + copies[j]));
  }
}

// The centre the buffer's positions are taken from: none while control points are animated.
Vec3<float> bufferOrigin(const Art& part) {
  return part.model && part.model->animCPActive ? Vec3<float>{0, 0, 0} : part.worldCentre;
}

// t is the whole way since the drag began, added to each start, so repeated calls do not add up.
// False means that the buffer was not locked or that some vertex lay out of range; in the second
// case the others have moved all the same.
bool patchDragged(RenderBuffers& buffers, int stride, const Vec3<float>& t) {
  LockedPositions buffer(buffers, stride);
  if (!buffer.locked()) return false;
  bool inside = true;
  for (int i = g_draggedVertices.count - 1; i >= 0; --i) {
    const DraggedVertex& dragged = g_draggedVertices.data[i];
    const Art* part = dragged.part;
    if (!part || dragged.vertex < 0 || dragged.vertex >= part->vertexCount()) {
      inside = false;
      continue;
    }
    Vec3<float> p = dragged.start + t;
    // A negative number turns into a huge unsigned one, so the single comparison below refuses
    // both ends of the range.
    unsigned pick = unsigned(part->firstVertex + dragged.vertex);
    if (pick < unsigned(g_modelPickVertices.count))
      g_modelPickVertices.data[pick] = p;
    else
      inside = false;
    // The pick vertices take the full position, the buffer one relative to the origin: start 2, t
    // 1 and origin 2 give 3 there and 1 here.
    buffer.write(part->renderFirstVertex + dragged.vertex, p - bufferOrigin(*part));
  }
  // Runs after all dragged vertices are written, since a copy reads its source back from the
  // buffer.
  for (int i = g_draggedVertices.count - 1; i >= 0; --i)
    if (g_draggedVertices.data[i].part) followSplitCopies(buffer, *g_draggedVertices.data[i].part);
  return inside;
}

bool patchMorph(RenderBuffers& buffers, int stride, const Art& part, const Vec3<float>& origin,
                const M_<Vec3<float>>& keys, int k, float f, const M_<int>& list, int n) {
  // keys holds n values for each key in turn, and both key k and key k + 1 are read: with n = 4
  // and k = 1 that is entries 4 to 11, so 12 are needed. The product is taken in 64 bits so that a
  // large n does not overflow it.
  if (n < 0 || k < 0 || n > list.count || int64_t(n) * (k + 2) > keys.count) return false;
  LockedPositions buffer(buffers, stride);
  if (!buffer.locked()) return false;
  const M_<Vec3<float>>& coords = part.coord.value;
  for (int i = 0; i < n; ++i) {
    const Vec3<float>& a = keys.data[n * k + i];
    const Vec3<float>& b = keys.data[n * (k + 1) + i];
    Vec3<float> offset{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
    int v = list.data[i];
    if (v < 0 || v >= coords.count) continue;
    // The key value is an offset from the part's own coordinate, not a position, so an offset of
    // zero is the rest shape.
    buffer.write(part.renderFirstVertex + v, coords.data[v] - origin + offset);
  }
  followSplitCopies(buffer, part);
  return true;
}

RenderBuffers* buffersOf(const Art& part) {
  return part.model ? part.model->renderBuffers : nullptr;
}

// The interval of the keys that holds the fraction and the place in it; false below the first key
// or with fewer than two keys.
bool keyInterval(const M_<float>& keys, float fraction, int& k, float& u) {
  const int n = keys.count;
  if (n < 2 || keys.data[0] > fraction) return false;
  k = 0;
  // Stops at n - 2 so that key k + 1 exists: with keys {0, 0.5, 1} a fraction of 1 gives k = 1 and
  // u = 1.
  for (int i = 0; i <= n - 2; ++i)
    if (keys.data[i] <= fraction) k = i;
  float span = keys.data[k + 1] - keys.data[k];
  // Two equal keys have no span to divide by; u = 1 takes the later one.
  u = span != 0 ? std::fabs((fraction - keys.data[k]) / span) : 1.0f;
  return true;
}

// The weight of the coordinate group that holds vertex t: 1 beyond all groups.
float weightOfVertex(Art& part, int t) {
  // Groups hold vertex counts, not indices: with {4, 3}, vertex 5 is past the first sum, 4, and
  // under the second, 7, so it takes the weight of group 1.
  int sum = 0;
  for (int g = 0; g < part.coordGroup.value.count; ++g) {
    sum += part.coordGroup.value.data[g];
    if (sum > t) return part.weight.value[unsigned(g)];
  }
  return 1;
}

// The frame a vertex of the part is dragged in: the inverse world matrix of its parent part, or the
// model's for a top-level part.
Matrix parentInverseFrame(Art& part) {
  if (part.parentPart) return part.parentPart->inverseWorldMatrix;
  return part.model->inverseModelMatrix;
}

}  // namespace

bool patchDraggedVertices32(RenderBuffers& buffers, const Vec3<float>& t) {
  return patchDragged(buffers, 32, t);
}

bool patchDraggedVertices36(RenderBuffers& buffers, const Vec3<float>& t) {
  return patchDragged(buffers, 36, t);
}

bool patchMorphVertices32(RenderBuffers& buffers, const Art& part, const Vec3<float>& origin,
                          const M_<Vec3<float>>& keys, int k, float f, const M_<int>& list, int n) {
  return patchMorph(buffers, 32, part, origin, keys, k, f, list, n);
}

bool patchMorphVertices36(RenderBuffers& buffers, const Art& part, const Vec3<float>& origin,
                          const M_<Vec3<float>>& keys, int k, float f, const M_<int>& list, int n) {
  return patchMorph(buffers, 36, part, origin, keys, k, f, list, n);
}

bool writeMorphWeight(Art& part, const M_<Vec3<float>>& displacement, float w) {
  RenderBuffers* buffers = buffersOf(part);
  // Without a buffer there is nothing to patch, which counts as success; too few displacements or
  // a failed lock give false.
  if (!buffers) return true;
  const int own = part.vertexCount();
  if (displacement.count < own) return false;
  LockedPositions buffer(*buffers, modelVertexStride(buffers->formatCode));
  if (!buffer.locked()) return false;
  const Vec3<float> origin = bufferOrigin(part);
  for (int i = own - 1; i >= 0; --i) {
    // Computed from the part's coordinates, so w = 0 brings back the rest shape and calls do not
    // add up.
    const Vec3<float>& p = part.coord.value.data[i];
    const Vec3<float>& d = displacement.data[i];
    buffer.write(part.renderFirstVertex + i,
                 Vec3<float>{p.x + w * d.x, p.y + w * d.y, p.z + w * d.z} - origin);
  }
  followSplitCopies(buffer, part);
  return true;
}

void applyCPMorpherToVertexBuffer(CPMorpher& morpher, Art& part) {
  int k = 0;
  float u = 0;
  if (!keyInterval(morpher.key.value, morpher.fraction, k, u)) return;
  RenderBuffers* buffers = buffersOf(part);
  if (!buffers) return;
  const int n = morpher.cpIndex.value.count;
  const M_<Vec3<float>>& keys = morpher.keyValue.value;
  const M_<int>& list = morpher.cpIndex.value;
  bool written = buffers->formatCode == int(kModelTextureFormat)
                     ? patchMorphVertices36(*buffers, part, bufferOrigin(part), keys, k, u, list, n)
                     : patchMorphVertices32(*buffers, part, bufferOrigin(part), keys, k, u, list, n);
  if (!written && part.model)
    reportModelDrawingProblem(*part.model, "a control-point morph has too few key values for its points");
}

// Takes a point in the view back into the selected part's coordinates; its distance from the first
// dragged vertex's start becomes the displacement, and all dragged vertices move by it. The result
// is 1 when each of them was in range.
int moveDraggedVertexInBuffer(float x, float y, float z) {
  Art* part = asPart(selectedNodeIfAny());
  if (!part || !part->model || !g_draggedVertices.count) return 0;
  Quiltex& model = *part->model;
  RenderBuffers* buffers = model.renderBuffers;
  Scene* scene = currentScene.get();
  if (!buffers || !scene || !modelVertexStride(buffers->formatCode)) return 0;
  Matrix identity;
  // Must come before parentInverseFrame, which reads the inverse matrices refreshed here.
  model.updateInverseWorldMatrices(identity);
  const DraggedVertex& first = g_draggedVertices.data[0];
  const float w = weightOfVertex(*part, first.vertex);
  Rotation partial = part->rotation.value;
  // The vertex turns by its group's share of the rotation, so just that share is undone: an angle
  // of 1.2 at weight 0.5 is undone as 0.6.
  partial.angle *= w;
  const Vec3<float>& s = part->scale.value;
  // Undoes the part's placement from the outside in: parent, translation, rotation, scale. With
  // centre 1, scale 2 and nothing else, 5 goes to 4, 2 and then 3.
  Matrix local =
      product(parentInverseFrame(*part), translationMatrix(-(part->translation.value + part->worldCentre)));
  local = product(local, rotationMatrix(partial.inverse()));
  local = product(local, scaleMatrix({1 / s.x, 1 / s.y, 1 / s.z}));
  local = product(local, translationMatrix(part->worldCentre));
  const Vec3<float>& zoom = scene->viewScale;
  Matrix viewToWorld = product(product(scaleMatrix({1 / zoom.x, 1 / zoom.y, 1 / zoom.z}),
                                       rotationMatrix(scene->viewOrientation.inverse())),
                               translationMatrix(-scene->viewCenter));
  Vec3<float> p;
  Matrix::transformPoint(p, product(viewToWorld, local), x, y, z);
  return patchDragged(*buffers, modelVertexStride(buffers->formatCode), p - first.start) ? 1 : 0;
}
