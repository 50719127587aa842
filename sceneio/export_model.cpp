// [SECTION] Names and part-tree helpers
// [SECTION] The part walk into the shared geometry
// [SECTION] Humanoid joints
// [SECTION] writeModel

#include "sceneio/export_model.h"

#include <cstdint>

#include "core/field_by_name.h"
#include "core/value_text.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/effect.h"
#include "model/mesh_computations.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/transform_matrices.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/hanim.h"
#include "nodes/indexed_geometry.h"
#include "nodes/script_node.h"
#include "nodes/export_conversion.h"
#include "nodes/shape.h"
#include "sceneio/export_drivers.h"
#include "sceneio/export_segments.h"
#include "sceneio/write_node.h"
#include "sceneio/write_state.h"

// ---------------------------------------------------------------------------
// [SECTION] Names and part-tree helpers
// ---------------------------------------------------------------------------

String nodeIdentityHex(const Node& node) {
  // In a VRML/X3D export the node's number in that export: the same names in every export of the
  // same scene, and no address in the file.
  if (g_exportConversion) return exportName(node, "");
  // Outside such an export the text is the low 32 bits of the node's address, so it can differ
  // from run to run.
  String hex;
  hex.appendHex(std::int32_t(reinterpret_cast<std::uintptr_t>(&node)));
  return hex;
}

// Copies the coordGroup sizes into groupSizes, cut off at the part's vertex count; coordGroup
// itself stays as it is. With 10 vertices, groups 4, 4, 4 become 4, 4, 2, while 5, 5, 3 become 5,
// 5, because an empty remainder adds no group.
void clipVertexGroups(Quiltex& model) {
  for (int i = model.flatParts.count - 1; i >= 0; --i) {
    Art& part = *model.flatParts.data[i];
    part.groupSizes.resize(0);
    const int vertices = part.vertexCount();
    int total = 0;
    for (int size : part.coordGroup.value) {
      if (total + size > vertices) {
        if (vertices - total >= 1) part.groupSizes.append(vertices - total);
        break;
      }
      part.groupSizes.append(size);
      total += size;
    }
  }
}

bool anyPivotPointSet(Quiltex& model) {
  bool set = false;
  model.forEachTopPart([&](Art& part) {
    if (!set) part.anyPivotSet(set);
  });
  return set;
}

void bakePivotPoints(Quiltex& model) {
  model.forEachTopPart([](Art& part) { part.bakePivot({0, 0, 0}); });
}

// The same test as takesPart in export_humanoid.cpp. The two must agree, since pairPartsWithJoints
// matches exported parts to joints by their order alone.
bool isExportedPart(const Art& part) {
  return part.show || part.userParts.count != 1;
}

namespace {

[[noreturn]] void throwUnexportableEffect(Node* effect) {
  throw ModelError{String("a model's effect of type ") +
                   String(effect ? String(effect->typeId()) : String("none")) +
                   " cannot be exported: only colour, mono-colour and texture effects can"};
}

}  // namespace

// Gives the face set the effect's own colour or texture coordinate list whole, and an index list
// that picks from it per triangle corner. The matching Color or TextureCoordinate node must
// already hang on faces, otherwise this throws.
void fillEffectIndices(Quiltex& model, IndexedFaceSet& faces) {
  for (Art* part : model.flatParts) part->extraGroups.resize(0);
  model.numberVertexGroups();
  Node* effect = model.effect.value.get();
  M_<int>* index = nullptr;
  if (auto* colours = dynamic_cast<ColorEffect*>(effect)) {
    auto* target = dynamic_cast<Color*>(faces.color.value.get());
    if (!target) throw ModelError{String("a colour export without its Color node")};
    target->color.value = colours->color.value;
    index = &faces.colorIndex.value;
  } else if (auto* texture = dynamic_cast<TextureEffect*>(effect)) {
    auto* target = dynamic_cast<TextureCoordinate*>(faces.texCoord.value.get());
    if (!target) throw ModelError{String("a texture export without its TextureCoordinate node")};
    target->point.value = texture->texCoord.value;
    index = &faces.texCoordIndex.value;
  } else {
    throwUnexportableEffect(effect);
  }
  index->resize(0);
  for (Art* part : model.flatParts)
    for (const S_Triangle& triangle : part->triangles) {
      if (!isBuiltTriangle(triangle)) continue;
      // A triangle whose corners have effect indices 4, 5 and 7 adds 4, 5, 7, -1; the -1 ends the
      // face.
      for (const S_Corner& corner : triangle.corners) index->append(corner.effectIndex);
      index->append(-1);
    }
}

// ---------------------------------------------------------------------------
// [SECTION] The part walk into the shared geometry
// ---------------------------------------------------------------------------

namespace {

// The effect's DEF name goes to its exported material: the last node written with that name stops
// being the one the output's routes name. An effect whose name is nowhere leaves the table alone.
void removeNamedNodeFromDefTable(const Node& effect) {
  // Searches from the back because the latest entry of a name is the one that counts. The slot is
  // set to null rather than removed, so the other entries keep their positions.
  for (int i = defTable.count - 1; i >= 0; --i)
    if (defTable.data[i] && defTable.data[i]->name == effect.name) {
      defTable.data[i] = nullptr;
      return;
    }
}

// The Script arrays, one entry per exported part and vertex group.
struct ScriptArrays {
  // Three numbers per entry: the depth in the part tree, the first point and the point after the
  // last.
  M_<int> partTree;
  // This list and the three below grow in step, one element per vertex group, so a single index
  // finds the same group in each of them. PartSlots counts in these entries, not in the triples of
  // partTree.
  M_<Vec3<float>> translatePart;
  M_<Vec3<float>> pivotPoint;
  M_<Rotation> o;
  M_<Vec3<float>> scalePart;
};

// What the steps of one model export share. The node pointers do not own: the geometry's fields
// hold the nodes. A null colour or texCoord tells appendEntries to leave that list alone.
struct ModelExport {
  Quiltex& model;
  Effect* effect = nullptr;
  VertexGeometry* geometry = nullptr;
  Coordinate* coordinate = nullptr;
  Normal* normal = nullptr;
  Color* colour = nullptr;
  TextureCoordinate* texCoord = nullptr;
  bool hasRoot = false;
  bool monoColour = false;
  ScriptArrays arrays;
};

// The part's vertex group sizes, split copies included; one group of all its
// vertices when the groups were not numbered for this export.
M_<int> exportGroupSizes(const Art& part) {
  int total = 0;
  for (int size : part.extraGroups) total += size;
  // The sizes count only if they add up to the vertex count, as appendVertices uses them to step
  // through the part's vertices.
  if (total == part.vertexCount() && part.extraGroups.count > 0) return part.extraGroups;
  M_<int> all;
  all.append(part.vertexCount());
  return all;
}

// A group's weight scales the angle and leaves the axis: an angle of 1.2 with weight 0.5 gives
// 0.6. Groups beyond the weight list take the full rotation.
Rotation groupRotation(const Art& part, int group) {
  Rotation r = part.rotation.value;
  if (group < part.weight.value.count) r.angle *= part.weight.value.data[group];
  return r;
}

// The part's vertex numbers in the exported order.
int orderedVertex(const Art& part, int i) {
  return part.groupOrder.count == part.vertexCount() ? part.groupOrder.data[i] : i;
}

Matrix groupMatrix(const Art& part, int group, const Matrix& parent) {
  return product(transformMatrix(part.scale.value, groupRotation(part, group), part.translation.value),
                 parent);
}

// Appends the part's points, and its normals if it has one per vertex, in exported order. How far
// a point is transformed depends on who poses it later: a model with animCP set gives its points
// untouched, a humanoid export gives world positions, a model without a root gets the full
// transform per group, and one with a root gets only its scale, or nothing when the scales are
// exported separately.
void appendVertices(ModelExport& e, Art& part, const M_<int>& groups, const Matrix& position) {
  const bool posed = e.model.animCP.value;
  M_<Vec3<float>>& points = e.coordinate->point.value;
  M_<Vec3<float>>* normals = e.normal ? &e.normal->vector.value : nullptr;
  const bool withNormals = normals && part.normal.value.count == part.vertexCount();
  const Matrix scaleOnly = product(scaleMatrix(part.scale.value), position);
  // Runs on across the groups, so each group begins at the vertex where the one before it ended.
  int i = 0;
  for (int f = 0; f < groups.count; ++f) {
    Matrix vertexMatrix;
    Matrix normalMatrix = rotationMatrix(groupRotation(part, f));
    // Tested first because a humanoid export has a root too, yet needs its points in world space
    // rather than just scaled.
    if (g_genHAnimNodes) {
      vertexMatrix = part.worldMatrix;
    } else if (!e.hasRoot) {
      vertexMatrix = groupMatrix(part, f, position);
    } else if (!e.model.exportScaledParts) {
      vertexMatrix = scaleOnly;
    }
    for (int k = 0; k < groups.data[f]; ++k, ++i) {
      const int v = orderedVertex(part, i);
      const Vec3<float>& p = part.coord.value[unsigned(v)];
      Vec3<float> q = p;
      if (!posed && (g_genHAnimNodes || !e.hasRoot || !e.model.exportScaledParts))
        Matrix::transformPoint(q, vertexMatrix, p.x, p.y, p.z);
      points.append(q);
      if (!withNormals) continue;
      const Vec3<float>& n = part.normal.value.data[v];
      Vec3<float> m = n;
      if (!e.hasRoot && !posed) Matrix::transformPoint(m, normalMatrix, n.x, n.y, n.z);
      normals->append(m);
    }
  }
}

// Goes through the vertices in the same order as appendVertices, so that entry k of the colours or
// texture coordinates belongs to point k.
void appendEntries(ModelExport& e, Art& part) {
  for (int i = 0; i < part.vertexCount(); ++i) {
    const int v = orderedVertex(part, i);
    if (e.colour && v < part.vertexColors.count) e.colour->color.value.append(part.vertexColors.data[v]);
    if (e.texCoord && v < part.vertexTexCoords.count)
      e.texCoord->point.value.append(part.vertexTexCoords.data[v]);
  }
}

// Adds one entry per vertex group to each Script array. A part at depth 1 whose points start at
// 10, with groups of 4 and 6, adds 1, 10, 14 and 1, 14, 20 to partTree.
void appendScriptEntries(ModelExport& e, Art& part, const M_<int>& groups, int depth, int first,
                         const Vec3<float>& s) {
  ScriptArrays& a = e.arrays;
  const bool scaled = e.model.exportScaledParts;
  // Has to come before the loop: the current length of o is the index of the part's first entry.
  // appendPartDriverFunctions later needs these slots to write the part's functions.
  notePartSlots(part, PartSlots{a.o.count, groups.count});
  int start = first;
  for (int f = 0; f < groups.count; ++f) {
    a.partTree.append(depth);
    a.partTree.append(start);
    start += groups.data[f];
    a.partTree.append(start);
    Vec3<float> t = part.translation.value;
    Vec3<float> pivot = part.pivotPoint.value;
    // s is the model's scale, or 1 on each axis when the wrapper Transform carries it. With
    // exportScaledParts the translations and pivots go out unscaled, since scalePart holds the
    // scales.
    if (!scaled) {
      t = {t.x * s.x, t.y * s.y, t.z * s.z};
      pivot = {pivot.x * s.x, pivot.y * s.y, pivot.z * s.z};
    }
    a.translatePart.append(t);
    a.pivotPoint.append(pivot);
    a.o.append(groupRotation(part, f));
    a.scalePart.append(part.scale.value);
  }
}

// Handles a part before its children, so points and Script entries come out depth first. A part
// that is not exported takes its whole subtree with it.
void exportPartTree(ModelExport& e, Art& part, const Vec3<float>& s, int depth, const Matrix& position,
                    const Matrix& rotation) {
  if (!isExportedPart(part)) return;
  const M_<int> groups = exportGroupSizes(part);
  // Must be read before appendVertices adds the part's points, as it is the index of the first of
  // them.
  const int first = e.coordinate->point.value.count;
  if (!e.monoColour) {
    appendVertices(e, part, groups, position);
    appendEntries(e, part);
  }
  appendScriptEntries(e, part, groups, depth + 1, first, s);
  const Matrix local = transformMatrix(part.scale.value, part.rotation.value, part.translation.value);
  Matrix childPosition = product(local, position);
  // With a root, the parents' turns and shifts are not put into the points, so children receive
  // just the model's scale in place of the accumulated matrix.
  if (e.hasRoot && !e.model.exportScaledParts) childPosition = scaleMatrix(s);
  const Matrix childRotation = product(rotationMatrix(part.rotation.value), rotation);
  part.forEachChild(
      [&](Art& child) { exportPartTree(e, child, s, depth + 1, childPosition, childRotation); });
}

// ---------------------------------------------------------------------------
// [SECTION] Humanoid joints
// ---------------------------------------------------------------------------

int vertexCountWithCopies(const Art& part) {
  return part.vertexCount();
}

// Binds the joint to its part's points, each with weight 1. The counter runs through the whole
// humanoid: after a part of 8 points a part of 4 gets indices 8 to 11. This holds only while
// joints are visited in the order in which exportPartTree appended the points.
void fillJoint(HAnimJoint& joint, Art& part, int& counter, bool pivotCentres) {
  // Without pivots the centre is the translation of the part's world matrix, so
  // updateWorldMatrices must have run.
  joint.center.value =
      pivotCentres ? part.worldCentre
                   : Vec3<float>{part.worldMatrix.m[12], part.worldMatrix.m[13], part.worldMatrix.m[14]};
  const int n = vertexCountWithCopies(part);
  joint.skinCoordWeight.value.resize(0);
  joint.skinCoordIndex.value.resize(0);
  for (int i = 0; i < n; ++i) {
    joint.skinCoordWeight.value.append(1.0f);
    joint.skinCoordIndex.value.append(counter++);
  }
  // Each morpher becomes a displacer over all points of the joint. A morpher without a
  // displacement field of vectors still gets one, with its displacement list left empty.
  for (const Ptr<Node>& morpher : part.morpher.value) {
    if (!morpher) continue;
    Ptr<HAnimDisplacer> displacer = new HAnimDisplacer();
    displacer->Node::name = morpher->name;
    displacer->name.value = morpher->name;
    if (auto* list = dynamic_cast<FD<Vec3<float>, Multiple>*>(findFieldByName(morpher.get(), "displacement")))
      displacer->displacements.value = list->value;
    displacer->coordIndex.value = joint.skinCoordIndex.value;
    joint.displacers.value.append(displacer.get());
  }
}

// The next joint of the list from position on, which moves past it; null when
// none is left.
HAnimJoint* nextJoint(const M_<Ptr<Node>>& list, int& position) {
  // Entries that are not joints are stepped over, since a joint's children may hold other nodes as
  // well.
  while (position < list.count)
    if (auto* joint = dynamic_cast<HAnimJoint*>(list.data[position++].get())) return joint;
  return nullptr;
}

// The k-th exported part below goes with the k-th joint of the list.
template <class ForEachPart>
void pairPartsWithJoints(ForEachPart forEachPart, const M_<Ptr<Node>>& joints, int& counter,
                         bool pivotCentres);

// Calls pairPartsWithJoints, which calls back here for the next level down; this is why that
// template is declared ahead of its body.
void exportJointTree(Art& part, HAnimJoint& joint, int& counter, bool pivotCentres) {
  pairPartsWithJoints([&](auto visit) { part.forEachChild(visit); }, joint.children.value, counter,
                      pivotCentres);
}

template <class ForEachPart>
void pairPartsWithJoints(ForEachPart forEachPart, const M_<Ptr<Node>>& joints, int& counter,
                         bool pivotCentres) {
  // The position starts afresh for each list of siblings, whereas the counter is handed down by
  // reference and goes on through the whole tree.
  int position = 0;
  forEachPart([&](Art& part) {
    if (!isExportedPart(part)) return;
    HAnimJoint* joint = nextJoint(joints, position);
    // Once the joints run out, the remaining parts of this level are passed over and the counter
    // stays put.
    if (!joint) return;
    fillJoint(*joint, part, counter, pivotCentres);
    exportJointTree(part, *joint, counter, pivotCentres);
  });
}

// Needs the wrapper's children complete, because the skin takes over the shapes that segmentPart
// put there. The shapes and skinCoord then refer to one Coordinate node, into which the joints'
// indices point.
void fillHumanoid(HAnimHumanoid& humanoid, ModelExport& e, Transform& wrapper, bool pivotCentres) {
  humanoid.Node::name = e.model.name;
  humanoid.skin.value = wrapper.children.value;
  humanoid.skinCoord.value = e.coordinate;
  humanoid.skinNormal.value = e.normal;
  int counter = 0;
  pairPartsWithJoints([&](auto visit) { e.model.forEachTopPart(visit); }, humanoid.skeleton.value, counter,
                      pivotCentres);
}

// ---------------------------------------------------------------------------
// [SECTION] writeModel
// ---------------------------------------------------------------------------

template <class T, class K>
void declareScriptField(Script& script, const char* name, FD<T, K>* field) {
  // The field and its declaration are added together so that the Script's two lists stay in step.
  script.addField(field);
  script.declarations.append(Properties(String(name)));
}

template <class T>
FD<T, Multiple>* listField(const M_<T>& values) {
  auto* field = new FD<T, Multiple>();
  field->value = values;
  return field;
}

// Completes the Script root: its code first, then the fields that the code works on. It runs after
// the part walk, which fills the arrays and notes the part slots.
void fillSkinScript(Script& script, ModelExport& e) {
  const int saved = g_numberPrecision;
  g_numberPrecision = 6;
  e.geometry->color.value = nullptr;
  // The code is appended to the first url string, so the Script must come with one.
  if (script.url.value.count == 0) throw &script.url.value;
  String& code = script.url.value.data[0];
  code.append(writeSkinScript(e.model, e.arrays.partTree));
  // Writes functions only for parts whose slots appendScriptEntries has noted, so it can not move
  // ahead of the part walk.
  appendPartDriverFunctions(e.model, code);
  M_<Art*>& parts = e.model.flatParts;
  for (int i = parts.count - 1; i >= 0; --i) {
    Art& part = *parts.data[i];
    for (int m = part.morpher.value.count - 1; m >= 0; --m)
      if (Node* morpher = part.morpher.value.data[m].get())
        addMorphFunction(script, script.declarations, part, *morpher, code);
  }
  declareScriptField(script, "partTree", listField(e.arrays.partTree));
  declareScriptField(script, "translatePart", listField(e.arrays.translatePart));
  declareScriptField(script, "pivotPoint", listField(e.arrays.pivotPoint));
  declareScriptField(script, "o", listField(e.arrays.o));
  // Without exportScaledParts the part scales are already in the points, so a scalePart list would
  // apply them a second time.
  if (e.model.exportScaledParts && (g_x3dXmlOutput || g_writingX3dClassic || g_genContactSBVT))
    declareScriptField(script, "scalePart", listField(e.arrays.scalePart));
  declareScriptField(script, "blankTranslate", new FD<Vec3<float>, Multiple>());
  // The field holds the Coordinate node itself, not a copy of its points, so that what the Script
  // writes reaches the shapes.
  auto* crd = new FD<Ptr<Node>, Single>();
  crd->value = e.coordinate;
  declareScriptField(script, "crd", crd);
  if (g_genNormals) {
    auto* nrm = new FD<Ptr<Node>, Single>();
    nrm->value = e.normal;
    declareScriptField(script, "nrm", nrm);
  }
  for (const char* name : {"scrd", "snrm", "dcrd", "dnrm"})
    declareScriptField(script, name, new FD<Vec3<float>, Multiple>());
  g_numberPrecision = saved;
}

// In X3D XML a null or empty containerField stands for "children"; the VRML form takes no such
// name.
void writeBuiltNode(Node& node, String& out, const char* containerField) {
  if (g_x3dXmlOutput) {
    out.appendChar('\n');
    node.writeX3dXml(out, 0, containerField && *containerField ? containerField : "children");
  } else {
    out.appendChar('\n');
    node.writeVrml(out, 0);
  }
}

// Step by step as the export rules of a model say; see export_model.h.
void writeModelNodes(Quiltex& model, String& out, bool copyName, const char* containerField) {
  clipVertexGroups(model);
  Ptr<Transform> wrapper = new Transform();
  const bool pivots = anyPivotPointSet(model);
  const bool posed = model.animCP.value;
  // Pivots are dealt with before the world matrices are computed, since both branches change the
  // parts. A humanoid keeps the pivots as joint centres, see fillJoint.
  if (!posed && pivots) {
    if (g_genHAnimNodes)
      for (Art* part : model.flatParts) part->translation.value = {0, 0, 0};
    else
      bakePivotPoints(model);
  }
  Node* root = model.exportTree.get();
  // A model with an export root keeps its transform in the wrapper, even at
  // the identity: the root's own nodes then never carry it.
  const bool wraps = !posed && root;
  if (wraps) {
    wrapper->scale.value = model.scale.value;
    wrapper->rotation.value = model.rotation.value;
    wrapper->translation.value = model.translation.value;
    if (copyName) wrapper->name = model.name;
  }
  bool hasTopPart = false;
  model.forEachTopPart([&](Art&) { hasTopPart = true; });
  // A model without parts writes nothing at all, not even an empty wrapper.
  if (!hasTopPart) return;
  // The humanoid branch of appendVertices and the joint centres read these matrices, so they must
  // match the translations as changed above.
  model.updateWorldMatrices(Matrix{});
  if (!posed) model.resetPartTranslationMatrices();

  Ptr<Shape> shape = new Shape();
  Ptr<VertexGeometry> geometry;
  if (g_genIdxTriSetNodes)
    geometry = new IndexedTriangleSet();
  else
    geometry = new IndexedFaceSet();
  // Null for an IndexedTriangleSet, which rules out the corner-indexed form below.
  auto* faces = dynamic_cast<IndexedFaceSet*>(geometry.get());
  // The Coordinate, Normal and colour or texture nodes get names from this id, so that several
  // shapes of the model can share them.
  const String id = nodeIdentityHex(model);

  ModelExport e{model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, {}};
  e.geometry = geometry.get();
  e.hasRoot = root != nullptr;
  Node* effectNode = model.effect.value.get();
  e.effect = asEffect(effectNode);
  if (!e.effect) throwUnexportableEffect(effectNode);
  e.effect->prepareExportShape(*shape);
  // From here on the name belongs to the exported material, so the table must no longer lead to
  // the effect.
  removeNamedNodeFromDefTable(*e.effect);
  if (auto* colours = dynamic_cast<ColorEffect*>(e.effect)) {
    e.colour = new Color();
    e.colour->name = String("t") + id;
    geometry->color.value = e.colour;
    geometry->solid.value = !colours->backfaceRender.value;
  } else if (auto* texture = dynamic_cast<TextureEffect*>(e.effect)) {
    e.texCoord = new TextureCoordinate();
    e.texCoord->name = String("t") + id;
    geometry->texCoord.value = e.texCoord;
    geometry->solid.value = !texture->backfaceRender.value;
  } else if (isMonoColorEffect(e.effect)) {
    // No list per vertex is needed: the shape's appearance carries the one colour.
    e.monoColour = true;
  } else {
    throwUnexportableEffect(effectNode);
  }
  e.coordinate = new Coordinate();
  e.coordinate->name = String("c") + id;
  e.normal = new Normal();
  e.normal->name = String("n") + id;
  geometry->coord.value = e.coordinate;
  geometry->normal.value = e.normal;
  shape->geometry.value = geometry.get();

  buildFromParts(*geometry, model.flatParts);
  // In the corner-indexed form the faces index the effect's own list. Otherwise vertices are split
  // where needed and each point has its own colour or texture coordinate.
  const bool cornerIndexed = g_genColorIndex && faces && !e.monoColour;
  if (cornerIndexed) {
    fillEffectIndices(model, *faces);
    // Clearing the pointers keeps appendEntries from adding to the lists that fillEffectIndices
    // has just filled. The geometry still holds the nodes.
    e.colour = nullptr;
    e.texCoord = nullptr;
  } else {
    splitAndGroup(*geometry, model);
    if (e.colour) e.colour->color.value.resize(0);
    if (e.texCoord) e.texCoord->point.value.resize(0);
  }
  // The part walk appends these lists anew in group order, so what the build left in them has to
  // go or each point would be there twice. A mono-colour model keeps the built lists, as
  // exportPartTree skips appending for it.
  if (!e.monoColour) {
    e.coordinate->point.value.resize(0);
    e.normal->vector.value.resize(0);
  }

  // The model's scale is applied in one place only: by the wrapper if there is one, otherwise in
  // the points.
  const Vec3<float> s = wraps ? Vec3<float>{1, 1, 1} : model.scale.value;
  const Matrix position = root ? Matrix{} : transformMatrix(s, model.rotation.value, model.translation.value);
  const Matrix rotation = rotationMatrix(model.rotation.value);
  // The depth starts at -1 because exportPartTree records depth + 1: top parts get 0, their
  // children 1.
  model.forEachTopPart([&](Art& part) { exportPartTree(e, part, s, -1, position, rotation); });
  // Done after the walk, which still appends to the Normal node. The crease angle of almost pi has
  // the viewer smooth nearly every edge when it computes normals itself.
  if (!g_genNormals) {
    geometry->normal.value = nullptr;
    if (faces) faces->creaseAngle.value = 3.14f;
  }
  // A segmented model: its Transform tree stands in for its shapes.
  if (model.exportTreeBuilt) {
    // This branch writes the root and returns, so the wrapper, the humanoid and the Script steps
    // below do not apply to a segmented model.
    fillPartSegments(model, *geometry, shape->appearance.value.get());
    if (copyName) root->name = model.name;
    writeBuiltNode(*root, out, containerField);
    return;
  }
  for (Art* part : model.flatParts)
    if (Effect* own = asEffect(part->effect.value)) own->exportShape = nullptr;
  // Set just while the parts are segmented. The loops before and after clear the part effects as
  // well, so that no effect keeps a shape from this or an earlier export.
  e.effect->exportShape = shape.get();
  wrapper->children.value.append(shape.get());
  int offset = 0;
  model.forEachTopPart([&](Art& part) {
    segmentPart(*geometry, part, wrapper->children.value, offset, e.effect, g_genNormals);
  });
  e.effect->exportShape = nullptr;
  for (Art* part : model.flatParts)
    if (Effect* own = asEffect(part->effect.value)) own->exportShape = nullptr;
  // A single shape has no other to share its colours or texture coordinates with, so their names
  // are dropped.
  if (wrapper->children.value.count < 2) {
    if (e.colour) e.colour->name = "";
    if (e.texCoord) e.texCoord->name = "";
    if (cornerIndexed) {
      if (Node* c = geometry->color.value.get()) c->name = "";
      if (Node* t = geometry->texCoord.value.get()) t->name = "";
    }
  } else {
    compact(*geometry);
  }

  // In a humanoid export the shapes are not written here: fillHumanoid makes them the humanoid's
  // skin.
  if (!g_genHAnimNodes) {
    if (copyName) {
      if (wraps) {
        wrapper->name = model.name;
      } else if (wrapper->children.value.count == 1) {
        shape->name = model.name;
      } else {
        // Several shapes can not all carry the model's name, so a Group takes it and the shapes
        // become its children.
        Ptr<Group> group = new Group();
        group->name = model.name;
        group->children.value = wrapper->children.value;
        wrapper->children.value.resize(0);
        wrapper->children.value.append(group.get());
      }
    }
    if (wraps) {
      writeBuiltNode(*wrapper, out, containerField);
    } else {
      for (const Ptr<Node>& child : wrapper->children.value) writeBuiltNode(*child, out, containerField);
    }
  }

  // The root comes last. A humanoid takes the finished shapes, and a Script follows the shapes
  // whose Coordinate its crd field refers to.
  if (auto* humanoid = dynamic_cast<HAnimHumanoid*>(root)) {
    fillHumanoid(*humanoid, e, *wrapper, pivots);
    writeBuiltNode(*humanoid, out, containerField);
  } else if (auto* script = dynamic_cast<Script*>(root)) {
    fillSkinScript(*script, e);
    writeBuiltNode(*script, out, containerField);
  }
}

}  // namespace

// Writes the model, then puts its parts back in order: generated vertices are dropped only now,
// because the part walk and the joints count them, and the world matrices are computed again for
// whoever uses the model next.
void writeModel(Quiltex& model, String& out, bool copyName, const char* containerField) {
  writeModelNodes(model, out, copyName, containerField);
  if (!g_genColorIndex) model.discardGeneratedVertices();
  model.updateWorldMatrices(Matrix{});
}
