#include "view/colour_painting.h"

#include <cmath>
#include <vector>

#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/triangle.h"
#include "nodes/node_state.h"
#include "nodes/paint_tools.h"
#include "nodes/viewpoint.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "view/control_point_hover.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/scene_pick.h"
#include "view/texture_painting.h"
#include "view/triangle_pick.h"
#include "view/vertex_pick.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

namespace {

bool perspective() {
  return perspectiveView != 0;
}

Brush* sceneBrush() {
  return currentScene ? dynamic_cast<Brush*>(currentScene->brush.value.get()) : nullptr;
}

Fill* sceneFill() {
  return currentScene ? dynamic_cast<Fill*>(currentScene->fill.value.get()) : nullptr;
}

ColorEffect* colourEffectOf(Art& part) {
  return dynamic_cast<ColorEffect*>(part.effectiveEffect);
}

// The colour a stroke or fill lays down; none without a palette.
const Color3f* paletteColour() {
  return currentPalette ? &currentPalette->color.value : nullptr;
}

Color3f blend(const Color3f& from, const Color3f& to, float w) {
  return {(1 - w) * from.r + w * to.r, (1 - w) * from.g + w * to.g, (1 - w) * from.b + w * to.b};
}

// The mouse on the view plane, in the units the corners are projected into: in perspective the
// projection divides by the eye distance, so distances are taken back to the plane z = 0 to keep the
// brush the same size as in the orthographic view.
float projectedUnit() {
  return perspective() ? g_eyeDistance : 1;
}

// The corners where they are drawn: each group matrix of the pick buffer joined with the camera
// once, so a corner costs one product.
class CornerProjector {
 public:
  CornerProjector() : perspective_(perspective()) {
    toView.resize(pickMatrices.count);
    for (int i = 0; i < pickMatrices.count; ++i) Matrix::multiply(toView.data[i], pickMatrices.data[i], cachedCameraMatrix);
  }
  // False when the vertex is not in the pick buffer.
  bool project(const S_Corner& corner, Vec2<float>& p) const {
    Vec3<float> view;
    return corner.owner && projectVertex(*corner.owner, corner.vertex, view, p);
  }
  // The vertex in the view frame and on the view plane.
  bool projectVertex(const Art& owner, int vertex, Vec3<float>& view, Vec2<float>& p) const {
    if (vertex < 0 || vertex >= owner.coord.value.count) return false;
    const int at = owner.firstVertex + vertex;
    if (at >= g_modelPickVertices.count || at >= pickVertexMatrix.count) return false;
    const int m = pickVertexMatrix.data[at];
    if (m < 0 || m >= toView.count) return false;
    const Vec3<float>& v = g_modelPickVertices.data[at];
    const Vec3<float>& joint = owner.worldCentre;
    Matrix::transformPoint(view, toView.data[m], v.x - joint.x, v.y - joint.y, v.z - joint.z);
    p = perspective_ ? pickProjection(view, true) : Vec2<float>{view.x, view.y};
    return true;
  }

 private:
  bool perspective_;
  M_<Matrix> toView;
};

// With the back-face toggle on, only triangles facing the viewer are painted.
bool paintsTriangle(const S_Triangle& triangle, bool frontOnly) {
  if (!frontOnly) return true;
  Vec3<float> corner[3];
  for (int k = 0; k < 3; ++k) {
    const S_Corner& c = triangle.corners[k];
    if (!c.owner || c.owner->firstVertex + c.vertex >= g_modelPickVertices.count) return false;
    corner[k] = pickVertexViewPosition(*c.owner, c.vertex);
  }
  return triangleNormal(corner[0], corner[1], corner[2]).z < 0;
}

// The colour list a triangle's corners index: that of the corner part first in the model's flat list.
ColorEffect* colourSource(const S_Triangle& triangle) {
  try {
    return colourEffectOf(firstOwner(triangle));
  } catch (...) {
    return nullptr;  // a corner without a part: nothing to paint
  }
}

// The same over a walk of triangles, asking each first part for its colours once in a row of
// triangles that share it (most triangles of a part have the part itself first).
class ColourSources {
 public:
  ColorEffect* of(const S_Triangle& triangle) {
    Art* first = nullptr;
    for (const S_Corner& corner : triangle.corners) {
      if (!corner.owner) return nullptr;
      if (!first || corner.owner->flatIndex < first->flatIndex) first = corner.owner;
    }
    if (first != lastOwner) {
      lastOwner = first;
      lastSource = colourEffectOf(*first);
    }
    return lastSource;
  }

 private:
  const Art* lastOwner = nullptr;
  ColorEffect* lastSource = nullptr;
};

// The part's own vertices, each projected once (a vertex is a corner of about six triangles): its
// view-frame x and y, which tell a triangle's facing, and its distance from the mouse, negative for
// a vertex outside the part or the pick buffer.
class PartProjection {
 public:
  PartProjection(const Art& part, const CornerProjector& projector, const Vec2<float>& mouse, float unit)
      : part(part), vertices(size_t(part.coord.value.count)) {
    for (int v = 0; v < part.coord.value.count; ++v) {
      Vec3<float> view;
      Vec2<float> p;
      Projected& out = vertices[size_t(v)];
      if (!projector.projectVertex(part, v, view, p)) {
        out = {0, 0, -1};
        continue;
      }
      const float dx = p.x - mouse.x, dy = p.y - mouse.y;
      out = {view.x, view.y, std::sqrt(dx * dx + dy * dy) * unit};
    }
  }
  // False for a corner that is not the part's or not in the pick buffer.
  bool distanceOf(const S_Corner& corner, float& d) const {
    const Projected* v = own(corner);
    if (!v) return false;
    d = v->distance;
    return true;
  }
  // With the back-face toggle on, only triangles facing the viewer are painted: those whose normal
  // in the view frame points away from the eye. A triangle with corners of other parts is tested
  // through the pick buffer.
  bool paints(const S_Triangle& triangle, bool frontOnly) const {
    if (!frontOnly) return true;
    const Projected* a = own(triangle.corners[0]);
    const Projected* b = own(triangle.corners[1]);
    const Projected* c = own(triangle.corners[2]);
    if (!a || !b || !c) return paintsTriangle(triangle, frontOnly);
    // The z of (c - a) x (b - a): its sign is the normal's.
    return (c->x - a->x) * (b->y - a->y) - (c->y - a->y) * (b->x - a->x) < 0;
  }

 private:
  struct Projected {
    float x, y, distance;
  };
  const Projected* own(const S_Corner& corner) const {
    if (corner.owner != &part || corner.vertex < 0 || size_t(corner.vertex) >= vertices.size()) return nullptr;
    const Projected& v = vertices[size_t(corner.vertex)];
    return v.distance >= 0 ? &v : nullptr;
  }

  const Art& part;
  std::vector<Projected> vertices;
};

// Every shown corner of the part's paintable triangles, last triangle and third corner first, with
// its projected distance from the mouse (in view-plane units) and its colour list. Corners of the
// part itself take their vertex's distance; corners of other parts are projected one by one.
template <class Visit>
void forEachPaintableCorner(Art& part, Visit visit) {
  const Vec2<float> mouse = pickProjection(mouseViewPosition, perspective());
  const float unit = projectedUnit();
  const CornerProjector projector;
  const PartProjection own(part, projector, mouse, unit);
  ColourSources sources;
  const bool frontOnly = editModeBits() & kBackfaceSelectModeBit;
  for (int t = part.triangles.count - 1; t >= 0; --t) {
    const S_Triangle& triangle = part.triangles.data[t];
    if (!own.paints(triangle, frontOnly)) continue;
    ColorEffect* source = sources.of(triangle);
    if (!source) continue;
    for (int k = 2; k >= 0; --k) {
      const S_Corner& corner = triangle.corners[k];
      if (!corner.owner || !corner.owner->show) continue;
      float d;
      if (corner.owner == &part) {
        if (!own.distanceOf(corner, d)) continue;
      } else {
        Vec2<float> p;
        if (!projector.project(corner, p)) continue;
        const float dx = p.x - mouse.x, dy = p.y - mouse.y;
        d = std::sqrt(dx * dx + dy * dy) * unit;
      }
      visit(*source, corner.effectIndex, d);
    }
  }
}

}  // namespace

bool paintColourStroke(Art& part, Quiltex& model) {
  Brush* brush = sceneBrush();
  const Color3f* paint = paletteColour();
  if (!brush || !paint || !colourEffectOf(part) || !currentScene) return false;
  const float outer = currentScene->viewScale.x * brush->radius.value;
  const float inner = (1 - brush->fade.value) * outer;
  const float opacity = brush->opacity.value;
  bool reached = false, painted = false;
  forEachPaintableCorner(part, [&](ColorEffect& source, int c, float d) {
    if (d > outer) return;
    reached = true;
    if (c < 0 || c >= source.color.value.count || c >= brush->strokeColors.count ||
        c >= brush->strokeWeights.count)
      return;
    const float w = d <= inner ? opacity : opacity * (1 - (d - inner) / (outer - inner));
    if (!(brush->strokeWeights.data[c] < w)) return;
    source.color.value.data[c] = blend(brush->strokeColors.data[c], *paint, w);
    brush->strokeWeights.data[c] = w;
    painted = true;
  });
  model.meshDirty = true;
  if (painted) markModified();
  return reached;
}

bool smudgeColours(Art& part) {
  Brush* brush = sceneBrush();
  if (!brush || !currentPalette) return false;
  const float reach = (1 - brush->fade.value) * brush->radius.value;
  Color3f sum{0, 0, 0};
  int count = 0;
  forEachPaintableCorner(part, [&](ColorEffect&, int c, float d) {
    if (d > reach || c < 0 || c >= brush->strokeColors.count) return;
    const Color3f& colour = brush->strokeColors.data[c];
    sum = {sum.r + colour.r, sum.g + colour.g, sum.b + colour.b};
    ++count;
  });
  if (count == 0) return false;
  const float n = float(count);
  currentPalette->color.value = {sum.r / n, sum.g / n, sum.b / n};
  repaintControlPanels();
  return true;
}

namespace {

// The texture of the part the pick found under the mouse, when it is the one the selected part
// shows; none when the pick found another texture or nothing.
TextureEffect* pickedTextureOf(TextureEffect& selected) {
  pickCurrentScene();
  Art* hit = asPart(pickedNode);
  if (!hit || !pickedPart || pickedPart->effectiveEffect != &selected) return nullptr;
  return &selected;
}

void startTextureStroke(Brush& brush, TextureEffect& selected) {
  TextureEffect* effect = pickedTextureOf(selected);
  if (!effect || !copyTextureToBrush(*effect)) return;
  brush.strokeOnTexture = true;
  if (brush.smudge.value) smudgeTexture(*effect);
  const Color3f* paint = paletteColour();
  if (paint) paintTextureWithBrush(*effect, paint->r, paint->g, paint->b);
  pickedNode = &brush;
  editDragActive = true;
}

// A move of a texture stroke: the triangle under the mouse is found again, so the dab lands where
// the texture is drawn there.
void continueTextureStroke(Brush& brush) {
  auto* effect = pickedPart ? dynamic_cast<TextureEffect*>(pickedPart->effectiveEffect) : nullptr;
  const Color3f* paint = paletteColour();
  if (!effect || !paint) return;
  const bool hit = pickedTextureOf(*effect) != nullptr;
  pickedNode = &brush;  // the drag goes on with the brush whatever the pick found
  if (hit) paintTextureWithBrush(*effect, paint->r, paint->g, paint->b);
}

}  // namespace

void startBrushStroke() {
  shownAid = nullptr;
  Art* part = asPart(selectedNodeIfAny());
  Brush* brush = sceneBrush();
  Quiltex* model = hoveredModel();
  if (!part || !brush) return;
  brush->strokeOnTexture = false;
  if (auto* texture = dynamic_cast<TextureEffect*>(part->effectiveEffect)) return startTextureStroke(*brush, *texture);
  ColorEffect* effect = colourEffectOf(*part);
  if (!effect || !model) return;
  brush->strokeColors = effect->color.value;
  brush->strokeWeights.resize(0);
  brush->strokeWeights.resize(effect->color.value.count);
  for (float& w : brush->strokeWeights) w = 0;
  model->renumberParts();
  indexModelVerticesForPicking(*model);
  if (brush->smudge.value) smudgeColours(*part);
  if (!paintColourStroke(*part, *model)) return;
  pickedPart = part;
  pickedNode = brush;
  editDragActive = true;
}

void moveBrushOutlineToPointer() {
  const int mode = editModeBits();
  Brush* brush = sceneBrush();
  if (!(mode & kPaintModeBit) || !(mode & kBrushFollowModeBit) || !brush) return;
  updateMouseViewPosition();
  brush->showAid();
}

void continueBrushStroke() {
  Brush* brush = sceneBrush();
  if (brush && brush->strokeOnTexture) return continueTextureStroke(*brush);
  Quiltex* model = hoveredModel();
  if (!pickedPart || !model) return;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  paintColourStroke(*pickedPart, *model);
}

void fillColours(Quiltex& model) {
  Fill* fill = sceneFill();
  const Color3f* paint = paletteColour();
  ColorEffect* picked = pickedPart ? colourEffectOf(*pickedPart) : nullptr;
  if (!fill || !paint || !picked || pickedTriangle < 0 || pickedTriangle >= pickedPart->triangles.count ||
      pickedCorner < 0 || pickedCorner > 2)
    return;
  const float tolerance = fill->tolerance.value;
  const S_Triangle& seedTriangle = pickedPart->triangles.data[pickedTriangle];
  const int seedIndex = seedTriangle.corners[pickedCorner].effectIndex;
  if (seedIndex < 0 || seedIndex >= picked->color.value.count) return;
  const Color3f seed = picked->color.value.data[seedIndex];
  model.renumberParts();

  // The running vertex and triangle numbers of the parts, by flat index.
  const int parts = model.flatParts.count;
  M_<int> firstVertex, firstTriangle;
  firstVertex.resize(parts);
  firstTriangle.resize(parts);
  int vertices = 0, triangles = 0;
  for (int p = 0; p < parts; ++p) {
    Art& part = *model.flatParts.data[p];
    firstVertex.data[p] = vertices;
    firstTriangle.data[p] = triangles;
    vertices += part.coord.value.count;
    triangles += part.triangles.count;
  }
  auto vertexNumber = [&](const S_Corner& c) {
    const int p = c.owner ? c.owner->flatIndex : -1;
    if (p < 0 || p >= parts || model.flatParts.data[p] != c.owner || c.vertex < 0 ||
        c.vertex >= c.owner->coord.value.count)
      return -1;
    return firstVertex.data[p] + c.vertex;
  };
  auto colourOf = [&](const S_Triangle& t, int k, const Color3f*& colour) {
    ColorEffect* source = colourSource(t);
    const int c = t.corners[k].effectIndex;
    if (!source || c < 0 || c >= source->color.value.count) return false;
    colour = &source->color.value.data[c];
    return true;
  };

  M_<unsigned char> triangleFlag, vertexFlag;
  triangleFlag.resize(triangles);
  vertexFlag.resize(vertices);
  for (unsigned char& f : triangleFlag) f = 0;
  for (unsigned char& f : vertexFlag) f = 0;
  const int seedPart = pickedPart->flatIndex;
  if (seedPart < 0 || seedPart >= parts || model.flatParts.data[seedPart] != pickedPart) return;
  triangleFlag.data[firstTriangle.data[seedPart] + pickedTriangle] = 1;
  for (int k = 0; k < 3; ++k) {
    const Color3f* colour = nullptr;
    const int v = vertexNumber(seedTriangle.corners[k]);
    if (v >= 0 && colourOf(seedTriangle, k, colour) && *colour == seed) vertexFlag.data[v] = 1;
  }

  for (bool grew = true; grew;) {
    grew = false;
    for (int p = 0; p < parts; ++p) {
      Art& part = *model.flatParts.data[p];
      for (int t = part.triangles.count - 1; t >= 0; --t) {
        unsigned char& flag = triangleFlag.data[firstTriangle.data[p] + t];
        if (flag) continue;
        const S_Triangle& triangle = part.triangles.data[t];
        bool joins = false;
        for (int k = 0; k < 3 && !joins; ++k) {
          const Color3f* colour = nullptr;
          const int v = vertexNumber(triangle.corners[k]);
          joins = v >= 0 && vertexFlag.data[v] && colourOf(triangle, k, colour) &&
                  isColourWithin(*colour, seed, tolerance);
        }
        if (!joins) continue;
        flag = 1;
        grew = true;
        for (int k = 0; k < 3; ++k) {
          const Color3f* colour = nullptr;
          const int v = vertexNumber(triangle.corners[k]);
          if (v >= 0 && colourOf(triangle, k, colour) && isColourWithin(*colour, seed, tolerance))
            vertexFlag.data[v] = 1;
        }
      }
    }
  }

  bool filled = false;
  for (int p = 0; p < parts; ++p) {
    Art& part = *model.flatParts.data[p];
    for (int t = 0; t < part.triangles.count; ++t) {
      if (!triangleFlag.data[firstTriangle.data[p] + t]) continue;
      const S_Triangle& triangle = part.triangles.data[t];
      ColorEffect* source = colourSource(triangle);
      for (int k = 0; k < 3 && source; ++k) {
        const int c = triangle.corners[k].effectIndex;
        if (c < 0 || c >= source->color.value.count) continue;
        Color3f& colour = source->color.value.data[c];
        if (!isColourWithin(colour, seed, tolerance) || colour == *paint) continue;
        colour = *paint;
        filled = true;
      }
    }
  }
  model.meshDirty = true;
  if (filled) markModified();
}

Color3f interpolatedTriangleColor(const S_Triangle& triangle, const M_<Color3f>& colours, float x, float y) {
  const Color3f white{1, 1, 1};
  const CornerProjector projector;
  Vec2<float> p[3];
  Color3f c[3];
  for (int k = 0; k < 3; ++k) {
    const S_Corner& corner = triangle.corners[k];
    const int i = corner.effectIndex;
    if (!projector.project(corner, p[k]) || i < 0 || i >= colours.count) return white;
    c[k] = colours.data[i];
  }
  const Vec2<float> at = pickProjection({x, y, mouseViewPosition.z}, perspective());
  // Where edge a-b crosses the height, and its colour there.
  struct Crossing {
    float x;
    Color3f colour;
  };
  auto cross = [&](int a, int b) {
    const float t = (at.y - p[a].y) / (p[b].y - p[a].y);
    return Crossing{p[a].x + t * (p[b].x - p[a].x), blend(c[a], c[b], t)};
  };
  int up = -1, down = -1;
  for (int k = 0; k < 3 && up < 0; ++k)
    if (p[k].y <= at.y && at.y < p[(k + 1) % 3].y) up = k;
  for (int n = 1; n <= 3 && up >= 0 && down < 0; ++n) {
    const int k = (up + n) % 3;
    if (p[(k + 1) % 3].y <= at.y && at.y < p[k].y) down = k;
  }
  if (up < 0 || down < 0) return white;
  const Crossing a = cross(up, (up + 1) % 3), b = cross(down, (down + 1) % 3);
  const float s = a.x == b.x ? 0 : std::fmin(1.0f, std::fmax(0.0f, (at.x - a.x) / (b.x - a.x)));
  return blend(a.colour, b.colour, s);
}

bool pressPaintTool(int mode) {
  const bool fill = mode & kFillToolModeBit, pick = mode & kColorPickerToolModeBit;
  if (!fill && !pick) return false;
  Art* part = asPart(pickedNode);
  if (!part || !pickedModel) return true;
  auto* texture = pickedPart ? dynamic_cast<TextureEffect*>(pickedPart->effectiveEffect) : nullptr;
  if (fill) {
    if (colourEffectOf(*part))
      fillColours(*pickedModel);
    else if (texture && currentPalette)
      floodFillTextureAtMouse(*texture, texelOf(currentPalette->color.value));
    return true;
  }
  editDragActive = true;
  shownAid = nullptr;
  if (texture) {
    uint32_t texel = 0;
    if (currentPalette && textureColorUnderMouse(*texture, texel)) {
      currentPalette->color.value = colourOfTexel(texel);
      repaintControlPanels();
    }
    return true;
  }
  pickedModel->renumberParts();
  indexModelVerticesForPicking(*pickedModel);  // the corners where they are drawn
  Art* holder = pickedPart ? pickedPart : part;
  if (!currentPalette || pickedTriangle < 0 || pickedTriangle >= holder->triangles.count) return true;
  const S_Triangle& triangle = holder->triangles.data[pickedTriangle];
  if (ColorEffect* source = colourSource(triangle)) {
    currentPalette->color.value =
        interpolatedTriangleColor(triangle, source->color.value, mouseViewPosition.x, mouseViewPosition.y);
    repaintControlPanels();
  }
  return true;
}
