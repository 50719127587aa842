/*
 * Blends graded bands of colour over stored colours, measuring each point by its height or its
 * distance from the origin in the sweep frame. Three paths share bandAt, inBand and blend: doBuild
 * bakes into the effects of listed parts through bakePart, applyToPointColours colours generated
 * points, and paintMouldedTriangles colours triangle corners. The first blends an entry once at
 * most, the other two once per hit. The inverse matrix has to be current before doBuild or
 * applyToPointColours measures anything, so frame edits and update recompute it.
 */
#include "builds/color_sweep.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "builds/shape_build.h"
#include "core/editor_hooks.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/file_index_checks.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"

ColorSweep::ColorSweep() {
  setFields(&orientation, &location, &color, &distance, &opacity, &spherical, &mirror, &cylindrical,
            &straight, &part, &setup);
}

void ColorSweep::SweepMode::set(const bool&) {
  // The partner's value is written directly: its own set would ignore the false, turn the partner
  // on and switch this field off again.
  value = true;
  partner->value = false;
  repaintTopWindow();
}

void ColorSweep::updateMatrices() {
  sweepMatrix = product(rotationMatrix(orientation.value), translationMatrix(location.value));
  // The inverse undoes the two steps in reverse order, translation first. With no rotation and
  // location (0, 2, 0), the model point (0, 5, 0) measures 3 along y.
  inverseSweepMatrix =
      product(translationMatrix(-location.value), rotationMatrix(orientation.value.inverse()));
}

void ColorSweep::update() {
  updateMatrices();
  if (!spherical.value && !straight.value) straight.value = true;
}

void ColorSweep::paintUniformly(const Color3f& colour) {
  // Two equal stops make the gradient constant over its single band, which covers 0 to 1. Opacity
  // keeps its entries, and the direct writes to the mode flags cause no repaint.
  color.value = M_<Color3f>{colour, colour};
  straight.value = true;
  spherical.value = false;
  distance.value = M_<float>{1};
}

namespace {

// The band that a measured value falls in: its lower and upper bounds.
struct Band {
  float lower = 0;
  float upper = 0;
};

// Precondition: k is a valid index of distances, as data is read without a check here. Distances
// {2, 3, 1} with k = 1 give the band from 2 to 5.
Band bandAt(const M_<float>& distances, int k) {
  Band band;
  for (int i = 0; i < k; ++i) band.lower += distances.data[i];
  band.upper = band.lower + distances.data[k];
  return band;
}

// Both bounds count as inside, so neighbouring bands share their boundary value and a band of zero
// width still holds one value.
bool inBand(const Band& band, float x) {
  return band.lower <= x && x <= band.upper;
}

// Blends the band's colour at x over the stored colour. A band of zero width blends at its start.
void blend(Color3f& stored, const Band& band, float x, int k, const M_<Color3f>& colours,
           const M_<float>& opacities) {
  const float width = band.upper - band.lower;
  // For a band from 2 to 6 and x = 3, f is 0.25; opacities going from 1 to 0 then give a = 0.75,
  // so a quarter of the stored colour remains.
  const float f = width != 0 ? (x - band.lower) / width : 0;
  const float a0 = opacities[unsigned(k)], a1 = opacities[unsigned(k + 1)];
  const float a = a0 + f * (a1 - a0);
  const Color3f& c0 = colours[unsigned(k)];
  const Color3f& c1 = colours[unsigned(k + 1)];
  const Color3f c{c0.r + f * (c1.r - c0.r), c0.g + f * (c1.g - c0.g), c0.b + f * (c1.b - c0.b)};
  stored = {a * c.r + (1 - a) * stored.r, a * c.g + (1 - a) * stored.g, a * c.b + (1 - a) * stored.b};
}

// Per ColorEffect, one flag per colour: set once the bake has blended that colour. Parts that share
// an effect share its flags, so an entry that several parts' corners name is blended once.
using DoneFlags = std::unordered_map<const ColorEffect*, M_<bool>>;

// The flags are cleared only when the effect is first met, so a later part with the same effect
// sees what earlier parts painted. References to the map's elements stay valid when it grows.
M_<bool>& doneFlagsOf(const ColorEffect& effect, DoneFlags& done) {
  const auto [entry, added] = done.try_emplace(&effect);
  if (added) {
    entry->second.resize(effect.color.value.count);
    for (bool& flag : entry->second) flag = false;
  }
  return entry->second;
}

}  // namespace

void ColorSweep::checkColourPerBand() {
  // Every band needs a stop at each end: distances {2, 3} need three colours. Surplus colours are
  // accepted.
  if (color.value.count >= distance.value.count + 1) return;
  throw ModelError{nodeLabel(*this) + ": color holds " + String(color.value.count) + " colours, fewer than the " +
                   String(distance.value.count + 1) + " its distance list needs"};
}

void ColorSweep::refillShortOpacity() {
  // A short list is replaced as a whole, not padded: opacity {0.5} with three colours becomes {1,
  // 1, 1}.
  if (opacity.value.count >= color.value.count) return;
  opacity.value.resize(color.value.count);
  for (float& entry : opacity.value) entry = 1.0f;
}

float ColorSweep::measure(const Vec3<float>& point) const {
  const Vec3<float> local = mappedPoint(inverseSweepMatrix, point);
  if (spherical.value) return std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z);
  return local.y;
}

// ---------------------------------------------------------------------------
// The bake

void ColorSweep::bakePart(Art& target, ColorEffect& effect, M_<bool>& done) {
  // A spherical sweep paints only corners that the target itself owns; a straight one also paints
  // corners of its triangles whose vertices belong to another part.
  const bool onlyOwnCorners = spherical.value;
  if (!onlyOwnCorners && !straight.value) return;
  for (int k = 0; k < distance.value.count; ++k) {
    const Band band = bandAt(distance.value, k);
    for (int t = target.triangles.count - 1; t >= 0; --t) {
      for (int c = 2; c >= 0; --c) {
        const S_Corner& corner = target.triangles.data[t].corners[c];
        // The first hit takes the entry. With distances {2, 3}, a vertex at 2 lies in both bands
        // but is painted by the first alone; among corners sharing an entry within one band, the
        // last triangle's wins.
        if (done[unsigned(corner.effectIndex)]) continue;
        Art* owner = corner.owner;
        if (!owner || (onlyOwnCorners && owner != &target)) continue;
        // The world matrices hold the sweep frame as the model's parent matrix.
        const Vec3<float> vertex =
            mappedPoint(owner->worldMatrix, owner->coord.value[unsigned(corner.vertex)]);
        const float x = spherical.value
                            ? std::sqrt(vertex.x * vertex.x + vertex.y * vertex.y + vertex.z * vertex.z)
                            : vertex.y;
        if (!inBand(band, x)) continue;
        blend(effect.color.value[unsigned(corner.effectIndex)], band, x, k, color.value, opacity.value);
        done[unsigned(corner.effectIndex)] = true;
      }
    }
  }
}

void ColorSweep::doBuild() {
  if (part.value.count == 0 || color.value.count == 0) return;
  // The first listed part decides whether anything is baked and supplies the model. Unsuitable
  // entries further down the list are merely skipped.
  Art* first = asPart(part.value[0u]);
  auto* firstEffect = first ? dynamic_cast<ColorEffect*>(first->effectiveEffect) : nullptr;
  if (!firstEffect) return;
  Quiltex* model = first->model;
  if (!model) return;

  DoneFlags done;
  // The refill and the check together guarantee that stop k + 1 exists in both lists for every
  // band. They come before the matrices change, so a failed check leaves those as they were.
  refillShortOpacity();
  checkColourPerBand();
  model->forEachTopPart([&](Art& top) { top.updateWorldMatrix(inverseSweepMatrix); });
  try {
    for (int i = 0; i < part.value.count; ++i) {
      Art* target = asPart(part.value[unsigned(i)]);
      auto* effect = target ? dynamic_cast<ColorEffect*>(target->effectiveEffect) : nullptr;
      if (effect) bakePart(*target, *effect, doneFlagsOf(*effect, done));
    }
  } catch (...) {
    // The world matrices are shared model state, so the sweep frame has to be taken out of them on
    // failure as well as on success.
    model->updateWorldMatrices(Matrix{});
    throw;
  }
  model->updateWorldMatrices(Matrix{});
}

// ---------------------------------------------------------------------------
// Colouring generated points

void ColorSweep::applyToPointColours(Art& target, const M_<Vec3<float>>& points, int firstPoint,
                                     int firstColour) {
  if (color.value.count == 0) return;
  auto* effect = dynamic_cast<ColorEffect*>(target.effectiveEffect);
  if (!effect) return;
  refillShortOpacity();
  if (distance.value.count == 0) return;
  checkColourPerBand();
  M_<Color3f>& colours = effect->color.value;
  for (int k = 0; k < distance.value.count; ++k) {
    const Band band = bandAt(distance.value, k);
    for (int p = firstPoint; p < points.count; ++p) {
      const float x = measure(points.data[p]);
      // Points and colours advance together: with firstPoint 4 and firstColour 10, point 6 blends
      // into colour 12.
      if (inBand(band, x))
        blend(colours[unsigned(firstColour + p - firstPoint)], band, x, k, color.value, opacity.value);
    }
  }
}

// ---------------------------------------------------------------------------
// Painting moulded triangles

void ColorSweep::paintMouldedTriangles(const M_<Vec3<float>>& coord, M_<S_Triangle>& triangles,
                                       M_<Color3f>& colours, int firstTriangle) {
  if (color.value.count == 0) return;
  // Called only for its bounds check, so an empty distance list is reported even when neither mode
  // is on.
  distance.at(0);
  // Straight takes precedence here when both flags are set.
  const bool isSpherical = !straight.value && spherical.value;
  if (!straight.value && !isSpherical) return;
  const int firstCorner = 3 * std::max(firstTriangle, 0);
  for (int k = 0; k < distance.value.count; ++k) {
    // Both stops are checked before the band touches a colour, though earlier bands have already
    // been blended by then.
    color.at(k + 1);
    opacity.at(k + 1);
    const Band band = bandAt(distance.value, k);
    // Corners are numbered through the triangles, so i = 7 is corner 1 of triangle 2. The
    // descending order matters for shared entries: at full opacity the lowest-numbered corner in
    // the band has the last word.
    for (int i = triangles.count * 3 - 1; i >= firstCorner; --i) {
      const S_Corner& corner = triangles.data[i / 3].corners[i % 3];
      const Vec3<float>& vertex = coord[unsigned(corner.vertex)];
      float x = vertex.y;
      if (isSpherical) {
        if (!corner.owner) throw ModelError{nodeLabel(*this) + ": triangle " + String(i / 3) + " has a corner of no part"};
        const Vec3<float> world = mappedPoint(corner.owner->worldMatrix, vertex);
        x = std::sqrt(world.x * world.x + world.y * world.y + world.z * world.z);
      }
      if (inBand(band, x))
        blend(colours[unsigned(corner.effectIndex)], band, x, k, color.value, opacity.value);
    }
  }
}
