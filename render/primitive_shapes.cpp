// The four VRML primitives drawn and converted through the primitive tessellation: the effect comes
// from the shape's appearance (a texture's url, or the material's diffuse colour).

#include "model/import_effects.h"
#include "model/mono_color_effect.h"
#include "nodes/mesh.h"
#include "nodes/primitives.h"
#include "nodes/render_buffers.h"
#include "render/geometry_drawing.h"
#include "render/primitive_tessellation.h"
#include "render/renderer.h"

namespace {

// Segment counts of the drawn and converted primitives.
constexpr int kConeSegments = 16;
// With 12 slices and 6 stacks, a facet spans 360 / 12 = 30 degrees around and 180 / 6 = 30 degrees
// from pole to pole. tessellateSphere refuses fewer than 3 slices or 2 stacks.
constexpr int kSphereSlices = 12;
constexpr int kSphereStacks = 6;

// The tessellators take the effect by reference, so a shape whose appearance yields none gets a
// default MonoColorEffect instead of a null pointer.
Ptr<Effect> effectFor(Node* appearance) {
  Ptr<Effect> effect = effectFromAppearance(appearance);
  if (!effect) effect = new MonoColorEffect;
  return effect;
}

template <class Tessellate>
void convertPrimitive(Mesh& mesh, Node* appearance, Tessellate tessellate) {
  // A failed tessellation leaves its mesh as it was, so emptying the lists first makes a failed
  // conversion end with an empty mesh, not the previous geometry.
  clearRenderArrays(mesh);
  Ptr<Effect> effect = effectFor(appearance);
  tessellate(mesh, *effect);
}

// Tessellates into the render mesh when the node changed or the shape has no buffers, then draws.
template <class Tessellate>
void drawPrimitive(Geometry& node, const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh,
                   RenderBuffers*& slot, Node* appearance, Tessellate tessellate) {
  // The slot belongs to the shape and the flag to the node, so a second shape using an already
  // built node still tessellates once for its own empty slot.
  if (!node.built || !slot) {
    Ptr<Effect> effect = effectFor(appearance);
    tessellate(renderMesh, *effect);
    renderMesh.fillRenderBuffers(slot, appearance);
    // Setting built here instead would let another shape of the same node, whose slot is already
    // filled, skip its rebuild and go on drawing old buffers.
    g_rebuiltNodes.append(Ptr<Node>(&node));
  }
  drawMesh(renderMesh, appearance, slot, scale, world);
}

}  // namespace

void Sphere::convertToMesh(Mesh& mesh, Node* appearance, M_<int>&) {
  convertPrimitive(mesh, appearance, [&](Mesh& m, Effect& e) {
    tessellateSphere(radius.value, kSphereSlices, kSphereStacks, m, e);
  });
}

void Sphere::draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
                  Node* appearance) {
  drawPrimitive(*this, world, scale, renderMesh, slot, appearance, [&](Mesh& m, Effect& e) {
    tessellateSphere(radius.value, kSphereSlices, kSphereStacks, m, e);
  });
}

// A height of 2 puts the apex at y = 1 and the base at y = -1; the side then has 16 triangles, one
// per segment.
void Cone::convertToMesh(Mesh& mesh, Node* appearance, M_<int>&) {
  convertPrimitive(mesh, appearance, [&](Mesh& m, Effect& e) {
    tessellateCone(height.value, bottomRadius.value, side.value, bottom.value, kConeSegments, m, e);
  });
}

void Cone::draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
                Node* appearance) {
  drawPrimitive(*this, world, scale, renderMesh, slot, appearance, [&](Mesh& m, Effect& e) {
    tessellateCone(height.value, bottomRadius.value, side.value, bottom.value, kConeSegments, m, e);
  });
}

// No segment count is passed, since tessellateCylinder fixes its own at 12.
void Cylinder::convertToMesh(Mesh& mesh, Node* appearance, M_<int>&) {
  convertPrimitive(mesh, appearance, [&](Mesh& m, Effect& e) {
    tessellateCylinder(height.value, radius.value, side.value, top.value, bottom.value, m, e);
  });
}

void Cylinder::draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
                    Node* appearance) {
  drawPrimitive(*this, world, scale, renderMesh, slot, appearance, [&](Mesh& m, Effect& e) {
    tessellateCylinder(height.value, radius.value, side.value, top.value, bottom.value, m, e);
  });
}

// The size holds full edge lengths: 2, 4, 6 gives corners at x = ±1, y = ±2, z = ±3.
void Box::convertToMesh(Mesh& mesh, Node* appearance, M_<int>&) {
  convertPrimitive(mesh, appearance, [&](Mesh& m, Effect& e) { tessellateBox(e, size.value, m); });
}

void Box::draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
               Node* appearance) {
  drawPrimitive(*this, world, scale, renderMesh, slot, appearance,
                [&](Mesh& m, Effect& e) { tessellateBox(e, size.value, m); });
}
