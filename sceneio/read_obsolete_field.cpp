// Field names of older model files. Earlier versions of the program wrote
// fields that are gone or replaced; their words are read here, by node type:
// thrown away, stored where the information lives today (converted where the
// meaning changed), or refused. The model and part entries that the writers
// still produce without a field declaration, and the fields an export adds to
// an ankle driver, are read here too.

#include <cmath>
#include <cstring>
#include <string>

#include "core/edit_mode.h"
#include "core/effect_type_flags.h"
#include "core/list_text.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/node_type_registry.h"
#include "core/scene_text.h"
#include "nodes/option_tools.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/indexed_geometry.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/read_node.h"

namespace {

enum class Action {
  // Read the value and throw it away.
  DiscardBoolean,
  DiscardInteger,
  DiscardNumber,
  DiscardText,
  DiscardVector,
  DiscardIntegers,
  DiscardNumbers,
  DiscardColours,
  DiscardNode,
  // Read the value into the target field, its set not run.
  Store,
  // Store, and a copy into the second field.
  StoreWithCopy,
  // Read node statements into the target list field.
  ReadNodeList,
  // The word marks an older layout that cannot be read.
  RefuseChildren,
  // Scene: FALSE clears the wireframe bit; TRUE sets the skeleton-edit bit.
  ClearWireframeWhenFalse,
  SetSkeletonEditWhenTrue,
  // Into the program's tool and settings nodes, when they exist.
  StoreInTransformTool,
  StoreWindowSize,
  // Number v: 1 / v set into the target through its set.
  SetReciprocal,
  // Integer n: the target becomes the list (n - 1).
  CountToLastIndex,
  // Number a: the target colour becomes (a, a, a).
  IntensityToColor,
  // Number t: the target becomes t minus the second field, truncated.
  OffsetFrom,
  // Hair: lists of older patches become strands and locks.
  ReadStrands,
  ReadLocks,
  // Model and part entries without a field declaration.
  ModelCoordIndex,
  ModelPatchOwner,
  ModelLinks,
  ModelGeometry,
  ModelAppearance,
  PartSplitSources,
  PartColors,
  PartTexCoords,
  PartShow,
};

struct ObsoleteField {
  const char* typeName;
  const char* names;  // blank-separated
  Action action;
  const char* target = nullptr;
  const char* second = nullptr;
};

// Within a type the rows are tried in order, the first match winning.
constexpr ObsoleteField kObsoleteFields[] = {
    {"Scene", "outputX3DVRMLClasic colorOwnership", Action::DiscardBoolean},
    {"Scene", "sameScreenPosition", Action::StoreInTransformTool, "sameScreenPosition"},
    {"Scene", "wireframe", Action::ClearWireframeWhenFalse},
    {"Scene", "xRayEdit", Action::SetSkeletonEditWhenTrue},
    {"Scene",
     "openOutputFolder outputGZipped outputVRML outputX3DVRMLClassic outputX3DXML outputObj outputSculpties "
     "outputPovRay outputPovRayMovie movieAVI movieMPG movieMP4 movieFLV genHAnimNodes genIdxTriSetNodes "
     "genContactSBVT genNormals genColorIndex autoOutSegmentedParts",
     Action::DiscardBoolean},
    {"Scene", "roundCoordsOutput", Action::DiscardInteger},
    {"Scene", "outScriptAsRoutes", Action::DiscardBoolean},

    {"Quiltex", "coordIndex", Action::ModelCoordIndex},
    {"Quiltex", "patchOwner", Action::ModelPatchOwner},
    {"Quiltex", "link", Action::ModelLinks},
    {"Quiltex", "templateOutput partTreeFieldName translatePartFieldName outputFile", Action::DiscardText},
    {"Quiltex", "children", Action::RefuseChildren, "skeleton"},
    {"Quiltex", "write multiCage outputSingleIfs clearCycle", Action::DiscardBoolean},
    {"Quiltex", "geometry", Action::ModelGeometry},
    {"Quiltex", "appearance", Action::ModelAppearance, "effect"},
    {"Quiltex", "mirrorGroup", Action::DiscardNode},

    {"Part ImmediatePart", "children", Action::RefuseChildren, "part"},
    {"Part ImmediatePart", "isJoint", Action::DiscardBoolean},
    {"Part ImmediatePart", "rc", Action::PartSplitSources},
    {"Part ImmediatePart", "color", Action::PartColors},
    {"Part ImmediatePart", "texCoord", Action::PartTexCoords},
    {"Part ImmediatePart", "show", Action::PartShow},
    {"Part ImmediatePart", "coordLen", Action::DiscardInteger},
    {"Part ImmediatePart", "localDrag", Action::DiscardVector},
    {"Part ImmediatePart", "clearCycle", Action::DiscardBoolean},

    {"NurbsPatch", "mirrorTug", Action::Store, "mirror"},
    {"NurbsPatch", "backfaceTug sameViewPositionTug ringTug", Action::DiscardBoolean},
    {"NurbsPatch", "numOfRings", Action::DiscardInteger},
    {"NurbsPatch", "xTug yTug zTug", Action::DiscardBoolean},
    {"NurbsPatch", "color", Action::DiscardColours},

    {"Hair", "bendyLathe", Action::ReadStrands, "strand"},
    {"Hair", "nurbsPatch", Action::ReadLocks, "lock"},

    {"CCLathe", "master", Action::DiscardBoolean},

    // An exported ankle driver names its model's Script and part entries (sceneio/export_ankle_driver);
    // read back, the driver has no parts to turn, so the words are passed over.
    {"AnimByAnkle", "script", Action::DiscardNode},
    {"AnimByAnkle", "pelvisIdx hipIdx kneeIdx ankleIdx", Action::DiscardInteger},
    {"AnimByAnkle", "hipTran kneeTran ankleTran", Action::DiscardVector},

    {"BranchJoinNegX BranchJoinPosX BranchJoinNegY BranchJoinPosY BranchJoinNegZ BranchJoinPosZ", "vertexLen",
     Action::Store, "numOf"},

    {"ECScale CCScale CCRingScale", "fNegX", Action::SetReciprocal, "negX"},
    {"ECScale CCScale CCRingScale", "fPosX", Action::SetReciprocal, "posX"},
    {"ECScale CCScale CCRingScale", "fNegZ", Action::SetReciprocal, "negZ"},
    {"ECScale CCScale CCRingScale", "fPosZ", Action::SetReciprocal, "posZ"},

    {"Stem", "xPointCnt", Action::CountToLastIndex, "staves"},
    {"Stem", "yPointCnt", Action::Store, "bands"},
    {"Stem", "joinEnds xJoinEnds", Action::Store, "uWrap"},

    {"LowPass", "amp", Action::StoreWithCopy, "resonance", "pass"},

    {"SurfaceGenerator", "generators", Action::ReadNodeList, "generator"},

    {"JoinVertex", "fromVertex", Action::Store, "srcCoord"},
    {"JoinVertex", "toVertex", Action::Store, "dstCoord"},
    {"JoinVertex", "breakPoly", Action::DiscardInteger},

    {"TransferVertex", "toVertex", Action::OffsetFrom, "numOf", "fromVertex"},

    {"TransferBCyl", "distance", Action::Store, "height"},
    {"TransferBCyl", "baseRad", Action::Store, "radius"},

    {"CenterJoint", "baseVertex", Action::OffsetFrom, "fromVertex", "fromVertex"},

    {"Switch", "choice", Action::ReadNodeList, "children"},
    {"LOD", "level", Action::ReadNodeList, "children"},

    {"TimeSensor", "freezeControlled samplePoseEnabled", Action::DiscardBoolean},

    {"Morpher", "translation", Action::DiscardVector},

    {"Settings", "tugVertex0X", Action::DiscardBoolean},
    {"Settings", "windowSize", Action::StoreWindowSize},
    {"Settings", "backgroundColor scene3DFontColor", Action::DiscardVector},
    {"Settings", "perspective shiftDragTranslate", Action::DiscardBoolean},

    {"ColorEffect", "ambientIntensity", Action::IntensityToColor, "ambient"},
    {"ColorEffect", "diffuseColor", Action::Store, "diffuse"},
    {"ColorEffect", "emissiveColor", Action::Store, "emissive"},
    {"ColorEffect", "specularColor", Action::Store, "specular"},

    {"TextureEffect", "ambientIntensity", Action::IntensityToColor, "ambient"},
    {"TextureEffect", "emissiveColor", Action::Store, "emissive"},
    {"TextureEffect", "specularColor", Action::Store, "specular"},

    {"FuseSurface", "basePoint", Action::Store, "baseCoord"},
    {"FuseSurface", "multiply", Action::Store, "coordChange"},
    {"FuseSurface", "enabled", Action::Store, "bond"},
    {"FuseSurface", "polyMapAid", Action::Store, "polyMapAid"},
    {"FuseSurface", "polyMapAidMirror", Action::Store, "polyMapAidMirror"},

    {"PolyToNurbs", "update", Action::DiscardBoolean},
    {"PolyToNurbs", "random", Action::DiscardIntegers},

    {"Oscillator", "point fPoint", Action::Store, "note"},
    {"Oscillator", "weight", Action::Store, "fWeight"},
    {"Oscillator", "knot", Action::Store, "fKnot"},
    {"Oscillator", "timbre", Action::ReadNodeList, "filter"},
    {"Oscillator", "multiple amplitude phase harmonic envelope", Action::DiscardNumbers},

    {"Larynx", "amplitude phase multiple", Action::DiscardNumbers},
};

// Whether word is one of the blank-separated words of list.
bool listsWord(const char* list, const char* word, size_t length) {
  for (const char* p = list; *p;) {
    const char* end = std::strchr(p, ' ');
    size_t n = end ? size_t(end - p) : std::strlen(p);
    if (n == length && std::memcmp(p, word, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

bool rowIsForType(const ObsoleteField& row, const String& typeName) {
  return listsWord(row.typeName, typeName.text(), size_t(typeName.length()));
}

// The first name of the row that stands at pos as a keyword; it is consumed.
bool acceptRowName(const ObsoleteField& row, const String& text, int& pos) {
  for (const char* p = row.names; *p;) {
    const char* end = std::strchr(p, ' ');
    const std::string name = end ? std::string(p, end) : std::string(p);
    if (acceptKeyword(text, pos, name.c_str())) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

Field& fieldNamed(Node* node, const char* name) {
  Field* field = findFieldByName(node, name);
  if (!field) throw node;
  return *field;
}

template <class T, class K>
FD<T, K>& typedFieldNamed(Node* node, const char* name) {
  FD<T, K>* field = typedField<T, K>(node, name);
  if (!field) throw node;
  return *field;
}

template <class T>
T readValue(const String& text, int& pos) {
  FD<T, Single> scratch;
  scratch.parseValue(text, pos);
  return scratch.value;
}

template <class T>
M_<T> readList(const String& text, int& pos) {
  FD<T, Multiple> scratch;
  scratch.parseValue(text, pos);
  return scratch.value;
}

// A number that must fit an int once truncated toward zero.
int truncatedToInt(double value, Field& field) {
  const double whole = std::trunc(value);
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) throw &field;
  return int(whole);
}

Quiltex& modelOf(Node* node) {
  Quiltex* model = asModel(node);
  if (!model) throw node;
  return *model;
}

Art& partOf(Node* node) {
  Art* part = asPart(node);
  if (!part) throw node;
  return *part;
}

template <class T>
void storeMember(M_<T>& member, const String& text, int& pos) {
  member = readList<T>(text, pos);
}

// Reads an older list of patches into the list field, then gives each entry
// read the class of today: a patch that is none is dropped.
template <class Converted, class Copy>
void readPatchesAs(FD<Ptr<Node>, Multiple>& list, const String& text, int& pos, Copy copy) {
  const int first = list.value.count;
  readNodeList(list.value, text, pos);
  for (int i = list.value.count - 1; i >= first; --i) {
    auto* patch = dynamic_cast<NurbsPatch*>(list.value.data[i].get());
    if (!patch) {
      list.value.erase(i);
      continue;
    }
    auto* converted = new Converted();
    copy(*converted, *patch);
    list.value.data[i] = converted;
  }
}

void applyRow(const ObsoleteField& row, const String& text, int& pos, Node* node) {
  switch (row.action) {
    case Action::DiscardBoolean:
      readValue<bool>(text, pos);
      return;
    case Action::DiscardInteger:
      readValue<int>(text, pos);
      return;
    case Action::DiscardNumber:
      readValue<float>(text, pos);
      return;
    case Action::DiscardText:
      readValue<String>(text, pos);
      return;
    case Action::DiscardVector:
      readValue<Vec3<float>>(text, pos);
      return;
    case Action::DiscardIntegers:
      readList<int>(text, pos);
      return;
    case Action::DiscardNumbers:
      readList<float>(text, pos);
      return;
    case Action::DiscardColours:
      readList<Color3f>(text, pos);
      return;
    case Action::DiscardNode:
      readValue<Ptr<Node>>(text, pos);
      return;
    case Action::Store:
      fieldNamed(node, row.target).parseValue(text, pos);
      return;
    case Action::StoreWithCopy: {
      auto& stored = typedFieldNamed<float, Multiple>(node, row.target);
      auto& copy = typedFieldNamed<float, Multiple>(node, row.second);
      stored.parseValue(text, pos);
      copy.value = stored.value;
      return;
    }
    case Action::ReadNodeList:
      readNodeList(typedFieldNamed<Ptr<Node>, Multiple>(node, row.target).value, text, pos);
      return;
    case Action::RefuseChildren:
      throw SceneReadError{String("\"children\" of an older layout: the parts belong in \"") + row.target +
                           "\""};
    case Action::ClearWireframeWhenFalse:
      if (!readValue<bool>(text, pos)) typedFieldNamed<int, Single>(node, "mode").value &= ~kWireframeModeBit;
      return;
    case Action::SetSkeletonEditWhenTrue:
      if (readValue<bool>(text, pos))
        typedFieldNamed<int, Single>(node, "mode").value |= kSkeletonEditModeBit;
      return;
    case Action::StoreInTransformTool: {
      const bool value = readValue<bool>(text, pos);
      if (auto* field = typedField<bool, Single>(g_transformCP.get(), row.target)) field->value = value;
      return;
    }
    case Action::StoreWindowSize: {
      const Vec2<float> size = readValue<Vec2<float>>(text, pos);
      if (settingsNode) settingsNode->win3dSize.value = size;
      return;
    }
    case Action::SetReciprocal: {
      auto& field = typedFieldNamed<float, Single>(node, row.target);
      const float v = readValue<float>(text, pos);
      if (v == 0) throw static_cast<Field*>(&field);
      field.set(1 / v);
      return;
    }
    case Action::CountToLastIndex: {
      auto& field = typedFieldNamed<int, Multiple>(node, row.target);
      const int n = readValue<int>(text, pos);
      field.value.resize(0);
      field.value.append(truncatedToInt(double(n) - 1, field));
      return;
    }
    case Action::IntensityToColor: {
      const float a = readValue<float>(text, pos);
      typedFieldNamed<Color3f, Single>(node, row.target).value = Color3f{a, a, a};
      return;
    }
    case Action::OffsetFrom: {
      auto& field = typedFieldNamed<int, Single>(node, row.target);
      const int from = typedFieldNamed<int, Single>(node, row.second).value;
      field.value = truncatedToInt(double(readValue<float>(text, pos)) - from, field);
      return;
    }
    case Action::ReadStrands:
      readPatchesAs<Strand>(
          typedFieldNamed<Ptr<Node>, Multiple>(node, row.target), text, pos,
          [](Strand& strand, NurbsPatch& patch) { strand.point.value = patch.point.value; });
      return;
    case Action::ReadLocks:
      readPatchesAs<Lock>(typedFieldNamed<Ptr<Node>, Multiple>(node, row.target), text, pos,
                          [](Lock& lock, NurbsPatch& patch) {
                            lock.point.value = patch.point.value;
                            lock.weight.value = patch.weight.value;
                            lock.uKnot.value = patch.uKnot.value;
                            lock.vKnot.value = patch.vKnot.value;
                            lock.order.value = patch.order.value;
                            lock.endSP.value = patch.endSP.value;
                            lock.uJoinEnds.value = patch.uJoinEnds.value;
                            lock.beginSP.value = patch.beginSP.value;
                            lock.dim.value = patch.dim.value;
                          });
      return;
    case Action::ModelCoordIndex:
      storeMember(modelOf(node).savedCoordIndex, text, pos);
      return;
    case Action::ModelPatchOwner:
      storeMember(modelOf(node).savedPatchOwner, text, pos);
      return;
    case Action::ModelLinks:
      // Resolved against the patches and the cage table once the model is read.
      modelOf(node).readLinks(text, pos);
      return;
    case Action::ModelGeometry: {
      // A mesh of another type leaves the model's own.
      Quiltex& model = modelOf(node);
      Ptr<Node> mesh = readValue<Ptr<Node>>(text, pos);
      if (auto* faces = dynamic_cast<IndexedFaceSet*>(mesh.get())) model.renderMesh = faces;
      return;
    }
    case Action::ModelAppearance: {
      auto& effect = typedFieldNamed<Ptr<Node>, Single>(node, row.target);
      readValue<Ptr<Node>>(text, pos);
      effect.set(Ptr<Node>(newNodeOfType(int(NodeTypeId::ColorEffect))));
      return;
    }
    case Action::PartSplitSources:
      storeMember(partOf(node).splitSources, text, pos);
      return;
    case Action::PartColors:
      storeMember(partOf(node).vertexColors, text, pos);
      return;
    case Action::PartTexCoords:
      storeMember(partOf(node).vertexTexCoords, text, pos);
      return;
    case Action::PartShow:
      partOf(node).show = readValue<bool>(text, pos);
      return;
  }
}

}  // namespace

void readObsoleteField(const String& text, int& pos, Node* node) {
  const int type = node->typeId();
  if (type < 0 || type >= builtInTypeCount) throw node;  // PROTO types have no older names
  const String& typeName = nodeTypeNames[unsigned(type)];
  for (const ObsoleteField& row : kObsoleteFields) {
    if (!rowIsForType(row, typeName) || !acceptRowName(row, text, pos)) continue;
    applyRow(row, text, pos, node);
    return;
  }
  throw node;
}
