// The frame the poly-mesh commands share: the in flag, the nearest vertex on the screen, the join
// of one corner's vertex onto another's, and the scratch copy of a Stem's poly map that edits of
// generated parts work on.

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/selection_state.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "edits/triangle_2d.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "modelling/poly_edit.h"
#include "modelling/scoped_join_edits.h"
#include "render/renderer.h"
#include "ui/scene_tree_panel.h"
#include "view/node_selection.h"

// Supplies what a vertex edit needs from start to finish: the rule for editing a part directly,
// the target vertex on the screen, the join itself and a detour for generated parts. A join takes
// its destination from findNearestScreenVertex and hands both corners to joinVertexPair. For a
// generated part the caller first fills a scratch part with loadScratchPart, joins there and
// stores the result back in the Stem. The scratch models are shared state, one per effect kind,
// created on first use and reused until releaseScratchParts. The in flag is raised only with
// autoIn on, animCP off and the flag still down.
void raiseModelInFlag(Quiltex& model) {
  if (!model.autoIn.value || model.in.value || model.animCP.value) return;
  model.in.value = true;
  setInFlagInBuildList(model.build.value, true);
}

// True for an ImmediatePart and for parts of a model with bnspe set. Other parts are generated, so
// their edits have to go into the Stem or source they come from.
bool editsPartDirectly(const Art& part) {
  return dynamic_cast<const ImmediatePart*>(&part) || (part.model && part.model->bnspe.value);
}

Art* selectedArt() {
  return asPart(selectedNodeIfAny());
}

// ---------------------------------------------------------------------------
// The nearest vertex on the screen

namespace {

// Projects the vertices of a model's parts onto the view plane: each part's world matrix times the
// camera, made once per part.
class ScreenProjector {
 public:
  ScreenProjector(Quiltex& model, bool perspective) : perspective_(perspective) {
    const Matrix camera = currentScene ? worldToViewMatrix(*currentScene) : Matrix{};
    for (Art* part : model.flatParts) {
      Matrix toView;
      Matrix::multiply(toView, part->worldMatrix, camera);
      // Matrices are stored in flatParts order and read back by flatIndex in project, so a part's
      // flatIndex must equal its place in that list.
      matrices_.push_back(toView);
    }
  }

  Vec2<float> project(const Art& part, int vertex) const {
    const Vec3<float>& p = part.coord.value[unsigned(vertex)];
    Vec3<float> q;
    Matrix::transformPoint(q, matrices_[size_t(part.flatIndex)], p.x, p.y, p.z);
    if (!perspective_) return {q.x, q.y};
    // Perspective divides by the distance from the eye: with g_eyeDistance 10, the view point (2,
    // 1, 5) has depth 5 and lands at (0.4, 0.2), while the same x and y at z = -10 land at (0.1,
    // 0.05).
    const float depth = g_eyeDistance - q.z;
    return {q.x / depth, q.y / depth};
  }

 private:
  bool perspective_;
  std::vector<Matrix> matrices_;
};

// The sign of the z of the normal (C - A) x (B - A) of the projected triangle: negative faces the
// viewer.
float squaredDistance(Vec2<float> a, Vec2<float> b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// For a = (0, 0), b = (1, 0), c = (0, 1) z is -1, so the triangle faces the viewer; swapping b and
// c gives +1. A triangle seen edge-on gives 0 and counts as facing away.
bool facesViewer(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  const float z = (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x);
  return z < 0;
}

// A vertex is known by part and index together, since the same index occurs in several parts.
bool isCorner(const S_Corner& corner, const Art* part, int vertex) {
  return corner.owner == part && corner.vertex == vertex;
}

// The corner of the three nearest to the point: corner 0, corner 2 when nearer, corner 1 when
// nearer than both.
int nearestCorner(const float d[3]) {
  // Distances 4, 1, 3 first choose corner 2 and then corner 1. The comparisons are strict, so on a
  // tie corner 0 beats the others and corner 2 beats corner 1.
  int corner = d[2] < d[0] ? 2 : 0;
  if (d[1] < std::min(d[0], d[2])) corner = 1;
  return corner;
}

// The vertex's part and the triangle's holder are returned separately, because a corner can refer
// to a vertex of another part.
ScreenVertex foundAt(Art& holder, int triangle, int corner) {
  const S_Corner& c = holder.triangles.data[triangle].corners[corner];
  return {c.owner, c.vertex, &holder, triangle, corner};
}

// Guards the projector, which indexes by flatIndex and by vertex without checks of its own. The
// unsigned comparison rejects negative vertex numbers together with those past the end.
bool cornerPartsPlaced(const S_Triangle& triangle, const Quiltex& model) {
  for (const S_Corner& corner : triangle.corners)
    if (!corner.owner || corner.owner->model != &model ||
        unsigned(corner.vertex) >= unsigned(corner.owner->vertexCount()))
      return false;
  return true;
}

}  // namespace

// There are two ways to a result. A viewer-facing triangle that covers the point, and does not use
// the vertex itself, decides at once; failing that, the closest shown corner of the viewer-facing
// triangles wins. Parts and triangles are walked from last to first and depth is not compared, so
// among covering triangles the later one is taken.
std::optional<ScreenVertex> findNearestScreenVertex(Art& art, int vertex, bool perspective) {
  if (vertex < 0 || vertex >= art.vertexCount() || !art.model) return std::nullopt;
  Quiltex& model = *art.model;
  const ScreenProjector projector(model, perspective);
  const Vec2<float> p = projector.project(art, vertex);
  // Distances are compared squared: the order is the same.
  float best = 10000000.0f * 10000000.0f;
  std::optional<ScreenVertex> found;
  for (int partIndex = model.flatParts.count - 1; partIndex >= 0; --partIndex) {
    Art& holder = *model.flatParts.data[partIndex];
    for (int t = holder.triangles.count - 1; t >= 0; --t) {
      const S_Triangle& triangle = holder.triangles.data[t];
      if (!cornerPartsPlaced(triangle, model)) continue;
      Vec2<float> corners[3];
      for (int k = 0; k < 3; ++k) corners[k] = projector.project(*triangle.corners[k].owner, triangle.corners[k].vertex);
      if (!facesViewer(corners[0], corners[1], corners[2])) continue;
      float d[3];
      bool usesVertex = false;
      for (int k = 0; k < 3; ++k) {
        d[k] = squaredDistance(corners[k], p);
        usesVertex |= isCorner(triangle.corners[k], &art, vertex);
      }
      // This returns even if a closer corner was already remembered in found. When the nearest
      // corner belongs to a hidden part, the triangle goes on to the plain distance comparison
      // below.
      if (!usesVertex && isPointInTriangle2D(corners[0], corners[1], corners[2], p)) {
        const int k = nearestCorner(d);
        if (triangle.corners[k].owner->show) return foundAt(holder, t, k);
      }
      for (int k = 0; k < 3; ++k) {
        const S_Corner& corner = triangle.corners[k];
        // At equal distance the corner found first stays. The vertex's own corners are excluded,
        // or it would find itself at distance 0.
        if (d[k] >= best || isCorner(corner, &art, vertex) || !corner.owner->show) continue;
        best = d[k];
        found = foundAt(holder, t, k);
      }
    }
  }
  return found;
}

// ---------------------------------------------------------------------------
// Joining one corner's vertex onto another's

namespace {

// The old triangle, corner and multi-selections are dropped before dstArt is selected, so nothing
// chosen before the join carries over to the new selection.
void restartSelectionAt(Quiltex& model, Art& dstArt) {
  model.selectedTriangle = 0;
  model.selectedCorner = 0;
  model.triangleArt.release();
  selectedTriangles.resize(0);
  selectedVertices.resize(0);
  // The destination's remembered vertex is the model's while it is selected.
  model.selectedVertex = 0;
  selectPartShowInPanel(&dstArt, sceneTreeWindow.get());
  repaintNodePanel();
}

}  // namespace

// The first two parts own the vertices; the next two hold the triangles whose corners name them,
// and may be different parts. With update false the caller must store the result and refresh the
// model itself, though the scene is already marked modified.
void joinVertexPair(Art& dstArt, Art& srcArt, Art& dstTriangleArt, Art& srcTriangleArt, int dstCorner,
                    int srcCorner, JoinFlags flags, bool update, int srcTriangle, int dstTriangle) {
  markModified();
  if (Art* selected = selectedArt(); selected && selected->model) raiseModelInFlag(*selected->model);
  S_Corner& source = srcTriangleArt.triangles[unsigned(srcTriangle)].corners[srcCorner];
  const S_Corner& destination = dstTriangleArt.triangles[unsigned(dstTriangle)].corners[dstCorner];
  // Both corners already use one vertex of one triangle, so there is nothing to join but the
  // effect entry, and the source corner takes the destination's.
  if (&dstTriangleArt == &srcTriangleArt && srcTriangle == dstTriangle && source.vertex == destination.vertex) {
    source.effectIndex = destination.effectIndex;
  } else {
    Ptr<JoinVertex> join = new JoinVertex();
    join->part.value = &dstArt;
    join->source.value = &srcArt;
    // A corner is passed as triangle * 3 + corner, so triangle 4, corner 2 is 14. That number
    // counts in the triangle holder's list and is rebased for the part that owns the vertex.
    join->srcCoord.value.append(srcArt.rebaseCornerIndex(srcTriangle * 3 + srcCorner, srcTriangleArt));
    join->dstCoord.value.append(dstArt.rebaseCornerIndex(dstTriangle * 3 + dstCorner, dstTriangleArt));
    join->srcColor.value = flags.srcColor;
    join->dstColor.value = flags.dstColor;
    join->move.value = flags.move;
    const ScopedJoinEdits joinsApply;
    join->doBuild();
  }
  if (!update || !srcArt.model) return;
  Quiltex& model = *srcArt.model;
  markModelChanged(model);
  flushModelChanges(model);
  model.meshDirty = true;
  // A move keeps the current selection; a join starts again on the destination part.
  if (!flags.move) restartSelectionAt(model, dstArt);
  repaintControlPanels();
}

// ---------------------------------------------------------------------------
// The scratch copy of a Stem's poly map

namespace {

struct ScratchModel {
  Ptr<Quiltex> model;
  Ptr<ImmediatePart> part;

  // EffectClass matters on the first call only: once a model exists it is returned whatever class
  // is asked for. This is why colour and texture have a ScratchModel each.
  template <class EffectClass>
  ScratchModel& made() {
    if (model) return *this;
    model = new Quiltex();
    part = new ImmediatePart();
    model->effect.set(Ptr<Node>(new EffectClass()));
    model->skeleton.value.append(part.get());
    model->rebuildParts();
    return *this;
  }
  void release() {
    part.release();
    model.release();
  }
};

// Also named scratchColorPart and scratchTexturePart.
struct ScratchModels {
  ScratchModel colour;
  ScratchModel texture;
};
ScratchModels g_scratchModels;
EDITOR_STATE(g_scratchModels)

ScratchModel& colourScratch() {
  return g_scratchModels.colour;
}

ScratchModel& textureScratch() {
  return g_scratchModels.texture;
}

void emptyEntries(Effect* effect) {
  if (!effect) return;
  effect->clearEntries();
  if (auto* texture = dynamic_cast<TextureEffect*>(effect)) texture->texCoord.value.resize(0);
}

}  // namespace

// The part is shared and still holds the previous edit's mesh, so load it before use. Any part
// without a ColorEffect gets the texture scratch.
Art& scratchPartFor(const Art& edited) {
  const bool coloured = dynamic_cast<ColorEffect*>(edited.effectiveEffect) != nullptr;
  return coloured ? *colourScratch().made<ColorEffect>().part : *textureScratch().made<TextureEffect>().part;
}

// Everything is emptied first so that the scratch holds this Stem alone. Without an effect it
// stays empty, and callers have to check triangle numbers before using it.
void loadScratchPart(Art& scratch, Stem& stem) {
  scratch.triangles.resize(0);
  scratch.emptyVertexLists();
  emptyEntries(scratch.effectiveEffect);
  if (scratch.effectiveEffect) scratch.effectiveEffect->appendFlatPolyMap(stem, scratch);
  // The copy keeps the Stem's own coordinates: the slide is applied when the Stem builds.
  for (Vec3<float>& p : scratch.coord.value) {
    p.x -= stem.slide.value.x;
    p.y -= stem.slide.value.y;
  }
  // The user lists are rebuilt because the triangles were replaced above.
  if (scratch.model) scratch.model->rebuildVertexUserLists();
}

// References obtained from scratchPartFor must not be used after this; the next call makes new
// models.
void releaseScratchParts() {
  colourScratch().release();
  textureScratch().release();
}

// ---------------------------------------------------------------------------
// Corners of generated triangles in their Stem's index list

StemCorner stemCoordIndexOfCorner(Stem& stem, int triangle, int corner) {
  // The position is the triangle's first entry in the index list: with firstGeneratedTriangle 100,
  // triangle 104 starts at 12, and its corner 2 is entry 14.
  StemCorner at{&stem, (triangle - stem.firstGeneratedTriangle) * 3, corner, -1};
  if (stem.mirror.value) {
    const int length = stem.coordIndex.value.count;
    // Positions past the list belong to the mirrored half and are folded back: with 30 indices, 36
    // becomes 6. Mirroring reverses the winding, so corners 1 and 2 change places and corner 0
    // stays.
    if (!stem.mirrorStem && at.position >= length) {
      at.position -= length;
      at.corner = (3 - at.corner) % 3;
    } else if (stem.mirrorStem && stem.mirrorStem->coordIndex.value.count > 0 && length == 0) {
      at.stem = stem.mirrorStem;
      at.corner = (3 - at.corner) % 3;
    }
  }
  const M_<int>& list = at.stem->coordIndex.value;
  const int entry = at.position + at.corner;
  // An entry outside the list leaves coordIndex at -1, which callers must test before using the
  // result.
  if (entry >= 0 && entry < list.count) at.coordIndex = list.data[entry];
  return at;
}
