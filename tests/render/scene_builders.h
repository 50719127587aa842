// Small scenes for the renderer tests: shapes with face sets, materials and transforms.
#pragma once

#include <initializer_list>

#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"

// Wraps a new object in a Ptr at once, so the builders hand nodes on without deleting them.
template <class T>
Ptr<T> made() {
  return Ptr<T>(new T);
}

inline Ptr<Coordinate> coordinates(std::initializer_list<Vec3<float>> points) {
  auto coord = made<Coordinate>();
  for (const auto& p : points) coord->point.value.append(p);
  return coord;
}

// A square face from (x0, y0) to (x1, y1) at depth z, counter-clockwise seen from +z.
inline Ptr<IndexedFaceSet> square(float x0, float y0, float x1, float y1, float z = 0) {
  auto faces = made<IndexedFaceSet>();
  faces->coord.value = coordinates({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}).get();
  // The -1 ends the face. Its four corners are drawn as two triangles, which tests look for as
  // "drawIndexed 4 2".
  for (int i : {0, 1, 2, 3, -1}) faces->coordIndex.value.append(i);
  return faces;
}

inline Ptr<Material> material(Color3f diffuse, float transparency = 0) {
  auto m = made<Material>();
  m->diffuseColor.value = diffuse;
  m->transparency.value = transparency;
  return m;
}

// Takes a Ptr<Node> and not a Material, so the compiler does not check what kind of node lands in
// the material field.
inline Ptr<Appearance> appearanceWith(Ptr<Node> look) {
  auto appearance = made<Appearance>();
  appearance->material.value = look;
  return appearance;
}

inline Ptr<Shape> shape(Ptr<Node> geometry, Ptr<Node> appearance) {
  auto s = made<Shape>();
  s->geometry.value = geometry;
  s->appearance.value = appearance;
  return s;
}

// Transparency comes before z, so a test that only wants another depth must still pass a
// transparency.
inline Ptr<Shape> coloredSquare(Color3f color, float x0, float y0, float x1, float y1, float transparency = 0,
                                float z = 0) {
  return shape(square(x0, y0, x1, y1, z), appearanceWith(material(color, transparency)));
}

inline Ptr<Transform> translated(Vec3<float> by, std::initializer_list<Ptr<Node>> children) {
  auto t = made<Transform>();
  t->translation.value = by;
  for (const auto& child : children) t->children.value.append(child);
  return t;
}

// A fresh current scene with the given background and children.
inline Scene& openScene(Color3f background, std::initializer_list<Ptr<Node>> children) {
  // Replaces the global scene, which stays set after the test unless the test or its fixture
  // empties currentScene. The returned reference is good only while that scene is alive, so it
  // should not be used after the next openScene.
  currentScene = made<Scene>();
  currentScene->backgroundColor.value = background;
  // Children keep the order of the list, so a fog node given first comes before the shapes.
  for (const auto& child : children) currentScene->children.value.append(child);
  return *currentScene;
}
