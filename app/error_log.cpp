/*
 * Turns an exception that is being handled into lines of text for the debug log. logCurrentError
 * hands the exception to thrownErrorLines, which throws it again and lets the matching catch
 * clause choose the words. A thrown Field takes the longest path: the open scene is searched for
 * the node that holds it, so that the line can name the node and the field. The lines are appended
 * in the order in which they were built.
 */
#include "app/error_log.h"

#include <string>
#include <unordered_set>

#include "core/debug_log.h"
#include "core/field.h"
#include "core/field_type_code.h"
#include "core/node.h"
#include "core/node_type_registry.h"
#include "core/node_type_declaration.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/unsupported_operation.h"
#include "core/values.h"
#include "model/triangle.h"
#include "sceneio/load_scene.h"
#include "ui/message_window.h"

namespace {

// Gives the address as a decimal number, since the pointer goes through an integer type.
String addressLine(const void* address) {
  return String(std::to_string(reinterpret_cast<std::uintptr_t>(address)).c_str());
}

M_<String> lines(std::initializer_list<String> items) {
  M_<String> out;
  for (const String& item : items) out.append(item);
  return out;
}

// An id outside the registry's table yields the plain word "node", so the error line is still
// written.
String nodeTypeName(const Node* node) {
  int id = node->typeId();
  if (id >= 0 && id < nodeTypeNames.count) return nodeTypeNames.data[id];
  return "node";
}

// Keeps its null node and index -1 until findFieldOwner succeeds; a failed search leaves it
// untouched.
struct FieldOwner {
  Node* node = nullptr;
  int fieldIndex = -1;
};

bool findFieldOwner(Node* node, const Field* field, std::unordered_set<const Node*>& seen, FieldOwner& owner);

bool findFieldOwnerInList(const M_<Ptr<Node>>& nodes, const Field* field, std::unordered_set<const Node*>& seen,
                          FieldOwner& owner) {
  for (const Ptr<Node>& node : nodes)
    if (findFieldOwner(node.get(), field, seen, owner)) return true;
  return false;
}

// Searches the node and every node its node fields reach, each once.
bool findFieldOwner(Node* node, const Field* field, std::unordered_set<const Node*>& seen, FieldOwner& owner) {
  // The node is marked before its fields are visited, so a cycle ends here and a node shared by
  // several parents is searched once.
  if (!node || !seen.insert(node).second) return false;
  for (int i = 0; i < node->fieldCount(); ++i) {
    Field* own = node->field(i);
    // Compares addresses, not values: two fields with equal contents are still different fields.
    if (own == field) {
      owner = {node, i};
      return true;
    }
    // The type code has to be tested first, because the static_cast itself checks nothing.
    if (own->typeCode() == SFNode &&
        findFieldOwner(static_cast<FD<Ptr<Node>, Single>*>(own)->value.get(), field, seen, owner))
      return true;
    if (own->typeCode() == MFNode &&
        findFieldOwnerInList(static_cast<FD<Ptr<Node>, Multiple>*>(own)->value, field, seen, owner))
      return true;
  }
  return false;
}

// "error in MFInt32", followed by the field's name and the index its list refused, then its node's type
// and name, when a node of the open scene holds it (the search runs once, for the log):
// `error in MFInt32 coordIndex[17] of Stem "x"`. A field no node of the scene holds still shows
// the refused index: `error in MFInt32 [17]`.
String fieldErrorLine(Field* field) {
  String line = String("error in ") + field->typeName();
  const int index = field->takeRefusedIndex();
  const bool named = index != Field::kNoRefusedIndex;
  const String refused = named ? String("[") + String(index) + "]" : String("");
  std::unordered_set<const Node*> seen;
  FieldOwner owner;
  // With no open scene the search gets a null node and answers false, so the shorter line is
  // returned.
  if (!findFieldOwner(currentScene.get(), field, seen, owner)) return named ? line + " " + refused : line;
  const M_<Properties>& declared = owner.node->properties();
  // A node can have more fields than declared properties; with 5 declared, field 5 is written as
  // "field 5".
  const String fieldName = owner.fieldIndex < declared.count ? declared.data[owner.fieldIndex].name
                                                             : String("field ") + String(owner.fieldIndex);
  line += String(" ") + fieldName + refused + " of " + nodeTypeName(owner.node);
  if (owner.node->name.length() > 0) line += String(" \"") + owner.node->name + "\"";
  return line;
}

}  // namespace

// The error must not be null, as rethrowing a null exception_ptr is undefined. Each array type
// needs its own clause because the M_ instances are unrelated types, while the Field and Node
// clauses also catch pointers to their derived classes.
M_<String> thrownErrorLines(std::exception_ptr error) {
  const char* arrayEnd = "Exception in M_ class.";
  try {
    std::rethrow_exception(error);
  } catch (Field* field) {
    return lines({fieldErrorLine(field)});
  } catch (M_<float>* array) {
    return lines({"error in M_Float", addressLine(array), arrayEnd});
  } catch (M_<Vec3<float>>* array) {
    return lines({"error in M_Vec3f", addressLine(array), arrayEnd});
  } catch (M_<Vec2<float>>*) {
    return lines({"error in M_Vec2f", arrayEnd});
  } catch (String*) {
    return lines({"error in String", "Exception in String class."});
  } catch (M_<Color3f>*) {
    return lines({"error in M_Color3f", arrayEnd});
  } catch (M_<int>*) {
    return lines({"error in M_Int", arrayEnd});
  } catch (M_<Ptr<Node>>*) {
    return lines({"error in M_Node", arrayEnd});
  } catch (M_<S_Triangle>* array) {
    return lines({"error in M_Triangle", addressLine(array), arrayEnd});
  } catch (Node* node) {
    return lines({String("Exception in ") + nodeTypeName(node)});
  } catch (const SceneLoadError& failure) {
    return lines({"Exception ...", failure.message});
  } catch (const std::exception& failure) {
    return lines({"Exception ...", failure.what()});
  } catch (...) {
    return lines({"Exception ..."});
  }
}

void logCurrentError() {
  M_<String> out = thrownErrorLines(std::current_exception());
  for (int i = 0; i < out.count; ++i) appendDebugLog(out.data[i]);
}

void reportGuardedFailure(const char* what) {
  showMessage(0, String("An error stopped ") + what + "; the debug log has the details.");
}
