/*
 * Generates C++ source in three forms: a class skeleton with references to named nodes, the
 * statements that rebuild one node, and the declaration lines of a node type. The skeleton goes
 * from exportScriptBind through scriptBindNodes and scriptBindText into a new file. The other two
 * append to the caller's text and ask writeDefOrUse first, so a node it reports as written is not
 * written twice. writeProtoInterfaceCpp also adds to the global texts g_cppPromptNodeArrays and
 * g_cppTipTexts, which its caller has to output separately.
 */
#include "sceneio/cpp_export.h"

#include <sys/stat.h>

#include <optional>
#include <utility>

#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/node_values.h"
#include "core/value_cpp.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "nodes/global_variables.h"
#include "platform/file_ops.h"
#include "platform/message_box.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/scene_text_operations.h"
#include "sceneio/write_node.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"


// ---------------------------------------------------------------------------
// The ScriptBind skeleton
// ---------------------------------------------------------------------------

M_<Node*> scriptBindNodes() {
  M_<Node*> nodes;
  for (const SceneTreeListItem& row : sceneTreeRows) {
    Node* node = row.node.get();
    // The generated code looks its nodes up by name, so a node without one could not be bound.
    if (!node || node->name.length() == 0) continue;
    const int type = node->typeId();
    // These two are matched by exact type, while the cast below also catches types derived from
    // G_Variable.
    if (type == int(NodeTypeId::Function) || type == int(NodeTypeId::CodeLine)) continue;
    if (dynamic_cast<G_Variable*>(node)) continue;
    nodes.append(node);
  }
  return nodes;
}

namespace {

// Appends, for each node, what item writes, with ",\n" between items.
template <class Item>
void appendList(String& out, const M_<Node*>& nodes, Item item) {
  // The separator goes before each item but the first, so an empty list writes nothing and no
  // comma is left at the end, which C++ would reject in a parameter list. The item gets type and
  // name as identifiers, and the node for anything else.
  for (int i = 0; i < nodes.count; ++i) {
    if (i > 0) out += ",\n";
    String type;
    appendCppIdentifier(type, nodeTypeName(*nodes.data[i]));
    String name;
    appendCppIdentifier(name, nodes.data[i]->name);
    item(type, name, *nodes.data[i]);
  }
}

}  // namespace

// Walks the nodes four times: for members, constructor parameters, initialisers and the arguments
// of the constructor call. The arguments match the parameters by position, so these passes must
// keep one order. A Transform named Ball gives the member Transform& Ball, the parameter
// Transform& i_Ball, the initialiser Ball(i_Ball) and an argument that looks up "Ball" and casts
// it to Transform.
String scriptBindText(const String& modelPath, const M_<Node*>& nodes) {
  String out =
      "#include \"quiltex3d.h\"\n//g_bindQltxFile contains the URL to our .qltx file we want to bind "
      "to\nString "
      "g_bindQltxFile=";
  appendCppStringLiteral(out, modelPath);
  out +=
      ";\n\n//insert global variables here:\n\nclass ScriptBind{//user definable class for binding nodes and "
      "containing script functions\npublic:\n\t//define node references to match nodes that will be found in "
      "the "
      ".qltx file\n";
  for (Node* node : nodes) {
    out += "\t";
    appendCppIdentifier(out, nodeTypeName(*node));
    out += "& ";
    appendCppIdentifier(out, node->name);
    out += ";\n";
  }
  out += "\n\tScriptBind(//bind the nodes from the qltx file to the ScriptBind class\n";
  appendList(out, nodes, [&](const String& type, const String& name, Node&) {
    out += String("\t\t") + type + "& i_" + name;
  });
  // Without bound nodes there is nothing to initialise: no initialiser list, so the source compiles.
  out += nodes.count ? "\n\t):\n" : "\n\t)\n";
  appendList(out, nodes, [&](const String&, const String& name, Node&) {
    out += String("\t") + name + "(i_" + name + ")";
  });
  out +=
      "\n{\n\tinitialize();\n}\nvoid initialize(){//equivelent to initialize in vrml\n//insert initialize "
      "code "
      "here\n}\n\nvoid onFrame(float v){//simulate Anim's onFrame (can add break point here and single step "
      "to "
      "check a point in time for the animation)\n}\n//add user defined script functions here\n\n}; //end "
      "ScriptBind class\n\n";
  out +=
      "NodePtr getNodeFromName(const String str);\n\nScriptBind* scriptBind=0;\nvoid "
      "initializeDeveloperScript(){\n\tscriptBind = new ScriptBind(//new instance of ScriptBind binds the "
      "nodes "
      "to our script\n";
  appendList(out, nodes, [&](const String& type, const String&, Node& node) {
    out += String("\t\t*dynamic_cast<") + type + "*>(getNodeFromName(";
    // The lookup uses the node's name as the scene has it, not the identifier made from it,
    // because the running program searches the scene.
    appendCppStringLiteral(out, node.name);
    out += ").p)";
  });
  out +=
      "\n\t);\n}\nvoid scriptBindAnimation(){\n\tfloat period = "
      "1;\n\tscriptBind->onFrame(fmodf(g_time/period, "
      "period)); // create slider from period and pass as value\n}";
  return out;
}

namespace {

bool fileExists(const String& path) {
  struct stat status;
  // True for a folder of that name too, and false when the path cannot be examined.
  return stat(path.text(), &status) == 0;
}

void sayAlreadyExists(const String& path) {
  showMessage((path + "\nalready exists!\nDelete or rename this cpp file to use this command").text(),
              messageOk | messageIconExclamation);
}

}  // namespace

bool exportScriptBind(const String& modelPath) {
  String path = modelPath;
  if (!setCppExtension(path)) {
    showMessage("Can not create output file name!", messageOk | messageIconExclamation);
    return false;
  }
  // This check comes before the text is built and gives the user the clear message; writeNewFile
  // still guards the moment of writing.
  if (fileExists(path)) {
    sayAlreadyExists(path);
    return false;
  }
  const String text = scriptBindText(modelPath, scriptBindNodes());
  if (writeNewFile(path.text(), text.text(), size_t(text.length()))) return true;
  // Another program may have made the file since the first check, so the path is looked at again
  // to choose the right message.
  if (fileExists(path))
    sayAlreadyExists(path);
  else
    showMessage((String("Could not write ") + path + ".").text(), messageOk | messageIconExclamation);
  return false;
}

// ---------------------------------------------------------------------------
// A node's construction code
// ---------------------------------------------------------------------------

namespace {

// A list left out of the write, given back on every way out.
template <class T>
class ListLeftOut {
 public:
  // saved_ starts empty, so the swap leaves the node's list without entries for the time of the
  // write. The list must outlive this object, which keeps a pointer to it.
  explicit ListLeftOut(M_<T>& list) : list_(&list) { std::swap(saved_, list); }
  ~ListLeftOut() { std::swap(saved_, *list_); }
  ListLeftOut(const ListLeftOut&) = delete;
  ListLeftOut& operator=(const ListLeftOut&) = delete;

 private:
  M_<T>* list_;
  M_<T> saved_;
};

// A part's points are left out only when it is no ImmediatePart and its model has build entries. A
// part without a model, or with an empty build list, would otherwise lose its points.
bool writesPartCoordinates(Art& part) {
  return part.typeId() == ImmediatePart::classTypeId || !part.model || part.model->build.value.count == 0;
}

bool isWrittenAsCpp(const Properties& declaration, const Field& field) {
  return isStoredAccess(declaration.flags) && !(declaration.flags & (DO_NOT_SAVE | DO_NOT_OUTPUT)) &&
         !field.isLinked();
}

}  // namespace

// Writes a line that creates the node, then one assignment for each stored field that differs from
// its declared default. Bulky lists are emptied first, so that the field loop finds nothing in
// them to write.
void writeNodeCpp(Node& node, String& out, int startNewDefList) {
  auto* colours = dynamic_cast<ColorEffect*>(&node);
  auto* texture = dynamic_cast<TextureEffect*>(&node);
  Art* part = asPart(&node);
  // Each guard is filled only when the node is of the matching kind. They live until the function
  // ends, so the lists also come back on the early return below.
  std::optional<ListLeftOut<Color3f>> colourList;
  std::optional<ListLeftOut<Vec2<float>>> texCoordList;
  std::optional<ListLeftOut<Vec3<float>>> normalList;
  std::optional<ListLeftOut<Vec3<float>>> coordList;
  if (colours) colourList.emplace(colours->color.value);
  if (texture) texCoordList.emplace(texture->texCoord.value);
  if (part) normalList.emplace(part->normal.value);
  if (part && !writesPartCoordinates(*part)) coordList.emplace(part->coord.value);

  String unused;
  // Only the answer matters here; any DEF or USE text goes into a string that is thrown away.
  if (writeDefOrUse(startNewDefList, &node, unused)) return;
  String type;
  appendCppIdentifier(type, nodeTypeName(node));
  String variable;
  appendCppNodeName(variable, node);
  out += type + "* " + variable + " = new " + type + ";\n";
  M_<Properties>& declarations = node.properties();
  for (int i = 0; i < node.fieldCount(); ++i) {
    // Declaration i describes field i, so both must be read with the same index.
    const Properties& declaration = declarations[unsigned(i)];
    Field* own = node.field(i);
    if (!isWrittenAsCpp(declaration, *own)) continue;
    String assignment;
    own->writeCppAssignIfDifferent(assignment, variable + "->" + declaration.name,
                                   declaredDefault(node, i, declarations), 0);
    // An empty text means the value equals the default, which a newly made node is expected to
    // hold already.
    if (assignment.length() == 0) continue;
    out += assignment;
    out += ";\n";
  }
}

// ---------------------------------------------------------------------------
// A node type's declaration lines
// ---------------------------------------------------------------------------

namespace {

struct FlagName {
  int flag;
  const char* name;
};

// In the order the declaration lines name them.
constexpr FlagName kFlagNames[] = {
    {UNREADABLE, "UNREADABLE"},
    {UNWRITEABLE, "UNWRITEABLE"},
    {DO_NOT_OUTPUT, "DO_NOT_OUTPUT"},
    {DO_NOT_SAVE, "DO_NOT_SAVE"},
    {BLOCK_USE, "BLOCK_USE"},
    {BLOCK_NEW, "BLOCK_NEW"},
    {SAME_AS_LAST, "SAME_AS_LAST"},
    {PUSH, "PUSH"},
    {DISABLE, "DISABLE"},
    {DISABLE_LEN, "DISABLE_LEN"},
    {AXIS3F, "AXIS3F"},
    {NO_LABEL, "NO_LABEL"},
    {NO_VALUE_TEXT, "NO_VALUE_TEXT"},
    {FIXED_WIDTH, "FIXED_WIDTH"},
    {SOURCE_PARTS, "SOURCE_PARTS"},
    {TARGET_PARTS, "TARGET_PARTS"},
    {PUSH_LEFT, "PUSH_LEFT"},
};

// Names come in table order, whatever the order of the bits: PUSH and UNREADABLE together give
// "UNREADABLE | PUSH". Bits without a table entry add nothing, and if no name was written the
// result is 0, so the macro argument is never empty.
void appendFlagExpression(String& out, int flags) {
  bool any = false;
  for (const FlagName& entry : kFlagNames) {
    if (!(flags & entry.flag)) continue;
    if (any) out += " | ";
    out += entry.name;
    any = true;
  }
  if (!any) out.appendChar('0');
}

// The group of the nearest field before (step -1) or after (step 1) field i that takes part in a
// group; -1 when there is none.
int neighbourGroup(const M_<Properties>& declarations, int i, int step) {
  // Fields with group -1 are stepped over, so two fields of one group count as neighbours even
  // with ungrouped fields between them.
  for (int k = i + step; k >= 0 && k < declarations.count; k += step)
    if (declarations.data[k].group != -1) return declarations.data[k].group;
  return -1;
}

// A field that opens a group of several fields says so, and the last of such a group closes it
// when a field of another group follows, so the groups are numbered as declared.
void appendGroupAttributes(M_<String>& attributes, const M_<Properties>& declarations, int i) {
  // For the groups 3, 3, -1, 3, 5 the first field gets beginGroup and the fourth endGroup; the
  // others get nothing. A group of one field gets neither mark, and the last group is not closed
  // because no other group follows it.
  const int group = declarations.data[i].group;
  if (group == -1) return;
  const int previous = neighbourGroup(declarations, i, -1);
  const int next = neighbourGroup(declarations, i, 1);
  if (group != previous && group == next) attributes.append("beginGroup TRUE");
  if (group == previous && next != -1 && group != next) attributes.append("endGroup TRUE");
}

void appendBound(M_<String>& attributes, const char* keyword, double bound, double neutral) {
  // A bound equal to the neutral value sets no limit and is left out. The keyword brings its own
  // trailing space.
  if (bound == neutral) return;
  String text = keyword;
  text.appendDouble(bound);
  attributes.append(text);
}

void appendElementValue(M_<String>& attributes, const char* lengthKeyword, int length, const char* keyword,
                        const String& value) {
  // Without a value the length is dropped too. A length of 1 goes unsaid: length 3 with value "0 0
  // 1" gives two attributes, length 1 only the value.
  if (value.length() == 0) return;
  if (length != 1) {
    String text = lengthKeyword;
    text.appendInt(length);
    attributes.append(text);
  }
  attributes.append(String(keyword) + "\"" + value + "\"");
}

// An empty result tells the caller to leave out the braces altogether.
M_<String> attributesOf(const M_<Properties>& declarations, int i) {
  const Properties& p = declarations.data[i];
  M_<String> attributes;
  appendGroupAttributes(attributes, declarations, i);
  if (p.startAtIndex != 0) {
    String text = "startAtIndex ";
    text.appendInt(p.startAtIndex);
    attributes.append(text);
  }
  appendBound(attributes, "rangeFrom ", p.rangeFrom, -2147483647.0);
  appendBound(attributes, "rangeTo ", p.rangeTo, 2147483647.0);
  appendElementValue(attributes, "initElLen ", p.initElLen, "initElVal ", p.initElVal);
  appendElementValue(attributes, "incElLen ", p.incElLen, "incElVal ", p.incElVal);
  return attributes;
}

// Group and LOD have constants that break the general pattern, so they are tested first. Any other
// known type becomes its name in capitals with _TYPE, as Shape gives SHAPE_TYPE, and a number
// outside the name table is written as it is.
void appendPromptNodeConstant(String& out, int type) {
  if (type == int(NodeTypeId::Group)) {
    out += "_GROUP";
  } else if (type == int(NodeTypeId::LOD)) {
    out += "LOD_TYPE";
  } else if (type >= 0 && type < nodeTypeNames.count) {
    appendCppIdentifier(out, nodeTypeNames.data[type].toUpper());
    out += "_TYPE";
  } else {
    out.appendInt(type);
  }
}

// The array's name must match the one writeProtoInterfaceCpp puts into INIT_PROMPT_NODE; both are
// made from the field's name in the same way.
void appendPromptNodeArray(const Properties& p) {
  String& out = g_cppPromptNodeArrays;
  out += "static const int promptNode_";
  appendCppIdentifier(out, p.name);
  out += "[] = {";
  for (int k = 0; k < p.promptNode.count; ++k) {
    if (k > 0) out += ", ";
    appendPromptNodeConstant(out, p.promptNode.data[k]);
  }
  out += "};\n";
}

void appendTip(const Properties& p) {
  String& out = g_cppTipTexts;
  out += "const char* tip_";
  appendCppIdentifier(out, p.name);
  out += " = ";
  appendCppStringLiteral(out, p.tip);
  out += ";\n";
}

}  // namespace

// Each field becomes one BIField line with its type in capitals, a quoted declaration and its
// flags. An SFInt32 field named size with value 2 and startAtIndex 1 gets the declaration "size
// 2{startAtIndex 1}".
void writeProtoInterfaceCpp(ProtoInterface& interface, String& out, int startNewDefList) {
  String unused;
  if (writeDefOrUse(startNewDefList, &interface, unused)) return;
  // Stops at the shorter of the two lists, so the index is valid in both.
  for (int i = 0; i < interface.declarations.count && i < interface.fieldCount(); ++i) {
    const Properties& p = interface.declarations.data[i];
    Field& own = *interface.field(i);
    out += "\tBIField(";
    out += own.typeName().toUpper();
    out += ",\t";
    String declaration = p.name;
    // Only fields with stored access have a value to declare; the others give just their name.
    if (isStoredAccess(p.flags)) {
      declaration.appendChar(' ');
      own.writeValue(declaration);
    }
    const M_<String> attributes = attributesOf(interface.declarations, i);
    if (attributes.count > 0) {
      declaration.appendChar('{');
      for (int k = 0; k < attributes.count; ++k) {
        if (k > 0) declaration.appendChar(' ');
        declaration += attributes.data[k];
      }
      declaration.appendChar('}');
    }
    // Escaping is done once, on the finished declaration, so quotes inside values and attributes
    // survive in the C++ string.
    appendCppStringLiteral(out, declaration);
    out += ", ";
    appendFlagExpression(out, p.flags);
    if (p.promptNode.count > 0) {
      out += ",\tINIT_PROMPT_NODE(promptNode_";
      appendCppIdentifier(out, p.name);
      out += ")";
      // The array cannot be defined inside the macro call, so it goes into the separate global
      // text.
      appendPromptNodeArray(p);
    }
    if (p.tip.length() > 0) appendTip(p);
    out += ")\n";
  }
}
