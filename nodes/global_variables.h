#pragma once

// Global script variables. Every top-level declaration of a variable in the
// scene text ("float speed = 2.5;", "M_Vec3f path = FloatList(0,0,1, 1,0,0);")
// is one node of the V_<T,K> family, one class per script value type in a
// single and a list form. The variable's name is its DEF name; its one field,
// "value", holds the current value, whose storage compiled script code reads
// and writes directly. The node prints itself back as its declaration, the
// initial value normalised (numbers in the shared number format).

#include "core/field.h"
#include "core/node.h"
#include "core/node_type_ids.h"
#include "core/string.h"
#include "core/values.h"
#include "nodes/node_class.h"

class Script;

// A declaration that cannot be read: the reason and the text position.
struct ScriptDeclarationError {
  String message;
  int pos;
};

class G_Variable : public Node {
 public:
  // The script type code of the value (0..21, the field type codes).
  virtual int scriptType() const = 0;
  // The value field (the Image classes have none and answer null).
  virtual Field* valueField() = 0;
  // The storage generated code addresses: the value, or a list's M_<T>.
  void* valueStorage() { return valueField() ? valueField()->valuePtr() : nullptr; }

  // Reads the declaration after its type word: the name, then, when '='
  // follows, the initial value; the position is left before the closing ';'.
  // Lists may have an initial value; a single variable must have one when
  // singleNeedsValue is set and its type has one. Types without an
  // initialiser take '=' only with nothing after it. Throws
  // ScriptDeclarationError; what was read before the error stays.
  virtual void readDeclaration(const String& text, int& pos, bool singleNeedsValue) = 0;
  // The same for an edited declaration line: a single variable needs its value.
  void parseInitialiser(const String& text, int& pos) { readDeclaration(text, pos, true); }

  // Appends the declaration and ";\n". While ECMAScript is written (a VRML
  // or X3D export) it writes nothing: the exporter adds the variable to its
  // Script node with exportToScript.
  void writeVrml(String& out, int passThrough) override;
  // In an export's copy of the scene the variable becomes a field of the
  // export's global script (when there is one) and leaves the copy.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;
  // The declaration as the scene tree lists it: type word, name and the
  // initial value, without ';'.
  String declarationText() const;
  // Composes the declaration as the scene tree's coloured row text, whose characters start at x
  // (defined with the tree's rows).
  void drawDeclarationRow(int x) const;

  // Adds the variable to the Script node as a field of its name and type:
  // a single variable with an initial value exports that value, any other its
  // current value. Image and NodePtr singles have no field form: they are
  // skipped with a log line, and false is answered.
  bool exportToScript(Script& script);

  // Whether the declaration has "=" and, when initialiser is not empty, the
  // initial value's normalised text.
  bool hasAssignment = false;
  String initialiser;

 protected:
  // A new field of the variable's type holding the value to export.
  virtual Field* newExportField() = 0;
};

// The class of a script type code (0..21); null for another code.
G_Variable* newGlobalVariable(int scriptType);
// The script type of a declaration's type word ("float", "S_Float", "M_Int32",
// and the older "Image", "String" ...); -1 when the word names no value type.
int scriptTypeOfDeclarationWord(const String& word);

// Re-reads an edited declaration line (without its type word) into the
// variable; on failure the variable keeps everything it had and the message
// "unable to decode initialization of variable" is answered.
bool rereadGlobalVariable(G_Variable& variable, const String& text, String& message);

template <class T, class K, NodeTypeId Id, int Code>
class V_ : public NodeClass<V_<T, K, Id, Code>, G_Variable, Id, 1,
                            std::is_same_v<K, Multiple> ? 1 : refusesElementIndex> {
 public:
  V_() { this->setFields(&value); }
  int scriptType() const override { return Code; }
  Field* valueField() override { return &value; }
  void readDeclaration(const String& text, int& pos, bool singleNeedsValue) override;

  FD<T, K> value{defaultValue()};

 protected:
  Field* newExportField() override;

 private:
  static auto defaultValue() {
    if constexpr (std::is_same_v<K, Multiple>)
      return M_<T>();
    else
      return T();
  }
};

// Image values carry no data: the two Image classes declare no field.
template <class K, NodeTypeId Id, int Code>
class V_Image : public NodeClass<V_Image<K, Id, Code>, G_Variable, Id, 0,
                                 std::is_same_v<K, Multiple> ? 1 : refusesElementIndex> {
 public:
  int scriptType() const override { return Code; }
  Field* valueField() override { return nullptr; }
  void readDeclaration(const String& text, int& pos, bool singleNeedsValue) override;

 protected:
  Field* newExportField() override { return nullptr; }
};

using V_S_Bool = V_<bool, Single, NodeTypeId::G_S_Bool, 0>;
using V_S_Color = V_<Color3f, Single, NodeTypeId::G_S_Color, 1>;
using V_S_Float = V_<float, Single, NodeTypeId::G_S_Float, 2>;
using V_S_Image = V_Image<Single, NodeTypeId::G_S_Image, 3>;
using V_S_Int32 = V_<int, Single, NodeTypeId::G_S_Int32, 4>;
using V_S_NodePtr = V_<Ptr<Node>, Single, NodeTypeId::G_NodePtr, 5>;
using V_S_Rotation = V_<Rotation, Single, NodeTypeId::G_S_Rotation, 6>;
using V_S_String = V_<String, Single, NodeTypeId::G_S_String, 7>;
using V_S_Time = V_<double, Single, NodeTypeId::G_S_Time, 8>;
using V_S_Vec2f = V_<Vec2<float>, Single, NodeTypeId::G_S_Vec2f, 9>;
using V_S_Vec3f = V_<Vec3<float>, Single, NodeTypeId::G_S_Vec3f, 10>;
using V_M_Bool = V_<bool, Multiple, NodeTypeId::G_M_Bool, 11>;
using V_M_Color = V_<Color3f, Multiple, NodeTypeId::G_M_Color, 12>;
using V_M_Float = V_<float, Multiple, NodeTypeId::G_M_Float, 13>;
using V_M_Image = V_Image<Multiple, NodeTypeId::G_M_Image, 14>;
using V_M_Int32 = V_<int, Multiple, NodeTypeId::G_M_Int32, 15>;
using V_M_Node = V_<Ptr<Node>, Multiple, NodeTypeId::G_M_Node, 16>;
using V_M_Rotation = V_<Rotation, Multiple, NodeTypeId::G_M_Rotation, 17>;
using V_M_String = V_<String, Multiple, NodeTypeId::G_M_String, 18>;
using V_M_Time = V_<double, Multiple, NodeTypeId::G_M_Time, 19>;
using V_M_Vec2f = V_<Vec2<float>, Multiple, NodeTypeId::G_M_Vec2f, 20>;
using V_M_Vec3f = V_<Vec3<float>, Multiple, NodeTypeId::G_M_Vec3f, 21>;

// Registers the 22 classes with the node factory.
void registerGlobalVariableClasses();
