// The Stem node: its fields and handlers, the lookup of its coordinate indices, the synchronisation
// of its cells with a patch, and its two builds.

#include "model/stem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/debug_log.h"
#include "core/field_by_name.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem_layout.h"
#include "model/stem_painter.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"
#include "nodes/deformers.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_grid.h"
#include "nurbs/pole_maps.h"

Stem::Stem() {
  setFields(&cells, &add, &mirror, &store, &slide, &orientation, &staves, &xDistance, &height, &yDistance,
            &bands, &sync, &mould, &northPole, &southPole, &insideOut, &xCentred, &uWrap, &vWrap, &endSP,
            &beginSP, &coord, &color, &texCoord, &coordIndex, &rc, &source, &part, &setup, &textureMapper,
            &surface, &fuse);
}

Stem::~Stem() {
  if (mirrorStem && mirrorStem->mirrorStem == this) mirrorStem->mirrorStem = nullptr;
}

Stem* asStem(Node* node) {
  return dynamic_cast<Stem*>(node);
}

// ---------------------------------------------------------------------------
// Heights and distances

void Stem::rebuildHeights() {
  if (staves.value.count > 1) return;
  M_<float>& heights = height.value;
  heights.resize(0);
  if (yDistance.value.count == 0) return;
  float sum = 0;
  heights.append(sum);
  for (float distance : yDistance.value) heights.append(sum += distance);
}

void Stem::update() {
  if (height.value.count < yDistance.value.count) rebuildHeights();
  if (yDistance.value.count == 0 && bands.value.count != 0) sync.value = true;
  if (staves.value.count == 1) {
    M_<float>& distances = yDistance.value;
    const M_<float>& heights = height.value;
    distances.resize(std::max(heights.count - 1, 0));
    for (int i = 0; i + 1 < heights.count; ++i) distances.data[i] = heights.data[i + 1] - heights.data[i];
  }
}

void Stem::yDistanceChanged() {
  rebuildHeights();
}

namespace {

// The tesselate value of the model the selection edits; 4 when none.
int selectedModelTesselate() {
  Node* selected = selectedNodeIfAny();
  Quiltex* model = asModel(selected);
  if (!model)
    if (Art* part = asPart(selected)) model = part->model;
  return model ? model->tesselate.value : 4;
}

template <class T>
void fill(M_<T>& list, int count, T value) {
  list.resize(count);
  for (T& entry : list) entry = value;
}

// Counts taken from a float field: whole numbers, none below 0, none so large that the strip lists
// would pass the layout's vertex limit.
int cellCount(float value) {
  if (!(value >= 1)) return 0;
  return static_cast<int>(std::min(value, 1024.0f));
}

}  // namespace

void Stem::setCells(const Vec2<float>& value) {
  cells.value = value;
  const int nx = cellCount(value.x), ny = cellCount(value.y);
  const int strips = selectedModelTesselate();
  fill(bands.value, (2 * nx + 1) * ny, strips);
  fill(staves.value, (2 * ny + 1) * nx, strips);
  xDistance.value.resize(nx + 1);
  for (int i = 0; i <= nx; ++i)
    xDistance.value.data[i] = nx ? static_cast<float>(i) / static_cast<float>(nx) : 0;
  yDistance.value.resize(ny + 1);
  for (int i = 0; i <= ny; ++i)
    yDistance.value.data[i] = ny ? static_cast<float>(i) / static_cast<float>(ny) : 0;
}

// ---------------------------------------------------------------------------
// Mirror and poles

void Stem::setMirrorFlag(const bool& on) {
  mirror.value = on;
  Art* owner = nullptr;
  if (part.value.count > 0)
    owner = asPart(part.value[0u]);
  else if (source.value.count > 0)
    owner = asPart(source.value[0u]);
  if (owner && owner->model) owner->model->linkMirrorPartners();
}

namespace {

// The (u, v) list of a FuseSurface of the fuse list; none for nodes of other types.
FD<Vec2<float>, Multiple>* fusePoints(Node* node) {
  if (!node || node->typeId() != int(NodeTypeId::FuseSurface)) return nullptr;
  return typedField<Vec2<float>, Multiple>(node, "baseCoord");
}

}  // namespace

void Stem::setNorthPole(const bool& on) {
  for (Node* node : fuse.value) {
    FD<Vec2<float>, Multiple>* points = fusePoints(node);
    if (!points) continue;
    if (!southPole.value && on) {
      northPoleToFlat(points->value);
    } else if (northPole.value && !on) {
      flatToNorthPole(points->value);
    } else if (southPole.value && on) {
      flipUV(points->value);
      southPole.value = false;
    }
  }
  northPole.value = on;
}

void Stem::setSouthPole(const bool& on) {
  for (Node* node : fuse.value) {
    FD<Vec2<float>, Multiple>* points = fusePoints(node);
    if (!points) continue;
    if (!northPole.value && on) {
      southPoleToFlat(points->value);
    } else if (southPole.value && !on) {
      flatToSouthPole(points->value);
    } else if (northPole.value && on) {
      flipUV(points->value);
      northPole.value = false;
    }
  }
  southPole.value = on;
}

// ---------------------------------------------------------------------------
// Lookups

int Stem::resolveCoordIndex(int i) {
  const int entry = coordIndex.at(i);
  if (entry < 0) throw coordIndex.refusing(i);
  if (entry < coord.value.count) return entry;
  return rc.at(entry - coord.value.count);
}

bool Stem::usesPart(Art* tested, M_<Art*>& relatedParts) {
  return collectPartListIfUsesPart(tested, part.value, relatedParts);
}

void Stem::recordPatchUV(Quiltex* model, Art& target, const M_<Vec3<float>>& coords, int start,
                         NurbsPatch& patch) {
  if (!model) return;
  if (!model->bnspe.value) {
    target.meshedPatches.resize(coords.count);
    std::fill(target.meshedPatches.begin() + std::min(start, coords.count), target.meshedPatches.end(), &patch);
    return;
  }
  target.uvCoord.value.resize(coords.count);
  target.vertexPatches.resize(coords.count);
  for (int i = coords.count - 1; i >= start; --i) {
    target.uvCoord.value[unsigned(i)] = {coords[unsigned(i)].x, coords[unsigned(i)].y};
    target.vertexPatches[unsigned(i)] = &patch;
  }
}

// ---------------------------------------------------------------------------
// Cells from a patch

void Stem::syncCellsWithPatch(NurbsPatch& patch, Quiltex& model) {
  const int uCount = wholeCount(patch.dim.value.x), vCount = wholeCount(patch.dim.value.y);
  cells.set(Vec2<float>{static_cast<float>(uCount / 2), static_cast<float>(vCount / 2)});
  const int offU = staves.value.count - static_cast<int>(cells.value.x);
  const int offV = bands.value.count - static_cast<int>(cells.value.y);
  if (uCount > 2) {
    const int lastRow = (vCount - 1) * uCount;
    for (int g = 0; g + 2 < uCount; g += 2) {
      if (model.pointsShareCageVertex(patch, g, g + 1, g + 2)) staves.value[unsigned(g / 2)] = 0;
      if (model.pointsShareCageVertex(patch, lastRow + g, lastRow + g + 1, lastRow + g + 2))
        staves.value[unsigned(g / 2 + offU)] = 0;
    }
  }
  if (vCount > 2) {
    for (int h = 0; h + 2 < vCount; h += 2) {
      const int a = h * uCount, b = (h + 1) * uCount, c = (h + 2) * uCount;
      if (model.pointsShareCageVertex(patch, a, b, c)) bands.value[unsigned(h / 2)] = 0;
      const int last = uCount - 1;
      if (model.pointsShareCageVertex(patch, a + last, b + last, c + last))
        bands.value[unsigned(h / 2 + offV)] = 0;
    }
  }
}

void NurbsPatch::syncStemCells() {
  auto* owner = dynamic_cast<Quiltex*>(model);
  if (!owner) throw this;
  for (int i = stem.value.count - 1; i >= 0; --i) {
    Stem* entry = asStem(stem.value[unsigned(i)]);
    if (entry && entry->sync.value) entry->syncCellsWithPatch(*this, *owner);
  }
}

// ---------------------------------------------------------------------------
// The builds

// What the new points of a part are moulded onto.
struct Stem::Target {
  NurbsPatch* patch = nullptr;     // buildOnPatch: the patch that lists the Stem
  Generator* generator = nullptr;  // build: the shaping generator of surface, if any
};

namespace {

bool isIdentity(const Rotation& rotation) {
  return rotation.angle == 0;
}

// The exact quarter turn about x that lays a poly map's y onto -z.
bool isQuarterTurnDownX(const Rotation& rotation) {
  return rotation.x == 1 && rotation.y == 0 && rotation.z == 0 &&
         std::fabs(rotation.angle + 1.5707963267948966) <= 1e-6;
}

void orientNewPoints(M_<Vec3<float>>& points, int first, const Rotation& orientation) {
  if (isIdentity(orientation)) return;
  if (isQuarterTurnDownX(orientation)) {
    for (int i = first; i < points.count; ++i) points.data[i] = {points.data[i].x, 0, -points.data[i].y};
    return;
  }
  for (int i = first; i < points.count; ++i) points.data[i] = orientation.rotateVector(points.data[i]);
}

// A pole map applied to the points from first to the end.
template <class Map>
void mapNewPoints(M_<Vec3<float>>& points, int first, Map map) {
  M_<Vec3<float>> added;
  added.resize(points.count - first);
  for (int i = first; i < points.count; ++i) added.data[i - first] = points.data[i];
  map(added);
  for (int i = first; i < points.count; ++i) points.data[i] = added.data[i - first];
}

void addOwnUser(Art& part) {
  for (Art* user : part.userParts)
    if (user == &part) return;
  part.userParts.append(&part);
}

// The target parts of a Stem: entries of the part list that are Parts (an ImmediatePart keeps its
// mesh, and other nodes are no target).
Art* targetPart(Node* node) {
  Art* target = asPart(node);
  return target && target->typeId() == Part::classTypeId ? target : nullptr;
}

}  // namespace

// The mapper for the part: a TextureMapper of a textured part is fitted to it (autoSize3d) and
// projected onto the new triangles' texture coordinates; a painter (ColorSweep) of a coloured part
// paints the new triangles' corners, unless the grid build already painted its points.
void Stem::applyMapper(int d, Art& target, bool gridPainted) {
  if (d >= textureMapper.value.count) return;
  Node* node = textureMapper.value[unsigned(d)].get();
  if (auto* colours = dynamic_cast<ColorEffect*>(target.effectiveEffect)) {
    StemPainter* painter = asStemPainter(node);
    if (painter && !gridPainted)
      painter->paintMouldedTriangles(target.coord.value, target.triangles, colours->color.value,
                                     firstGeneratedTriangle);
    return;
  }
  auto* mapper = dynamic_cast<TextureMapper*>(node);
  auto* texture = dynamic_cast<TextureEffect*>(target.effectiveEffect);
  if (!mapper || !texture) return;
  if (mapper->autoSize3d.value) fitTextureMapperToPart(*mapper, target);
  mapper->projectFlat(target.triangles, firstGeneratedTriangle * 3, texture->texCoord.value);
}

// Source part d copied into the part and moved by slide; a Stem mirrored alone then has the part's
// effect add the mirror image of the copy.
void Stem::copyMirroredSource(int d, Art& target) {
  const int first = target.coord.value.count, firstTriangle = target.triangles.count;
  Effect* effect = target.effectiveEffect;
  const int firstEntry = effect ? effect->entryCount() : 0;
  copySourcePart(source.value[unsigned(d)].get(), target);
  offsetPointsXY(target.coord.value, first, slide.value.x, slide.value.y);
  if (effect && mirror.value && !mirrorStem)
    effect->mirrorStemOutput(target, first, firstEntry, firstTriangle);
}

void Stem::buildPart(int d, Art& target, const Target& on) {
  M_<Vec3<float>>& points = target.coord.value;
  if (!add.value && (bands.value.count != 0 || store.value)) {
    points.resize(0);
    target.forgetMeshedPatchesFrom(0);
    target.normal.value.resize(0);
    target.triangles.resize(0);
  }
  firstGeneratedVertex = points.count;
  firstGeneratedTriangle = target.triangles.count;
  const int first = firstGeneratedVertex;
  const bool copied = d < source.value.count;
  Quiltex* model = target.model;

  // The layout. A grid gives its new vertices entries parallel to them.
  bool gridPainted = false;
  bool gridLaid = false;
  if (!store.value && staves.value.count >= 2) {
    buildStemCellGrid(*this, d, target);
    gridLaid = true;
    if (on.patch) recordPatchUV(model, target, points, first, *on.patch);
  } else if (on.patch) {
    if (!store.value) {
      gridPainted = true;
      gridLaid = bands.value.count != 0 || (mirror.value && mirrorStem);
      if (bands.value.count != 0) {
        buildStemGrid(*this, d, target);
        recordPatchUV(model, target, points, first, *on.patch);
      } else if (mirror.value && mirrorStem) {
        buildStemGrid(*mirrorStem, d, target);
        recordPatchUV(model, target, points, first, *on.patch);
      } else {
        offsetPointsXY(points, first, slide.value.x, slide.value.y);
      }
    } else {
      if (copied) {
        copyMirroredSource(d, target);
      } else {
        buildStoredPolyMap(*this, target);
        recordPatchUV(model, target, points, first, *on.patch);
      }
      if (mould.value && northPole.value)
        mapNewPoints(points, first, [](M_<Vec3<float>>& p) { flatToNorthPole(p); });
      if (mould.value && southPole.value)
        mapNewPoints(points, first, [](M_<Vec3<float>>& p) { flatToSouthPole(p); });
    }
    applyMapper(d, target, gridPainted);
  } else if (copied) {
    copySourcePart(source.value[unsigned(d)].get(), target);
  } else {
    if (bands.value.count != 0) {
      buildStemGrid(*this, d, target);
    } else {
      auto* texture = dynamic_cast<TextureEffect*>(target.effectiveEffect);
      auto* mapper = d < textureMapper.value.count
                         ? dynamic_cast<TextureMapper*>(textureMapper.value[unsigned(d)].get())
                         : nullptr;
      if (texture && mapper) {
        M_<Vec2<float>>& entries = texture->texCoord.value;
        const int start = entries.count;
        entries.grow(points.count);
        target.firstEntry = start;
        target.entryEnd = entries.count;
        if (mapper->autoSize3d.value) fitTextureMapperToPart(*mapper, target);
        offsetPointsXY(points, first, slide.value.x, slide.value.y);
        for (S_Triangle& triangle : target.triangles)
          for (S_Corner& corner : triangle.corners) corner.effectIndex = corner.vertex + start;
        mapper->projectFlat(target.triangles, 0, entries);
      } else {
        offsetPointsXY(points, first, slide.value.x, slide.value.y);
      }
    }
  }

  orientNewPoints(points, first, orientation.value);
  // A ColorPatch colours a grid's new vertices by their (u, v) on it: its colours replace those the
  // grid gave them (a sweep's included).
  if (on.patch && gridLaid) on.patch->colourGeneratedVertices(target, points, first, target.firstEntry);

  // The shape.
  if (on.patch && mould.value) {
    if (model && model->surfaceNormals.value)
      on.patch->evaluateUVListWithNormals(points, target.normal.value, first);
    else
      on.patch->evaluateUVList(points, first);
  } else if (on.generator && mould.value) {
    on.generator->apply(points, first);
  } else if (!copied) {
    if (northPole.value)
      mapNewPoints(points, first, [](M_<Vec3<float>>& p) { northPoleToFlat(p); });
    else if (southPole.value)
      mapNewPoints(points, first, [](M_<Vec3<float>>& p) { southPoleToFlat(p); });
  }

  if (insideOut.value) target.flipTrianglesFrom(firstGeneratedTriangle);
  if (on.patch && model && model->buildNormals.value) target.updateNormalsFrom(first, firstGeneratedTriangle);
  addOwnUser(target);
}

namespace {

// The main branch builds when the first stave and every band have strips; an empty staves list
// throws it, and a negative count is a ModelError.
bool hasStrips(Stem& stem) {
  const int staves = stem.staves.at(0);
  if (staves < 0)
    throw ModelError{String("Stem ") + stem.name + ": a stave count of " + String(staves) + " is below zero"};
  bool strips = staves != 0;
  for (int n : stem.bands.value) {
    if (n < 0)
      throw ModelError{String("Stem ") + stem.name + ": a band count of " + String(n) + " is below zero"};
    if (n == 0) strips = false;
  }
  return strips;
}

// Whether a Stem of one stave has rows to lay: band counts that do not match its distances (or its
// lathe's segments) leave none, and the Stem builds nothing; a log line says so.
bool hasGridRows(Stem& stem) {
  if (stem.store.value || stem.staves.value.count >= 2 || stem.bands.value.count == 0) return true;
  M_<float> rows;
  stemRowHeights(stem, rows);
  if (rows.count > 0) return true;
  appendDebugLog(String("Stem ") + stem.name + ": its " + String(stem.bands.value.count) +
                 " band counts do not match its " + String(stem.yDistance.value.count) +
                 " segments; nothing is built");
  return false;
}

}  // namespace

void Stem::buildOnPatch(NurbsPatch& patch) {
  if ((store.value || staves.value.count < 2) && !hasStrips(*this)) return;
  if (!hasGridRows(*this)) return;
  Target on;
  on.patch = &patch;
  for (int d = 0; d < part.value.count; ++d) {
    Ptr<Node> held = part.value[unsigned(d)];
    if (Art* target = targetPart(held.get())) buildPart(d, *target, on);
  }
  applyFuses(patch);
}

void Stem::build() {
  if ((store.value || staves.value.count < 2) && !hasStrips(*this)) return;
  Target on;
  Node* shaping = surface.value;
  if (shaping && shaping->typeId() == SurfaceGenerator::classTypeId)
    on.generator = static_cast<SurfaceGenerator*>(shaping);
  if (ALathe* lathe = leadingLathe(*this)) lathe->recomputeCurve();
  if (!hasGridRows(*this)) return;
  for (int d = 0; d < part.value.count; ++d) {
    Ptr<Node> held = part.value[unsigned(d)];
    if (Art* target = targetPart(held.get())) buildPart(d, *target, on);
  }
}
