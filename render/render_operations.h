#pragma once

// Fills the entries of the layer operations table (core/layer_operations.h) that the renderer
// carries out for the classes under it: the nodes' render and the geometries' draw, the grid's line
// buffer and a Morpher's weight.

#include "core/values.h"

class Background;
class Grid;
class HAnimHumanoid;
class IndexedFaceSet;
class IndexedLineSet;
class IndexedTriangleSet;
class Mesh;
class ModelMorpher;
class Morpher;
class Node;
class Polyline2D;
class Quiltex;
class Scene;
class Shape;
struct RenderBuffers;

void installRenderOperations();

// The members' bodies, each named after its member.
void renderScene(Scene& scene, Matrix world, Vec3<float> scale);      // Scene::render
void renderModel(Quiltex& model, Matrix world, Vec3<float> scaleIn);  // Quiltex::render
void renderModelMorpher(ModelMorpher& morpher, Matrix world, Vec3<float> scale);
void renderShape(Shape& shape, Matrix world, Vec3<float> scale);
void renderMesh(Mesh& mesh, Matrix world, Vec3<float> scale);
void renderHumanoid(HAnimHumanoid& humanoid, Matrix world, Vec3<float> scaleIn);
void renderBackground(Background& background);
void drawIndexedFaceSet(IndexedFaceSet& faces, const Matrix& world, const Vec3<float>& scale,
                        Mesh& renderMesh, RenderBuffers*& slot, Node* appearance);  // IndexedFaceSet::draw
void drawIndexedTriangleSet(IndexedTriangleSet& triangles, const Matrix& world, const Vec3<float>& scale,
                            Mesh& renderMesh, RenderBuffers*& slot, Node* appearance);
void drawIndexedLineSet(IndexedLineSet& lines, const Matrix& world, const Vec3<float>& scale,
                        RenderBuffers*& slot, Node* appearance);
void drawPolyline2D(Polyline2D& polyline, const Matrix& world, const Vec3<float>& scale, RenderBuffers*& slot,
                    Node* appearance);
void rebuildGridLines(Grid& grid);          // Grid::rebuildLines
void applyMorpherWeight(Morpher& morpher);  // Morpher::applyWeight
