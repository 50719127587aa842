/*
 * Turns a script-skinned avatar into an editable model, building it beside the open scene and
 * exchanging the two only at the end, so a refusal on the way changes nothing. findInputs gathers
 * the nodes and lists to read; the joint triples then give the tree of parts, the colours or
 * texture coordinates give the effect and the corner list, and the corners give the triangles.
 * That order matters: a face's vertex number is looked up as a position in the parts' vertices
 * laid end to end, so the parts must be complete first. Names, pivots and gestures follow on the
 * finished parts, before replaceScene lets the old nodes go.
 */
#include "commands/skinned_avatar_import.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "anim/anim.h"
#include "commands/anim_control_panel.h"
#include "commands/gesture_builder.h"
#include "commands/pose_reduction.h"
#include "core/modified.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/version.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "nodes/script_node.h"
#include "nodes/shape.h"
#include "platform/message_box.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

// A refusal: the file stays loaded as it was read.
struct AvatarError {
  // The middle of a sentence: the catch in rebuildModelFromSkinnedScene puts the opening words
  // before it and the full stop after it.
  String message;
};

// The last declared field of the name and type, searched from the last declaration.
Field* declaredField(Node& node, const char* name, int type) {
  // A declaration's position doubles as its field number. The search ends at the first name match
  // from the back, so a wrong type there gives null even if an earlier declaration of that name
  // would fit.
  M_<Properties>& declarations = node.properties();
  for (int i = declarations.count - 1; i >= 0; --i)
    if (declarations.data[i].name == name) {
      Field* field = node.field(i);
      return field && field->typeCode() == type ? field : nullptr;
    }
  return nullptr;
}

// The cast is unchecked, so the type code passed in must be the one for lists of T. The answer
// points into the node's own field and is null for a null node or a missing field.
template <class T>
const M_<T>* listField(Node* node, const char* name, int type) {
  Field* field = node ? declaredField(*node, name, type) : nullptr;
  return field ? &static_cast<FD<T, Multiple>*>(field)->value : nullptr;
}

// Plain pointers that own nothing: they hold only while the scene keeps its nodes, so everything
// is read before replaceScene. Null means not found; shape, protoInterface, script and vgroups are
// required, the others may be absent.
struct AvatarInputs {
  Shape* shape = nullptr;
  IndexedFaceSet* faces = nullptr;
  Coordinate* points = nullptr;
  ProtoInterface* protoInterface = nullptr;
  // The use of the avatar's PROTO whose fields the gesture clocks drive.
  Node* protoNode = nullptr;
  Script* script = nullptr;
  const M_<int>* vgroups = nullptr;
  const M_<Vec3<float>>* positions = nullptr;
  const M_<Ptr<Node>>* driven = nullptr;
  const M_<String>* jointNames = nullptr;
  const M_<String>* gestureNames = nullptr;
};

// Each input from the rows, the last row first.
AvatarInputs findInputs() {
  AvatarInputs in;
  ProtoDeclare* declaration = nullptr;
  for (int row = sceneTreeRows.count - 1; row >= 0; --row) {
    Node* node = sceneTreeRows[unsigned(row)].node.get();
    if (!in.shape)
      if (auto* shape = dynamic_cast<Shape*>(node)) {
        auto* faces = dynamic_cast<IndexedFaceSet*>(shape->geometry.value.get());
        auto* points = faces ? dynamic_cast<Coordinate*>(faces->coord.value.get()) : nullptr;
        // A shape with another coordinate name is passed over and the search goes on, so other
        // geometry may stand in the scene.
        if (points && points->name == "PointList") {
          in.shape = shape;
          in.faces = faces;
          in.points = points;
        }
      }
    if (!declaration) declaration = dynamic_cast<ProtoDeclare*>(node);
    if (!in.protoNode) in.protoNode = dynamic_cast<ProtoInstance*>(node);
    if (!in.script) in.script = dynamic_cast<Script*>(node);
  }
  in.protoInterface = declaration ? declaration->interface() : nullptr;
  in.vgroups = listField<int>(in.script, "vgroups", MFInt32);
  in.positions = listField<Vec3<float>>(in.script, "P", MFVec3f);
  in.driven = listField<Ptr<Node>>(in.script, "ts", MFNode);
  in.jointNames = listField<String>(in.protoInterface, "jointNames", MFString);
  in.gestureNames = listField<String>(in.protoInterface, "gestureNames", MFString);
  return in;
}

// The face set's corners as read, with the effect entry of each corner; an entry shared by corners of
// two different vertices is copied, so every entry belongs to one vertex (on copies of the lists).
struct Corners {
  M_<int> vertex;
  M_<int> entry;
};

// The first vertex to use an entry owns it; another vertex gets a copy at the end of the list.
// With two entries, vertices 0, 1, 2 and entry indices 0, 0, 1, vertex 0 owns entry 0, vertex 1
// gets a copy as entry 2 and vertex 2 owns entry 1, so the list grows to three.
template <class T>
Corners cornersWithOwnEntries(const M_<int>& coordIndex, const M_<int>& entryIndex, M_<T>& entries) {
  Corners corners;
  std::vector<int> ownerOf(size_t(entries.count), -1);
  // Both lists are read at the same position j, so an index list of another length, an empty one
  // included, gives way to the coordinate indices.
  const M_<int>& index = entryIndex.count == coordIndex.count ? entryIndex : coordIndex;
  for (int j = 0; j < coordIndex.count; ++j) {
    const int v = coordIndex.data[j];
    // Negative numbers end a face. They are dropped here, so the corners lie without gaps and
    // later code needs no test for negative vertices.
    if (v < 0) continue;
    int e = index.data[j];
    if (e < 0 || e >= int(ownerOf.size()))
      throw AvatarError{"a colour or texture index lies outside its list"};
    if (ownerOf[size_t(e)] == -1) {
      ownerOf[size_t(e)] = v;
    } else if (ownerOf[size_t(e)] != v) {
      entries.append(entries.data[e]);
      e = entries.count - 1;
      // Keeps ownerOf as long as entries; the range test above relies on it.
      ownerOf.push_back(v);
    }
    corners.vertex.append(v);
    corners.entry.append(e);
  }
  return corners;
}

// The parts from the joint triples; left-out joints (too deep) are kept alive in unplaced.
void buildJointParts(Quiltex& model, const AvatarInputs& in, M_<Ptr<Node>>& unplaced) {
  const M_<int>& vg = *in.vgroups;
  const M_<Vec3<float>>& points = in.points->point.value;
  // Stands in as root until a joint of depth 0 takes its place, so a joint of depth 1 always finds
  // a parent.
  Ptr<ImmediatePart> placeholder = new ImmediatePart();
  model.skeleton.value.append(placeholder.get());
  // The path from the root to the last placed joint, each entry's depth equal to its position.
  // That is why cutting it to depth entries leaves the parent last.
  std::vector<std::pair<Art*, int>> chain{{placeholder.get(), 0}};  // part and depth, root first
  // Three numbers per joint: depth, first vertex and the vertex after the last. An incomplete
  // triple at the end is ignored: seven numbers make two joints.
  for (int k = 0; 3 * (k + 1) <= vg.count; ++k) {
    const int depth = vg.data[3 * k], first = vg.data[3 * k + 1], end = vg.data[3 * k + 2];
    // Equal ends are allowed and give a joint without vertices.
    if (first < 0 || first > end || end > points.count)
      throw AvatarError{"a joint's vertex range lies outside the point list"};
    Ptr<ImmediatePart> part = new ImmediatePart();
    if (in.jointNames && k < in.jointNames->count) part->name = in.jointNames->data[k];
    if (in.positions && k < in.positions->count) part->translation.value = in.positions->data[k];
    for (int v = first; v < end; ++v) part->coord.value.append(points.data[v]);
    const int previous = chain.back().second;
    if (depth == 0) {
      model.skeleton.value.data[0] = part.get();
      chain = {{part.get(), 0}};
    } else if (depth >= 1 && depth <= previous + 1) {
      // For depths 0, 1, 2, 1 the chain holds three parts when the last joint comes; it is cut to
      // the root, which takes the joint as its second child.
      chain.resize(size_t(depth));
      chain.back().first->part.value.append(part.get());
      chain.push_back({part.get(), depth});
    } else {
      // The chain stays as it was: after a joint of depth 1, one of depth 3 is left out, and a
      // following depth 2 still hangs under the first.
      unplaced.append(part.get());
    }
  }
  model.rebuildParts();
}

// Colours win when the face set has both. The corners are filled here because their entry numbers
// refer to the list chosen, as extended by the copies.
void applyEffect(Quiltex& model, const AvatarInputs& in, Corners& corners) {
  const M_<int>& coordIndex = in.faces->coordIndex.value;
  if (auto* colours = dynamic_cast<Color*>(in.faces->color.value.get())) {
    Ptr<ColorEffect> effect = new ColorEffect();
    effect->color.value = colours->color.value;
    corners = cornersWithOwnEntries(coordIndex, in.faces->colorIndex.value, effect->color.value);
    model.effect.set(effect.get());
  } else if (auto* coordinates = dynamic_cast<TextureCoordinate*>(in.faces->texCoord.value.get())) {
    Ptr<TextureEffect> effect = new TextureEffect();
    effect->texCoord.value = coordinates->point.value;
    corners = cornersWithOwnEntries(coordIndex, in.faces->texCoordIndex.value, effect->texCoord.value);
    auto* appearance = dynamic_cast<Appearance*>(in.shape->appearance.value.get());
    auto* image = appearance ? dynamic_cast<ImageTexture*>(appearance->texture.value.get()) : nullptr;
    if (image && image->url.value.count) effect->url.value = image->url.value.data[0];
    model.effect.set(effect.get());
  } else {
    throw AvatarError{"the face set has neither colours nor texture coordinates"};
  }
  model.forEachTopPart([&](Art& part) { part.inheritEffect(asEffect(model.effect.value.get())); });
}

// The corners three at a time, each triangle to the first of its corners' owners in flat order.
void buildTrianglesFromFaceList(Quiltex& model, const Corners& corners) {
  struct Owner {
    Art* part;
    int index;
  };
  // Position n is the n-th vertex counted through the flat parts: with parts of 4 and 3 vertices,
  // vertex 5 is index 1 of the second part.
  std::vector<Owner> owners;
  for (Art* part : model.flatParts)
    for (int v = 0; v < part->coord.value.count; ++v) owners.push_back({part, v});
  // Face ends are gone from the corners, so this counts on every face being a triangle. One or two
  // corners left over at the end are dropped.
  for (int j = 0; j + 2 < corners.vertex.count; j += 3) {
    S_Triangle triangle;
    Art* holder = nullptr;
    for (int c = 0; c < 3; ++c) {
      const int v = corners.vertex.data[j + c];
      if (v >= int(owners.size())) throw AvatarError{"a face names a vertex no joint holds"};
      triangle.corners[c] = {owners[size_t(v)].part, owners[size_t(v)].index, corners.entry.data[j + c]};
      Art* owner = owners[size_t(v)].part;
      if (!holder || owner->flatIndex < holder->flatIndex) holder = owner;
    }
    // One part stores the triangle, but each corner keeps its own part and index, so a triangle
    // can span several joints.
    holder->triangles.append(triangle);
  }
}

// The new children go in first; then the node types and PROTO declarations beyond the built-in
// ones are dropped, and the view state kept for the old tree is cleared. selLine is a row number,
// so it returns to 0 before the rows are listed anew.
void replaceScene(Quiltex& model, Node& gestures) {
  M_<Ptr<Node>> children;
  children.append(&model);
  children.append(&gestures);
  currentScene->children.set(children);
  resizeNodeTypeTable(builtInTypeCount);
  g_protoDeclares.resize(0);
  currentScene->collapse.value.resize(0);
  currentScene->wOpen.value.resize(0);
  currentScene->wPos.value.resize(0);
  currentScene->selLine.value = 0;
  rebuildSceneTreeList();
  markModified();
  refreshAfterSceneEdit(false);
}

}  // namespace

void nameJointsFromScript(Quiltex& model, const String& text) {
  const char* all = text.text();
  for (const char* at = std::strstr(all, "rot_"); at; at = std::strstr(at, "rot_")) {
    const char* name = at + 4;
    const char* open = std::strchr(name, '(');
    const char* bracket = std::strchr(name, '[');
    // Both searches run to the end of the text, so a failure here means no later name can be
    // complete either.
    if (!open || !bracket) return;
    char* after = nullptr;
    const long number = std::strtol(bracket + 1, &after, 10);
    // strtol leaves after at its start when no digits follow, so an index such as [i] names
    // nothing. With rot_Hip(a) and then [3, part 3 becomes Hip.
    if (after != bracket + 1 && number >= 0 && number < model.flatParts.count)
      {
      String part;
      part.append(name, unsigned(open - name));
      model.flatParts[unsigned(number)]->name = part;
    }
    at = bracket + 1;
  }
}

// Answers false silently when a required input is absent, and with a message when the data
// contradict each other; either way before the scene is touched.
bool rebuildModelFromSkinnedScene() {
  if (!currentScene) return false;
  const AvatarInputs in = findInputs();
  if (!in.shape || !in.protoInterface || !in.script || !in.vgroups) return false;
  Ptr<Quiltex> model = new Quiltex();
  model->version.value = kProgramVersion;
  M_<Ptr<Node>> unplaced;
  try {
    buildJointParts(*model, in, unplaced);
    if (model->flatParts.count == 0) return false;
    Corners corners;
    applyEffect(*model, in, corners);
    buildTrianglesFromFaceList(*model, corners);
  } catch (const AvatarError& error) {
    showMessage((String("The avatar was not rebuilt: ") + error.message + ".").text(),
                messageOk | messageIconInformation);
    return false;
  }
  model->renumberParts();
  // Has to come before the translations are turned into pivot points below.
  if (model->flatParts.count > 1 && model->flatParts[1]->name == "Center")
    model->flatParts[1]->translation.value = {0, 0, 0};
  convertTranslationsToPivotPoints(*model);
  model->rebuildVertexUserLists();
  model->validatePartLinks();
  // The script text is used only when the PROTO declares no jointNames; a declared but empty list
  // still counts as present.
  if (!in.jointNames && in.script->url.value.count) nameJointsFromScript(*model, in.script->url.value.data[0]);
  Ptr<GestureGroup> gestures = new GestureGroup();
  const M_<Ptr<Node>> none;
  const M_<String> noNames;
  // Missing lists are passed as empty ones, and without an instance of the PROTO its interface
  // serves as the node to drive.
  buildGestures(*gestures, *model, in.driven ? *in.driven : none,
                in.protoNode ? *in.protoNode : static_cast<Node&>(*in.protoInterface),
                in.gestureNames ? *in.gestureNames : noNames);
  markModelChanged(*model);
  model->meshDirty = true;
  replaceScene(*model, *gestures);
  if (gestures->mobility.value.count)
    if (auto* first = dynamic_cast<Anim*>(gestures->mobility.value[0u].get())) showAnimInPanel(first);
  return true;
}
