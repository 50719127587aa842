// The entries of triangle corners: exporting a part's corners as a face set's colour or texture
// coordinate indices, joining equal entries per vertex, giving copied corners entries of their own,
// appending another effect's entries and gathering the parts' stored values into the entry list.
//
// The colour effects keep their entries in color, the texture effect in texCoord; each operation is
// written once over the entry field and every class hands it its own.

#include <cstdint>
#include <unordered_map>

#include "model/art.h"
#include "model/color_effect.h"
#include "model/effect.h"
#include "model/mono_color_effect.h"
#include "model/texture_effect.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"

namespace {

template <class T>
void writeCornerEntries(FD<T, Multiple>& entries, const M_<S_Triangle>& triangles, M_<T>& values,
                        M_<int>& indices) {
  // Each entry's place in the new node, by entry index: its first use.
  std::unordered_map<int, int> placeOf;
  for (const S_Triangle& triangle : triangles) {
    for (const S_Corner& corner : triangle.corners) {
      const int e = corner.effectIndex;
      auto found = placeOf.find(e);
      if (found != placeOf.end()) {
        indices.append(found->second);
        continue;
      }
      const T& value = entries.at(e);
      placeOf.emplace(e, values.count);
      indices.append(values.count);
      values.append(value);
    }
    indices.append(-1);
  }
}

void writeColourEntries(FD<Color3f, Multiple>& entries, IndexedFaceSet& faces,
                        const M_<S_Triangle>& triangles) {
  Ptr<Color> node = new Color();
  faces.color.set(Ptr<Node>(node.get()));
  writeCornerEntries(entries, triangles, node->color.value, faces.colorIndex.value);
}

uint64_t vertexKey(uint32_t part, uint32_t vertex) {
  return (uint64_t(part) << 32) | vertex;
}

bool sameValue(const Color3f& a, const Color3f& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool sameValue(const Vec2<float>& a, const Vec2<float>& b) {
  return a.x == b.x && a.y == b.y;
}

// One pass over the corners in list and corner order: the first corner of each listed part's vertex
// is its reference; later corners of that vertex with an equal value take the reference's entry.
template <class T>
void joinEqualEntries(FD<T, Multiple>& entries, M_<Art*>& parts) {
  std::unordered_map<const Art*, uint32_t> listed;
  for (int i = 0; i < parts.count; ++i) listed.try_emplace(parts.data[i], uint32_t(i));
  std::unordered_map<uint64_t, int> reference;
  for (Art* part : parts)
    for (S_Triangle& triangle : part->triangles)
      for (S_Corner& corner : triangle.corners) {
        auto owner = listed.find(corner.owner);
        if (owner == listed.end() || corner.vertex < 0 || corner.vertex >= corner.owner->vertexCount())
          continue;
        const T& value = entries.at(corner.effectIndex);
        auto [slot, first] =
            reference.try_emplace(vertexKey(owner->second, uint32_t(corner.vertex)), corner.effectIndex);
        if (!first && sameValue(entries.at(slot->second), value)) corner.effectIndex = slot->second;
      }
}

void resetRemap(M_<int>& remap, M_<int>& touched) {
  for (int e : touched) remap.data[e] = -1;
  touched.resize(0);
}

// The copy of entry e for the corner copies in progress: made at the end of the list the first time.
// An e outside the index map fails with the map, every slot set so far unset again.
template <class T>
int copiedEntry(Effect& effect, M_<T>& entries, M_<int>& touched, int e) {
  M_<int>& remap = effect.entryRemap;
  if (unsigned(e) >= unsigned(remap.count)) {
    resetRemap(remap, touched);
    throw &remap;
  }
  int& copy = remap.data[e];
  if (copy != -1) return copy;
  copy = entries.count;
  entries.append(entries[unsigned(e)]);
  touched.append(e);
  return copy;
}

template <class T>
void copyEntriesOfCorners(Effect& effect, M_<T>& entries, const M_<S_Triangle>& from, M_<S_Triangle>& to) {
  if (to.count < from.count) throw &to;
  M_<int>& touched = effect.workList;
  touched.resize(0);
  for (int k = from.count * 3 - 1; k >= 0; --k) {
    const int e = from[unsigned(k / 3)].corners[k % 3].effectIndex;
    to[unsigned(k / 3)].corners[k % 3].effectIndex = copiedEntry(effect, entries, touched, e);
  }
  resetRemap(effect.entryRemap, touched);
}

template <class T>
void appendEntriesOfCorners(Effect& effect, M_<T>& entries, bool samePart, const M_<S_Triangle>& from,
                            M_<S_Triangle>& to, int firstCorner) {
  const M_<S_Triangle>& originals = samePart ? to : from;
  const int corners = samePart ? firstCorner : originals.count * 3;
  if (firstCorner < 0 || int64_t(to.count) * 3 < int64_t(firstCorner) + corners) throw &to;
  M_<int>& touched = effect.workList;
  touched.resize(0);
  for (int k = 0; k < corners; ++k) {
    const int e = originals[unsigned(k / 3)].corners[k % 3].effectIndex;
    const int o = firstCorner + k;
    to[unsigned(o / 3)].corners[o % 3].effectIndex = copiedEntry(effect, entries, touched, e);
  }
  resetRemap(effect.entryRemap, touched);
}

// The parts' stored per-vertex values, part by part, each part's slice noted.
template <class T>
int gatherStoredValues(M_<T>& entries, M_<Art*>& parts, M_<T> Art::*perVertex, const T& fill) {
  entries.resize(0);
  for (Art* part : parts) {
    const M_<T>& values = part->*perVertex;
    const int n = part->vertexCount();
    part->firstEntry = entries.count;
    for (int i = 0; i < n; ++i) entries.append(i < values.count ? values.data[i] : fill);
    part->entryEnd = entries.count;
  }
  return parts.count;
}

[[noreturn]] void throwOtherKind(const Effect& receiving, const Effect& other) {
  throw ModelError{String("the entries of effect ") + other.name +
                   " are of another kind than those of effect " + receiving.name};
}

template <class Kind, class T>
void appendEntriesOfKind(Kind& receiving, FD<T, Multiple> Kind::*list, Effect& other) {
  auto* same = dynamic_cast<Kind*>(&other);
  if (!same) throwOtherKind(receiving, other);
  (receiving.*list).value.appendArray((same->*list).value);
}

}  // namespace

// ---------------------------------------------------------------------------
// The base: an effect without entries

void Effect::writeToIndexedFaceSet(Art&, IndexedFaceSet&, const M_<S_Triangle>&) {}
void Effect::joinMatchingEntries(M_<Art*>&) {}
void Effect::copyCornerValues(Art&, Art&, const M_<S_Triangle>&, M_<S_Triangle>&) {}
void Effect::appendCornerValues(Art&, Art&, const M_<S_Triangle>&, M_<S_Triangle>&, int) {}
int Effect::gatherPartEntries(M_<Art*>& parts) {
  return parts.count;
}

void Effect::prepareEntryRemap() {
  const int first = entryRemap.count, entries = entryCount();
  if (entries <= first) return;
  entryRemap.resize(entries);
  for (int i = first; i < entries; ++i) entryRemap.data[i] = -1;
}

// ---------------------------------------------------------------------------
// ColorEffect

void ColorEffect::appendEntries(Effect& other) {
  appendEntriesOfKind(*this, &ColorEffect::color, other);
}

void ColorEffect::writeToIndexedFaceSet(Art&, IndexedFaceSet& faces, const M_<S_Triangle>& triangles) {
  writeColourEntries(color, faces, triangles);
}

void ColorEffect::joinMatchingEntries(M_<Art*>& parts) {
  joinEqualEntries(color, parts);
}

void ColorEffect::copyCornerValues(Art&, Art&, const M_<S_Triangle>& from, M_<S_Triangle>& to) {
  copyEntriesOfCorners(*this, color.value, from, to);
}

void ColorEffect::appendCornerValues(Art& source, Art& dest, const M_<S_Triangle>& from, M_<S_Triangle>& to,
                                     int firstCorner) {
  appendEntriesOfCorners(*this, color.value, &source == &dest, from, to, firstCorner);
}

int ColorEffect::gatherPartEntries(M_<Art*>& parts) {
  return gatherStoredValues(color.value, parts, &Art::vertexColors, diffuse.value);
}

// ---------------------------------------------------------------------------
// MonoColorEffect

void MonoColorEffect::appendEntries(Effect& other) {
  appendEntriesOfKind(*this, &MonoColorEffect::color, other);
}

void MonoColorEffect::writeToIndexedFaceSet(Art&, IndexedFaceSet& faces, const M_<S_Triangle>& triangles) {
  writeColourEntries(color, faces, triangles);
}

void MonoColorEffect::joinMatchingEntries(M_<Art*>& parts) {
  joinEqualEntries(color, parts);
}

int MonoColorEffect::gatherPartEntries(M_<Art*>& parts) {
  return gatherStoredValues(color.value, parts, &Art::vertexColors, Color3f{});
}

// ---------------------------------------------------------------------------
// TextureEffect

void TextureEffect::appendEntries(Effect& other) {
  appendEntriesOfKind(*this, &TextureEffect::texCoord, other);
}

void TextureEffect::writeToIndexedFaceSet(Art&, IndexedFaceSet& faces, const M_<S_Triangle>& triangles) {
  Ptr<TextureCoordinate> node = new TextureCoordinate();
  faces.texCoord.set(Ptr<Node>(node.get()));
  writeCornerEntries(texCoord, triangles, node->point.value, faces.texCoordIndex.value);
}

void TextureEffect::joinMatchingEntries(M_<Art*>& parts) {
  joinEqualEntries(texCoord, parts);
}

// The new entries are the destination's slice.
void TextureEffect::copyCornerValues(Art&, Art& dest, const M_<S_Triangle>& from, M_<S_Triangle>& to) {
  dest.firstEntry = texCoord.value.count;
  copyEntriesOfCorners(*this, texCoord.value, from, to);
  dest.entryEnd = texCoord.value.count;
}

void TextureEffect::appendCornerValues(Art& source, Art& dest, const M_<S_Triangle>& from, M_<S_Triangle>& to,
                                       int firstCorner) {
  appendEntriesOfCorners(*this, texCoord.value, &source == &dest, from, to, firstCorner);
}

int TextureEffect::gatherPartEntries(M_<Art*>& parts) {
  return gatherStoredValues(texCoord.value, parts, &Art::vertexTexCoords, Vec2<float>{0, 0});
}
