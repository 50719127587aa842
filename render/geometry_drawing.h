#pragma once

// Drawing of meshes and line sets from their device buffers, shared by the geometry nodes, the
// grid and the shapes.

#include "core/values.h"
#include "nodes/render_buffers.h"

class IndexedLineSet;
class Mesh;
class Node;

// Vertex formats of the buffers built here.
constexpr uint32_t kPlainMeshFormat = vertexPosition | vertexNormal;
constexpr uint32_t kColoredMeshFormat = vertexPosition | vertexNormal | vertexDiffuse;
constexpr uint32_t kTexturedMeshFormat = vertexPosition | vertexNormal | vertexTexture1;
constexpr uint32_t kLineFormat = vertexPosition;
constexpr uint32_t kColoredLineFormat = vertexPosition | vertexDiffuse;

// Sets light, transform, material, texture and stream and draws the mesh's triangles.
void drawMesh(Mesh& mesh, Node* appearance, RenderBuffers* slot, const Vec3<float>& scale, const Matrix& world);
// Rewrites the texture coordinates of a textured mesh's vertex buffer through the transform.
void applyTextureTransform(Node& textureTransform, Mesh& mesh, RenderBuffers* slot);
// Builds the line list of the line set into slot; false when nothing could be built.
void rebuildLineSetBuffer(IndexedLineSet& lineSet, RenderBuffers*& slot);
// Light 0 at the mean of the scale, so a scaled drawable keeps its brightness, and the world matrix.
void setLightAndWorld(const Vec3<float>& scale, const Matrix& world);
// Drops the device resources a node holds (textures, shape buffers), so the next draw rebuilds them.
void dropDeviceResources(Node* node);
// Turns the device fog on as the last drawn fog node asked, once per change (with
// switchOffDeviceFog, also called setFogState). Linear fog whose end does not pass its start ends
// just past it.
void applyPendingFog();
// Turns the device fog off and forgets the settings last applied.
void switchOffDeviceFog();
