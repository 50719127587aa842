/*
 * Checks a texture effect on its own and then among the nodes that use it. The first tests take a
 * bare effect through its field table, the changed flag of its url and its selected entry. Later
 * ones hand it geometry and parts, where it shares a coordinate node or numbers triangle corners
 * across parts. The last loads an effect from a scene file on disk, because a relative url needs
 * the folder of that file.
 */
#include "model/texture_effect.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "sceneio/load_scene.h"
#include "tests/nodes/declared_defaults.h"

namespace {

TEST(TextureEffect, FieldsFollowTheDeclarationAndTheUrlStartsChanged) {
  TextureEffect effect;
  EXPECT_EQ(effect.typeId(), int(NodeTypeId::TextureEffect));
  EXPECT_EQ(effect.fieldCount(), 23);
  EXPECT_EQ(effect.field(21), &effect.url);
  // Valid indices run from 0 to 22, so 23 is the first one past the end, and the error is thrown
  // as a pointer.
  EXPECT_THROW(effect.field(23), const MField<23>*);
  expectDeclaredDefaults<TextureEffect>();
  EXPECT_TRUE(effect.url.changed);
  EXPECT_EQ(effect.entryCount(), 0);
  effect.texCoord.value = {{0, 0}, {1, 1}};
  EXPECT_EQ(effect.entryCount(), 2);
}

TEST(TextureEffect, EverySetOfTheUrlAsksForTheImageAgain) {
  TextureEffect effect;
  effect.url.changed = false;
  effect.url.set(String("skin.png"));
  EXPECT_TRUE(effect.url.changed);
  effect.url.changed = false;
  // Setting the value it already holds still raises the flag: set does not compare old and new.
  effect.url.set(effect.url.value);
  EXPECT_TRUE(effect.url.changed);
  effect.url.changed = false;
  int pos = 0;
  // Parsing text into the field, unlike set, leaves the flag as it was.
  effect.url.parseValue(String("\"other.png\""), pos);
  EXPECT_FALSE(effect.url.changed);
}

TEST(TextureEffect, TheElementSelectStoresTheSecondEntry) {
  TextureEffect effect;
  effect.setFirstFieldInt(5);
  int first = 0, second = 1, past = 2;
  EXPECT_EQ(effect.fieldInt(first), 0);
  EXPECT_EQ(effect.fieldInt(second), 5);
  EXPECT_THROW(effect.fieldInt(past), M_<int>*);
}

TEST(TextureEffect, ExportGeometrySharesTheTextureCoordinateNodeWithoutAHandler) {
  TextureEffect effect;
  IndexedFaceSet target, source;
  Ptr<Node> coordinates = new TextureCoordinate();
  source.texCoord.value = coordinates.get();
  target.built = 1;
  effect.bindExportGeometry(target, source);
  EXPECT_EQ(target.texCoord.value.get(), coordinates.get());
  // Three holders: the local pointer, the source's field and the target's field. A copied node
  // would leave the count at 2.
  EXPECT_EQ(coordinates->refCount, 3);
  EXPECT_EQ(target.built, 1);
}

TEST(TextureEffect, PartsGetACoordinatePerVertexAndCornersTheirCombinedVertex) {
  Ptr<TextureEffect> effect = new TextureEffect();
  ColorEffect colours;
  Ptr<Part> first = new Part(), second = new Part(), painted = new Part();
  first->coord.value = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  second->coord.value = {{0, 0, 0}, {1, 0, 0}};
  painted->coord.value = {{0, 0, 0}};
  // Second's vertices follow first's three, so its corner at vertex 1 gets entry 3 + 1 = 4.
  second->firstVertex = 3;
  first->effectiveEffect = effect.get();
  second->effectiveEffect = effect.get();
  painted->effectiveEffect = &colours;
  S_Triangle bridge;
  bridge.corners[0] = {first.get(), 2, -1};
  bridge.corners[1] = {second.get(), 0, -1};
  bridge.corners[2] = {second.get(), 1, -1};
  first->triangles.append(bridge);
  M_<Art*> parts{first.get(), second.get(), painted.get()};
  effect->assignPartEntries(parts);
  // Three vertices and two make 5; the painted part has another effect, so its vertex adds no
  // entry.
  EXPECT_EQ(effect->texCoord.value.count, 5);
  EXPECT_EQ(effect->texCoord.value[4], (Vec2<float>{0, 0}));
  EXPECT_EQ(first->triangles[0].corners[0].effectIndex, 2);
  EXPECT_EQ(first->triangles[0].corners[1].effectIndex, 3);
  EXPECT_EQ(first->triangles[0].corners[2].effectIndex, 4);

  // A corner without an owner has no first vertex to add, and the call throws instead of skipping
  // it.
  first->triangles[0].corners[1].owner = nullptr;
  EXPECT_THROW(effect->assignPartEntries(parts), ModelError);
}

// A relative url names a file beside the scene file that names it; remote
// urls name no local file.
TEST(TextureEffect, UrlsResolveAgainstTheFolderOfTheirFile) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  // A writable array, since mkdtemp replaces the X's in place with the name it made.
  char folder[] = "/tmp/quiltex_texture_effect_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string path = std::string(folder) + "/scene.wrl";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fputs("#VRML V2.0 utf8\nTextureEffect { url \"maps/skin.png\" }\n", file);
  std::fclose(file);
  M_<Ptr<Node>> nodes;
  ASSERT_TRUE(loadNodesFromFile(String(path.c_str()), nodes));
  // The folder can go before the path is asked for: resolving works on the text alone, and the
  // image never existed.
  std::system((std::string("rm -rf '") + folder + "'").c_str());
  auto* effect = dynamic_cast<TextureEffect*>(nodes[0].get());
  ASSERT_NE(effect, nullptr);
  String image;
  ASSERT_TRUE(effect->imagePath(image));
  EXPECT_EQ(std::string(image.text()), std::string(folder) + "/maps/skin.png");

  effect->url.set(String("https://example.org/skin.png"));
  EXPECT_FALSE(effect->imagePath(image));
  effect->url.set(String("file:///textures/skin.png"));
  ASSERT_TRUE(effect->imagePath(image));
  EXPECT_STREQ(image.text(), "/textures/skin.png");
}

}  // namespace
