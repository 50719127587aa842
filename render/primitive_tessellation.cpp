#include "model/change_path.h"
#include "render/primitive_tessellation.h"

#include <cmath>

#include "core/debug_log.h"
#include "edits/copy_part.h"
#include "edits/mesh_edits.h"
#include "edits/place.h"
#include "model/art.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/texture_mapper.h"
#include "nodes/deformers.h"
#include "nodes/mesh.h"
#include "nodes/render_buffers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The angle difference of a straight lathe segment.
constexpr float kStraight = -0.0001f;
constexpr int kCylinderStaves = 12;

// The throw-away model of one tessellation and the nodes its recipe makes; the build nodes are
// released first, then the model with its parts, generators and effect. The recipe's joins and
// transfers run whatever the edit mode says of joins.
class Workshop {
 public:
  explicit Workshop(Effect& effect) : model_(new Quiltex), joinEdits_(g_joinEdits) {
    g_joinEdits = true;
    model_->effect.set(Ptr<Node>(&effect));
  }
  ~Workshop() {
    g_joinEdits = joinEdits_;
    while (held_.count) held_.erase(held_.count - 1);
    held_.releaseStorage();
    model_.release();
  }
  Workshop(const Workshop&) = delete;
  Workshop& operator=(const Workshop&) = delete;

  Quiltex& model() { return *model_; }
  Effect& effect() { return *static_cast<Effect*>(model_->effect.value.get()); }

  Art& newPart() {
    Ptr<Node> part(new Part);
    model_->skeleton.append(part);
    model_->rebuildParts();
    return static_cast<Art&>(*part);
  }

  template <class T>
  T& make() {
    T* node = new T;
    held_.append(Ptr<Node>(node));
    return *node;
  }

  // A Stem that moulds the part over a lathe of one segment [angle, difference] of the length,
  // starting at baseRad, moved by the translation; staves around, one band.
  Stem& latheStem(Art& part, const Vec3<float>& translation, float angle, float difference, float length,
                  float baseRad, int staves, int bands) {
    auto& lathe = make<CCLathe>();
    lathe.curve.set(M_<float>{angle, difference});
    lathe.distance.set(M_<float>{length});
    lathe.baseRad.value = baseRad;
    auto& move = make<SurfaceTransform>();
    move.translation.set(translation);
    auto& surface = make<SurfaceGenerator>();
    surface.generator.append(Ptr<Node>(&lathe));
    surface.generator.append(Ptr<Node>(&move));
    auto& stem = make<Stem>();
    stem.sync.set(true);
    stem.surface.set(Ptr<Node>(&surface));
    stem.part.set(M_<Ptr<Node>>{Ptr<Node>(&part)});
    stem.staves.set(M_<int>{staves});
    stem.bands.set(M_<int>{bands});
    return stem;
  }

  void joinClose(Art& part) {
    auto& join = make<JoinCloseVertex>();
    join.part.set(M_<Ptr<Node>>{Ptr<Node>(&part)});
    join.doBuild();
  }

  // Moves every vertex and triangle of the source part into the destination.
  void transfer(Art& source, Art& destination) {
    auto& move = make<TransferVertex>();
    move.source.set(Ptr<Node>(&source));
    move.dest.set(Ptr<Node>(&destination));
    move.doBuild();
  }

 private:
  Ptr<Quiltex> model_;
  M_<Ptr<Node>> held_;
  bool joinEdits_;
};

bool finite(float value) {
  return std::isfinite(value);
}

bool allFinite(const M_<Vec3<float>>& points) {
  for (const Vec3<float>& p : points)
    if (!finite(p.x) || !finite(p.y) || !finite(p.z)) return false;
  return true;
}

// The vertices of the part that lie on the ring at height y (within a small tolerance), in order.
M_<int> ringAt(Art& part, float y, float tolerance) {
  M_<int> ring;
  const M_<Vec3<float>>& points = part.coord.value;
  for (int i = 0; i < points.count; ++i)
    if (std::fabs(points.data[i].y - y) <= tolerance) ring.append(i);
  return ring;
}

// Each rim vertex of the cap takes the position of the side's vertex nearest to it on the side's
// ring, so the cap and the side meet without a crack.
void snapRimToRing(Art& cap, Art& sideRing, float y, float tolerance) {
  M_<int> ring = ringAt(sideRing, y, tolerance);
  if (!ring.count) return;
  M_<Vec3<float>>& capPoints = cap.coord.value;
  const M_<Vec3<float>>& sidePoints = sideRing.coord.value;
  for (int i = 0; i < capPoints.count; ++i) {
    Vec3<float>& p = capPoints.data[i];
    if (std::fabs(p.y - y) > tolerance || (p.x * p.x + p.z * p.z) < tolerance * tolerance) continue;
    int best = ring.data[0];
    float bestDistance = 1e30f;
    for (int k : ring) {
      const Vec3<float>& q = sidePoints.data[k];
      float d = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
      if (d < bestDistance) bestDistance = d, best = k;
    }
    p = sidePoints.data[best];
  }
}

// The side has two rings: the base ring, which starts the profile exactly at the base, and the top
// ring, which the lathe's float arithmetic ends near the apex rather than on it.
bool offBase(const Vec3<float>& p, float baseY, float tolerance) {
  return std::fabs(p.y - baseY) > tolerance;
}

int topCorners(Art& part, const S_Triangle& triangle, float baseY, float tolerance) {
  int count = 0;
  for (const S_Corner& corner : triangle.corners)
    if (offBase(part.coord.at(corner.vertex), baseY, tolerance)) ++count;
  return count;
}

// A corner of the part's triangles that uses the vertex; -1 when none does.
int cornerOfVertex(Art& part, int vertex) {
  for (int k = 0; k < part.triangles.count * 3; ++k)
    if (part.triangles.data[k / 3].corners[k % 3].vertex == vertex) return k;
  return -1;
}

// The last column of the side's base ring into the first, which it lies on: the seam is closed.
void joinBaseSeam(Art& part, float baseY, float tolerance) {
  M_<int> ring = ringAt(part, baseY, tolerance);
  if (ring.count < 2) return;
  const int first = ring.data[0], last = ring.data[ring.count - 1];
  const Vec3<float> a = part.coord.at(first), b = part.coord.at(last);
  if (std::fabs(a.x - b.x) > tolerance || std::fabs(a.z - b.z) > tolerance) return;
  const int from = cornerOfVertex(part, last), onto = cornerOfVertex(part, first);
  if (from >= 0 && onto >= 0) JoinVertex::joinCorners(part, part, from, onto);
}

// The side's lathe ends at the axis, so each segment's second triangle has two corners on the top
// ring and no area: it is deleted, leaving one triangle per segment; the base seam is joined and
// every top vertex put exactly on the apex.
void reduceApexTriangles(Workshop& shop, Art& part, float apexY, float tolerance) {
  const float baseY = -apexY;
  M_<int> degenerate;
  for (int t = 0; t < part.triangles.count; ++t)
    if (topCorners(part, part.triangles.data[t], baseY, tolerance) >= 2) degenerate.append(t);
  if (degenerate.count) shop.make<DelPoly>().run(part, degenerate);
  joinBaseSeam(part, baseY, tolerance);
  M_<Vec3<float>>& points = part.coord.value;
  for (int i = points.count - 1; i >= 0; --i)
    if (offBase(points.data[i], baseY, tolerance)) points.data[i] = {0, apexY, 0};
}

// The effect's preparation of a Stem whose surface shows an image: the mapper spans the image once
// over the Stem's grid, around its width and along its whole length.
void prepareSurfaceStem(Workshop& shop, Stem& stem) {
  shop.effect().prepareStem(stem);
  for (const Ptr<Node>& node : stem.textureMapper.value)
    if (auto* mapper = dynamic_cast<TextureMapper*>(node.get())) mapper->autoSize3d.value = true;
}

// A disc of the radius at height y, from its centre out, facing up or down, moved into the side
// part; its rim takes the side's ring at that height when there is a side. A disc facing up is
// turned inside out and not prepared by the effect.
void addDisc(Workshop& shop, Art& sidePart, bool withSide, float y, float radius, int segments, bool facingUp,
             float tolerance) {
  Art& disc = shop.newPart();
  Stem& stem = shop.latheStem(disc, {0, y, 0}, float(kPi / 2), kStraight, radius, 0, segments, 1);
  stem.beginSP.set(true);
  if (facingUp)
    stem.insideOut.set(true);
  else
    shop.effect().prepareStem(stem);
  stem.build();
  shop.joinClose(disc);
  if (withSide) snapRimToRing(disc, sidePart, y, tolerance);
  shop.effect().mapDiscTexture(disc, radius, float(facingUp ? -kPi / 2 : kPi / 2));
  shop.transfer(disc, sidePart);
}

// Fills the mesh from the first part through its effect, then takes the lists over, unless a
// coordinate came out not finite.
void finishInto(Workshop& shop, Art& first, Mesh& mesh) {
  Ptr<Mesh> result(new Mesh);
  first.buildRenderArrays(*result);
  if (!allFinite(result->coord.value) || !allFinite(result->normal.value))
    throw ModelError{String("the primitive came out with coordinates that are not finite")};
  mesh.coord.value = result->coord.value;
  mesh.normal.value = result->normal.value;
  mesh.color.value = result->color.value;
  mesh.texCoord.value = result->texCoord.value;
  mesh.coordIndex.value = result->coordIndex.value;
  mesh.rc.value = result->rc.value;
  (void)shop;
}

// Runs the recipe; any failure is logged once and leaves the mesh as it was.
template <class Recipe>
void tessellate(const char* what, Effect& effect, Recipe recipe) {
  Ptr<Effect> keep(&effect);
  try {
    Workshop shop(effect);
    recipe(shop);
  } catch (const ModelError& error) {
    appendDebugLog(String("the ") + what + " could not be tessellated: " + error.message);
  } catch (...) {
    appendDebugLog(String("the ") + what + " could not be tessellated: an index of its recipe was out of range");
  }
}

void refuse(const char* reason) {
  throw ModelError{String(reason)};
}

}  // namespace

void tessellateSphere(float radius, int slices, int stacks, Mesh& mesh, Effect& effect) {
  tessellate("sphere", effect, [&](Workshop& shop) {
    if (!finite(radius) || !finite(float(kPi * radius))) refuse("its radius is not finite");
    if (slices < 3 || stacks < 2) refuse("it needs 3 slices and 2 stacks at least");
    Art& part = shop.newPart();
    Stem& stem =
        shop.latheStem(part, {0, -radius, 0}, float(-kPi / 2), float(kPi), float(kPi * radius), 0, slices, stacks);
    stem.beginSP.set(true);
    stem.endSP.set(true);
    stem.uWrap.set(true);
    prepareSurfaceStem(shop, stem);
    stem.build();
    finishInto(shop, part, mesh);
  });
}

void tessellateCone(float height, float bottomRadius, bool side, bool bottom, int segments, Mesh& mesh,
                    Effect& effect) {
  tessellate("cone", effect, [&](Workshop& shop) {
    if (!finite(height) || !finite(bottomRadius)) refuse("its height or radius is not finite");
    const double h = height, r = bottomRadius;
    const double slant = std::sqrt(h * h + r * r);
    if (!(slant > 0) || !std::isfinite(slant)) refuse("its side has no slant");
    if (segments < 3) refuse("it needs 3 segments at least");
    const float tolerance = float(slant) * 1e-4f + 1e-6f;
    Art& sidePart = shop.newPart();
    if (side) {
      // The same angle, taken by the better-conditioned function.
      const double theta = h > r ? std::asin(h / slant) : std::acos(r / slant);
      Stem& stem = shop.latheStem(sidePart, {0, -height / 2, 0}, float(kPi / 2 - theta), kStraight, float(slant),
                                  bottomRadius, segments, 1);
      stem.uWrap.set(false);
      prepareSurfaceStem(shop, stem);
      stem.build();
      reduceApexTriangles(shop, sidePart, height / 2, tolerance);
    }
    if (bottom) addDisc(shop, sidePart, side, -height / 2, bottomRadius, segments, false, tolerance);
    finishInto(shop, sidePart, mesh);
  });
}

void tessellateCylinder(float height, float radius, bool side, bool top, bool bottom, Mesh& mesh, Effect& effect) {
  tessellate("cylinder", effect, [&](Workshop& shop) {
    if (!finite(height) || !finite(radius)) refuse("its height or radius is not finite");
    const float tolerance = (std::fabs(height) + std::fabs(radius)) * 1e-4f + 1e-6f;
    Art& sidePart = shop.newPart();
    if (side) {
      Stem& stem = shop.latheStem(sidePart, {0, -height / 2, 0}, 0, kStraight, height, radius, kCylinderStaves, 1);
      prepareSurfaceStem(shop, stem);
      stem.build();
      shop.joinClose(sidePart);
    }
    if (top) addDisc(shop, sidePart, side, height / 2, radius, kCylinderStaves, true, tolerance);
    if (bottom) addDisc(shop, sidePart, side, -height / 2, radius, kCylinderStaves, false, tolerance);
    finishInto(shop, sidePart, mesh);
  });
}

void tessellateBox(Effect& effect, const Vec3<float>& size, Mesh& mesh) {
  tessellate("box", effect, [&](Workshop& shop) {
    if (!finite(size.x) || !finite(size.y) || !finite(size.z)) refuse("its size is not finite");
    Art& box = shop.newPart();
    Art& face = shop.newPart();
    shop.model().rebuildParts();
    markModelChanged(shop.model());
    flushModelChanges(shop.model());

    auto& stem = shop.make<Stem>();
    prepareSurfaceStem(shop, stem);
    stem.part.set(M_<Ptr<Node>>{Ptr<Node>(&face)});
    stem.staves.set(M_<int>{1});
    stem.bands.set(M_<int>{1});
    stem.xDistance.set(M_<float>{1.0f});
    stem.yDistance.set(M_<float>{1.0f});
    stem.uWrap.set(false);
    stem.build();

    auto& place = shop.make<Place>();
    place.part.set(M_<Ptr<Node>>{Ptr<Node>(&face)});
    place.translation.set(Vec3<float>{0, -0.5f, 0.5f});
    place.doBuild();

    auto& copy = shop.make<CopyPart>();
    copy.source.set(M_<Ptr<Node>>{Ptr<Node>(&face)});
    copy.dest.set(M_<Ptr<Node>>{Ptr<Node>(&box)});
    copy.doBuild();  // +z
    auto copyMirrored = [&](bool x, bool y, bool z) {
      copy.mirrorX.set(x);
      copy.mirrorY.set(y);
      copy.mirrorZ.set(z);
      copy.doBuild();
    };
    copy.add.set(true);
    copyMirrored(true, false, true);  // -z

    place.translation.set(Vec3<float>{0, 0, 0});
    place.rotation.set(Rotation{0, 1, 0, float(kPi / 2)});
    place.doBuild();
    copyMirrored(false, false, false);  // +x
    copyMirrored(true, false, true);    // -x

    place.rotation.set(Rotation{0, 1, 0, float(-kPi / 2)} * Rotation{1, 0, 0, float(-kPi / 2)});
    place.doBuild();
    copyMirrored(false, false, false);  // +y
    copyMirrored(false, true, true);    // -y

    place.part.set(M_<Ptr<Node>>{Ptr<Node>(&box)});
    place.scale.set(size);
    place.rotation.set(Rotation{0, 0, 1, 0});
    place.doBuild();
    finishInto(shop, box, mesh);
  });
}
