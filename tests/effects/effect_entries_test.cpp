// The entries of triangle corners: face-set export, mesh loading, the mirrored Stem output and the
// flat poly map, joining equal entries, entries of copied and appended corners, appending another
// effect's entries and gathering the parts' stored values.

#include <gtest/gtest.h>

#include <cmath>

#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/stem.h"
#include "model/texture_effect.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "tests/edits/edit_fixture.h"

namespace {

S_Triangle corners(S_Corner a, S_Corner b, S_Corner c) {
  S_Triangle t;
  t.corners[0] = a;
  t.corners[1] = b;
  t.corners[2] = c;
  return t;
}

M_<int> entriesOf(const Art& part) {
  M_<int> entries;
  for (const S_Triangle& t : part.triangles)
    for (const S_Corner& c : t.corners) entries.append(c.effectIndex);
  return entries;
}

class EffectEntries : public EditFixture {
 protected:
  EffectEntries() : a(addTop("a", 4)) {
    settle();
    a.effectiveEffect = colours.get();
    colours->color.value =
        M_<Color3f>{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1}, {.5f, .5f, .5f}};
  }

  Part& a;
  Ptr<ColorEffect> colours = new ColorEffect();
};

TEST_F(EffectEntries, AFaceSetGetsEachUsedEntryOnceInOrderOfFirstUse) {
  // Entries 1 and 2 hold equal colours but stay two; entry 3 is named twice.
  a.triangles.append(corners({&a, 0, 3}, {&a, 1, 1}, {&a, 2, 3}));
  a.triangles.append(corners({&a, 0, 2}, {&a, 2, 3}, {&a, 3, 0}));
  Ptr<IndexedFaceSet> faces = new IndexedFaceSet();
  colours->writeToIndexedFaceSet(a, *faces, a.triangles);
  auto* written = dynamic_cast<Color*>(faces->color.value.get());
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->color.value, (M_<Color3f>{{0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(faces->colorIndex.value, (M_<int>{0, 1, 0, -1, 2, 0, 3, -1}));

  // The texture form; a part without triangles gets an empty node and no indices.
  Ptr<TextureEffect> texture = new TextureEffect();
  texture->texCoord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  Ptr<IndexedFaceSet> textured = new IndexedFaceSet();
  texture->writeToIndexedFaceSet(a, *textured, a.triangles);
  auto* points = dynamic_cast<TextureCoordinate*>(textured->texCoord.value.get());
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->point.value, (M_<Vec2<float>>{{1, 1}, {1, 0}, {0, 1}, {0, 0}}));
  Ptr<IndexedFaceSet> empty = new IndexedFaceSet();
  colours->writeToIndexedFaceSet(a, *empty, M_<S_Triangle>{});
  ASSERT_NE(dynamic_cast<Color*>(empty->color.value.get()), nullptr);
  EXPECT_EQ(empty->colorIndex.value.count, 0);

  // An unset corner fails with the entry field, keeping what was written.
  a.triangles.data[1].corners[1].effectIndex = -1;
  Ptr<IndexedFaceSet> broken = new IndexedFaceSet();
  EXPECT_THROW(colours->writeToIndexedFaceSet(a, *broken, a.triangles), Field*);
  EXPECT_EQ(broken->colorIndex.value, (M_<int>{0, 1, 0, -1, 2}));
}

TEST_F(EffectEntries, AMeshLoadsWithRepeatedVerticesAndShortColourLists) {
  Ptr<Mesh> mesh = new Mesh();
  mesh->coord.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->normal.value = M_<Vec3<float>>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  mesh->rc.value = M_<int>{1};  // index 3 is vertex 1 again
  mesh->coordIndex.value = M_<int>{0, 1, 2, 2, 3, 0};
  mesh->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}};
  Part& p = addTop("p", 0);
  colours->loadMesh(p, *mesh);
  EXPECT_EQ(p.firstEntry, 6);
  EXPECT_EQ(p.entryEnd, 10);  // one entry per raw index: three vertices and the repeat
  EXPECT_EQ(colours->color.value[9u], (Color3f{1, 1, 1}));
  ASSERT_EQ(p.triangles.count, 2);
  EXPECT_EQ(p.triangles[1u].corners[1].vertex, 1);
  EXPECT_EQ(p.triangles[1u].corners[1].effectIndex, 9);
  EXPECT_EQ(p.normal.value.count, 3);
  EXPECT_TRUE(listsUser(p, &p));

  // With the patch places: no normals, the places and owners copied.
  Part& q = addTop("q", 0);
  colours->loadMeshWithPatchUV(q, *mesh, M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}},
                               M_<NurbsPatch*>{nullptr, nullptr, nullptr});
  EXPECT_EQ(q.firstEntry, 10);
  EXPECT_EQ(q.normal.value.count, 0);
  EXPECT_EQ(q.uvCoord.value[1u], (Vec2<float>{1, 0}));
  EXPECT_EQ(q.vertexPatches.count, 3);
  EXPECT_EQ(q.triangles[1u].corners[2].effectIndex, 10);

  // The mono form takes positions and triangles, and leaves the corners' entries and its list alone.
  Ptr<MonoColorEffect> mono = new MonoColorEffect();
  Part& r = addTop("r", 0);
  r.triangles.append(corners({&r, 0, 7}, {&r, 0, 7}, {&r, 0, 7}));
  mono->loadMesh(r, *mesh);
  EXPECT_EQ(r.normal.value.count, 0);
  EXPECT_EQ(entriesOf(r), (M_<int>{7, 7, 7, 0, 0, 0}));
  EXPECT_EQ(r.triangles[1u].corners[1].vertex, 1);
  EXPECT_EQ(mono->color.value.count, 0);

  // An rc entry that names no vertex is refused.
  mesh->rc.value = M_<int>{5};
  EXPECT_THROW(colours->loadMesh(p, *mesh), ModelError);
}

TEST_F(EffectEntries, TheMirroredStemOutputFacesTheOtherWay) {
  Part& p = addTop("p", 0);
  p.coord.value = M_<Vec3<float>>{{9, 9, 9}, {0.25f, 0, 0}, {0, 1, 0}, {0.5f, 2, 3}};
  colours->color.value = M_<Color3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  p.triangles.append(corners({&p, 1, 1}, {&p, 2, 2}, {&p, 3, 3}));
  colours->mirrorStemOutput(p, 1, 1, 0);
  EXPECT_EQ(p.coord.value,
            (M_<Vec3<float>>{
                {9, 9, 9}, {0.25f, 0, 0}, {0, 1, 0}, {0.5f, 2, 3}, {0.75f, 0, 0}, {1, 1, 0}, {0.5f, 2, 3}}));
  EXPECT_EQ(colours->color.value.count, 7);
  EXPECT_EQ(colours->color.value[5u], (Color3f{0, 1, 0}));
  ASSERT_EQ(p.triangles.count, 2);
  const S_Triangle& copy = p.triangles[1u];
  EXPECT_EQ(copy.corners[0].vertex, 4);
  EXPECT_EQ(copy.corners[1].vertex, 6);
  EXPECT_EQ(copy.corners[1].effectIndex, 6);
  EXPECT_EQ(copy.corners[2].effectIndex, 5);

  // No new triangles: none are added. Texture coordinates are copied unchanged.
  Ptr<TextureEffect> texture = new TextureEffect();
  texture->texCoord.value = M_<Vec2<float>>{{0.25f, 0}};
  Part& q = addTop("q", 0);
  q.coord.value = M_<Vec3<float>>{{0.25f, 0, 0}};
  texture->mirrorStemOutput(q, 0, 0, 0);
  EXPECT_EQ(q.triangles.count, 0);
  EXPECT_EQ(texture->texCoord.value, (M_<Vec2<float>>{{0.25f, 0}, {0.25f, 0}}));
}

TEST_F(EffectEntries, AFlatPolyMapWithoutTheMirrorFormHasNoImage) {
  Ptr<Stem> stem = new Stem();
  stem->coord.value = M_<Vec2<float>>{{0, 0}, {0.25f, 0}, {0, 1}};
  stem->coordIndex.value = M_<int>{0, 1, 2};
  stem->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  stem->mirror.value = true;
  Part& p = addTop("p", 0);
  p.effectiveEffect = colours.get();
  EXPECT_EQ(colours->appendFlatPolyMap(*stem, p), 6);
  EXPECT_EQ(p.coord.value.count, 3);
  EXPECT_EQ(entriesOf(p), (M_<int>{6, 7, 8}));
  EXPECT_EQ(colours->appendFlatPolyMapWithMirror(*stem, p), 9);
  EXPECT_EQ(p.coord.value.count, 9);
  EXPECT_EQ(p.triangles.count, 3);
}

TEST_F(EffectEntries, EqualEntriesOfOneVertexAreJoinedExactly) {
  Part& b = addChild(a, "b", 2);
  settle();
  const float almostOne = std::nextafter(1.0f, 0.0f);
  colours->color.value =
      M_<Color3f>{{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {almostOne, 0, 0}, {0, 0, 1}, {0, 0, 1}};
  // Vertex 0 of a: entries 0, 1, 3 equal, 4 differs in its last bit. b's vertex 0: entries 5 and 6.
  a.triangles.append(corners({&a, 0, 0}, {&a, 1, 2}, {&b, 0, 5}));
  a.triangles.append(corners({&a, 0, 1}, {&a, 1, 2}, {&a, 2, 3}));
  b.triangles.append(corners({&a, 0, 3}, {&a, 0, 4}, {&b, 0, 6}));
  M_<Art*> parts{&a, &b};
  colours->joinMatchingEntries(parts);
  EXPECT_EQ(entriesOf(a), (M_<int>{0, 2, 5, 0, 2, 3}));
  EXPECT_EQ(entriesOf(b), (M_<int>{0, 4, 5}));
  EXPECT_EQ(colours->color.value.count, 7);

  a.triangles.data[0].corners[0].effectIndex = 9;
  EXPECT_THROW(colours->joinMatchingEntries(parts), Field*);
}

TEST_F(EffectEntries, CopiedCornersShareOneNewEntryWhereTheOriginalsShareOne) {
  Part& d = addTop("d", 4);
  settle();
  for (int t = 0; t < 3; ++t) a.triangles.append(corners({&a, 0, 5}, {&a, 1, 5}, {&a, 2, 5}));
  d.triangles.resize(3);
  colours->prepareEntryRemap();
  colours->copyCornerValues(a, d, a.triangles, d.triangles);
  EXPECT_EQ(colours->color.value.count, 7);
  EXPECT_EQ(colours->color.value[6u], (Color3f{.5f, .5f, .5f}));
  EXPECT_EQ(entriesOf(d), (M_<int>{6, 6, 6, 6, 6, 6, 6, 6, 6}));
  for (int slot : colours->entryRemap) EXPECT_EQ(slot, -1);

  // Appended behind the part's own corners: the originals are its first corners.
  a.triangles.data[0].corners[0].effectIndex = 1;
  a.triangles.grow(3);
  colours->prepareEntryRemap();
  colours->appendCornerValues(a, a, a.triangles, a.triangles, 9);
  EXPECT_EQ(colours->color.value.count, 9);
  EXPECT_EQ(a.triangles[3u].corners[0].effectIndex, 7);
  EXPECT_EQ(a.triangles[3u].corners[1].effectIndex, 8);
  EXPECT_EQ(a.triangles[5u].corners[2].effectIndex, 8);

  // A destination too short fails with its list; an entry outside the index map fails with the map
  // and leaves it unset.
  EXPECT_THROW(colours->copyCornerValues(a, d, a.triangles, d.triangles), M_<S_Triangle>*);
  d.triangles.resize(6);
  a.triangles.data[0].corners[0].effectIndex = 40;
  EXPECT_THROW(colours->copyCornerValues(a, d, a.triangles, d.triangles), M_<int>*);
  for (int slot : colours->entryRemap) EXPECT_EQ(slot, -1);

  // The textured copy makes the new entries the destination's slice.
  Ptr<TextureEffect> texture = new TextureEffect();
  texture->texCoord.value = M_<Vec2<float>>{{0, 0}, {1, 0}};
  M_<S_Triangle> from{corners({&a, 0, 1}, {&a, 1, 0}, {&a, 2, 1})}, to;
  to.resize(1);
  texture->prepareEntryRemap();
  texture->copyCornerValues(a, d, from, to);
  EXPECT_EQ(d.firstEntry, 2);
  EXPECT_EQ(d.entryEnd, 4);
  EXPECT_EQ(to[0u].corners[2].effectIndex, 2);
}

TEST_F(EffectEntries, EntriesOfAnotherKindAreRefusedAndStoredValuesGathered) {
  Ptr<ColorEffect> other = new ColorEffect();
  other->color.value = M_<Color3f>{{0, 1, 1}};
  colours->appendEntries(*other);
  EXPECT_EQ(colours->color.value.count, 7);
  Ptr<TextureEffect> texture = new TextureEffect();
  EXPECT_THROW(colours->appendEntries(*texture), ModelError);
  EXPECT_THROW(texture->appendEntries(*colours), ModelError);
  EXPECT_EQ(colours->color.value.count, 7);

  Part& b = addTop("b", 2);
  a.vertexColors = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  b.vertexColors = M_<Color3f>{{0, 1, 1}};
  M_<Art*> parts{&a, &b};
  EXPECT_EQ(colours->gatherPartEntries(parts), 2);
  EXPECT_EQ(colours->color.value.count, 6);
  EXPECT_EQ(b.firstEntry, 4);
  EXPECT_EQ(b.entryEnd, 6);
  EXPECT_EQ(colours->color.value[5u], colours->diffuse.value);  // filled up: its value was not saved
}

}  // namespace
