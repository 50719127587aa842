// Reading and writing variables, their members and list elements, and the fields of named nodes.

#include <algorithm>
#include <string>

#include "core/node_type_declaration.h"
#include "script/body_compiler.h"
#include "script/script_routines.h"
#include "script/x64_templates.h"

namespace script_compiler {

namespace {

// The field of the node named by an event name: the exact name, else without
// a leading "set_", else without a trailing "_changed".
int fieldIndexByEvent(Node& node, std::string_view name) {
  // A usable index must exist both in the property table and among the node's fields, so the
  // search stops at the smaller of the two counts.
  M_<Properties>& properties = node.properties();
  int n = std::min(node.fieldCount(), properties.count);
  auto find = [&](std::string_view wanted) {
    for (int i = 0; i < n; ++i)
      if (wanted == properties[unsigned(i)].name.text()) return i;
    return -1;
  };
  int index = find(name);
  // Each fallback strips one affix from the original name, not from the other's result. "set_x" is
  // looked up as "x" and "x_changed" as "x", but "set_x_changed" is tried only as "x_changed" and
  // "set_x", not as plain "x". An exact match comes first, so a field whose own name begins with
  // "set_" still wins.
  if (index < 0 && name.starts_with("set_")) index = find(name.substr(4));
  if (index < 0 && name.ends_with("_changed")) index = find(name.substr(0, name.size() - 8));
  return index;
}

}  // namespace

// Looks for the name among those already kept before adding it, so a name used repeatedly takes
// one entry in keptNames_.
String BodyCompiler::keptName(std::string_view name) {
  for (const String& kept : keptNames_)
    if (sameName(kept, name)) return kept;
  // A string_view need not end in a zero byte, so the text goes through a std::string to get a
  // terminated copy for String.
  keptNames_.push_back(String(std::string(name).c_str()));
  return keptNames_.back();
}

namespace {

// Member offsets of x, y, z / r, g, b / angle.
int memberOffset(Lexer& lex, int type, WordKind& kind) {
  // The offsets are those of consecutive 4-byte floats, so the third member, z or b, lies at 8.
  // The member's word goes out through kind and the offset is the return value. The end of the
  // function has no return: it relies on fail not coming back.
  lex.skip();
  if (type == ST_Color3f) {
    if (lex.keyword("r")) return kind = WordKind::R, 0;
    if (lex.keyword("g")) return kind = WordKind::G, 4;
    if (lex.keyword("b")) return kind = WordKind::B, 8;
    lex.fail("a colour has the members r, g and b");
  }
  if (lex.keyword("x")) return kind = WordKind::X, 0;
  if (lex.keyword("y")) return kind = WordKind::Y, 4;
  if (type != ST_Vec2f && lex.keyword("z")) return kind = WordKind::Z, 8;
  if (type == ST_Rotation && lex.keyword("angle")) return kind = WordKind::Angle, 12;
  lex.fail("no such member");
}

}  // namespace

// Compiles what follows a variable's name in a statement. Lists and NodePtr or String variables
// leave first because they have their own forms and storage. What remains is tried in the order
// step, assignment, update and member, and anything else ends in the last fail.
void BodyCompiler::compileWrite(const Named& variable) {
  int type = variable.type;
  lex_.skip();
  if (lex_.atEnd()) lex_.fail("the text ends too early");
  if (isListType(type)) return compileListWrite(variable.var, type);
  if (isRefType(type)) return compileRefWrite(variable);
  // Two characters are needed to tell "++" from "+=" and a single '=' from "==". Neither peek
  // moves the position, so each branch has to advance by the length of the operator it accepts.
  char c = lex_.peek(), next = lex_.peek(1);
  if ((c == '+' && next == '+') || (c == '-' && next == '-')) {
    lex_.pos += 2;
    fixed(c == '+' ? WordKind::PlusPlus : WordKind::MinusMinus);
    if (!hasStepCode(type)) lex_.fail("++ and -- need a bool, int, float or double");
    x64::step(variable.var, type, c == '+' ? 1 : -1);
    return;
  }
  if (c == '=' && next != '=') {
    ++lex_.pos;
    fixed(WordKind::Assignment);
    int valueType = compileChain(type);
    // A number variable that is not a local takes a value of another number type, converted as it
    // is stored: an int value for a float global passes ST_Int as the source and ST_Float as the
    // target. For a local the same mismatch runs into the type check below.
    if (!variable.var.local && isNumberType(type) && isNumberType(valueType)) {
      x64::storeConverted(variable.var, valueType, type);
      return;
    }
    if (valueType != type) lex_.fail("the value has another type than the variable");
    x64::store(variable.var, type);
    return;
  }
  if ((c == '+' || c == '-') && next == '=') {
    lex_.pos += 2;
    fixed(c == '+' ? WordKind::PlusAssignment : WordKind::MinusAssignment);
    // Checked before the right side is compiled, because x64::update has code for numbers and
    // these three vector-like types, and Color3f is not among them.
    if (!isNumberType(type) && type != ST_Vec2f && type != ST_Vec3f && type != ST_Rotation)
      lex_.fail("+= and -= need a number, a vector or a rotation");
    if (compileChain(type) != type) lex_.fail("the value has another type than the variable");
    x64::update(variable.var, type, c == '+');
    return;
  }
  if (c == '.' && (type == ST_Color3f || type == ST_Vec2f || type == ST_Vec3f || type == ST_Rotation)) {
    ++lex_.pos;
    fixed(WordKind::Dot);
    lex_.skip();
    if (type == ST_Vec3f && lex_.keyword("normalize")) {  // in place
      lex_.require('(', "expected '('");
      lex_.require(')', "expected ')'");
      fixed(WordKind::Normalize);
      // The three calls balance on the value stack: load pushes the vector, normalizeTop changes
      // it there and store pops it back into the variable.
      x64::load(variable.var, ST_Vec3f);
      x64::normalizeTop();
      x64::store(variable.var, ST_Vec3f);
      return;
    }
    WordKind member;
    int offset = memberOffset(lex_, type, member);
    fixed(member);
    lex_.skip();
    c = lex_.peek();
    next = lex_.peek(1);
    bool assign = c == '=' && next != '=';
    bool update = (c == '+' || c == '-') && next == '=';
    // This turns away "v.x++" as well as "v.x == 1", since the second character decides both. Past
    // this point the operator is one character for an assignment and two for an update.
    if (!assign && !update) lex_.fail("a member takes '=', '+=' or '-='");
    lex_.pos += assign ? 1 : 2;
    fixed(assign ? WordKind::Assignment : c == '+' ? WordKind::PlusAssignment : WordKind::MinusAssignment);
    if (compileChain(ST_Float) != ST_Float) lex_.fail("a member takes a float");
    // The member is written as a lone float at its offset from the variable, so its neighbours
    // keep their values. For "v.z += 1.5" on a Vec3f, update gets ST_Float and offset 8.
    if (assign)
      x64::store(variable.var, ST_Float, offset);
    else
      x64::update(variable.var, ST_Float, c == '+', offset);
    return;
  }
  lex_.fail("expected an assignment");
}

// Writes a NodePtr or String variable. The right side must have exactly the variable's type, as
// there is no conversion between the two. A local is addressed by the slot number from refSlot,
// any other variable by its fixed address.
void BodyCompiler::compileRefWrite(const Named& variable) {
  requireAssignment("a NodePtr or String variable takes '='");
  if (compileChain(variable.type) != variable.type) lex_.fail("the value has another type than the variable");
  usesRefs_ = true;
  if (variable.var.local)
    x64::refStoreLocal(variable.type, refSlot(variable.var));
  else
    x64::refAssignFixed(variable.type, variable.var.address);
}

// Pushes the variable's pointer on the value stack. Only the branch for a fixed address calls
// held(), as compileListRead does after refLoadElement; the read of a local's slot goes without
// it.
int BodyCompiler::compileRefRead(const Named& variable) {
  usesRefs_ = true;
  if (variable.var.local) {
    x64::refLoadLocal(variable.type, refSlot(variable.var));
  } else {
    x64::refPushFixed(variable.type, variable.var.address);
    held();
  }
  return variable.type;
}

// A single '=' (not "==") and its word.
void BodyCompiler::requireAssignment(const char* message) {
  lex_.skip();
  if (lex_.peek() != '=' || lex_.peek(1) == '=') lex_.fail(message);
  ++lex_.pos;
  fixed(WordKind::Assignment);
}

// ".length" after a list's name.
void BodyCompiler::compileLengthMember() {
  // Advances without a check, so callers must have seen the '.' themselves.
  ++lex_.pos;
  fixed(WordKind::Dot);
  lex_.skip();
  if (!lex_.keyword("length")) lex_.fail("a list has only the member length");
  fixed(WordKind::Length);
}

// Handles the four things a script can do to a list: set an element or its member, append, set the
// length, and copy a whole list. The caller has already skipped to the next character.
void BodyCompiler::compileListWrite(x64::Var list, int listType) {
  // A list type's code is its element type's code plus 11, and the type arithmetic in this file
  // depends on that distance.
  int elementType = listType - 11;
  char c = lex_.peek();
  if (c == '[') {
    ++lex_.pos;
    fixed(WordKind::OpenSquareBracket);
    // A stored element's index must already be an int. Reading is more lenient: compileIndex
    // converts a float or double index.
    if (compileChain(ST_Int) != ST_Int) lex_.fail("a list index must be an int");
    lex_.require(']', "expected ']'");
    fixed(WordKind::CloseSquareBracket);
    lex_.skip();
    if (lex_.peek() == '.') {
      int offset = compileElementMember(listType);
      requireAssignment("a member of a list element takes '='");
      if (compileChain(ST_Float) != ST_Float) lex_.fail("a member takes a float");
      // The list's address is put into rdi after the index and the value are compiled, because
      // their code can use rdi too, for example to load a global. When the store code runs, the
      // value is on top of the value stack and the index lies just below it.
      x64::listAddress(list);
      x64::storeElementMember(elementType, offset);
      return;
    }
    requireAssignment("a list element takes '='");
    if (!hasElementCode(listType) && !hasRoutineElements(listType))
      lex_.fail("elements of this list type cannot be stored");
    if (compileChain(elementType) != elementType)
      lex_.fail("the value has another type than the list's elements");
    x64::listAddress(list);
    // Elements are stored in one of three ways. Nodes and Strings go through routines that take
    // the pointer, bools through a routine that takes a whole word, and the rest are copied inline
    // by storeElement.
    if (isRefList(listType)) {
      usesRefs_ = true;
      x64::refStoreElement(elementType);
    } else if (listType == ST_M_Bool) {
      x64::boolStoreElement();
    } else {
      x64::storeElement(elementType);
    }
    return;
  }
  if (c == '+' && lex_.peek(1) == '=') {
    lex_.pos += 2;
    fixed(WordKind::PlusAssignment);
    if (!hasElementCode(listType) && !hasRoutineElements(listType))
      lex_.fail("this list type cannot be appended to");
    if (compileChain(elementType) != elementType)
      lex_.fail("the value has another type than the list's elements");
    x64::listAddress(list);
    // refAppend hands its routine the pointer itself, while appendToList hands over the address of
    // the value on the value stack. That is why the two kinds of list cannot share one call.
    if (isRefList(listType)) {
      usesRefs_ = true;
      x64::refAppend(elementType);
    } else {  // bool elements are appended from their value-stack word's first byte
      x64::appendToList(listType);
    }
    return;
  }
  // The type is checked before the new length is compiled, because setListLength picks its routine
  // by the list type.
  if (c == '.') {
    compileLengthMember();
    requireAssignment("length takes '='");
    if (!hasElementCode(listType) && !hasRoutineElements(listType))
      lex_.fail("this list type cannot change its length");
    if (compileChain(ST_Int) != ST_Int) lex_.fail("a length must be an int");
    x64::listAddress(list);
    x64::setListLength(listType);
    return;
  }
  if (c == '=' && lex_.peek(1) != '=') {
    requireAssignment("a list takes '='");
    if (!hasElementCode(listType) && !hasRoutineElements(listType))
      lex_.fail("this list type cannot be copied");
    const std::string_view name = lex_.name();
    // The source has to be a named variable, not an expression. Locals are searched before
    // globals, so a local hides a global of the same name.
    Named source{};
    if (const L_Variable* local = findLocal(name)) {
      word<W_Local>(&fn_, local->index);
      source = named(*local);
    } else if (G_Variable* global = findGlobal(name)) {
      word<W_Global>(global);
      source = named(*global);
    } else {
      lex_.fail("a list takes a copy of another list");
    }
    if (source.type != listType) lex_.fail("a list takes a copy of a list of its type");
    // Both lists are reached through their addresses, so a copy leaves the value stack as it was.
    x64::copyList(list, source.var, listType);
    return;
  }
  lex_.fail("a list takes [index] =, += or .length =");
}

// ".x" after an element of a Vec3f or Color3f list: the member's offset.
int BodyCompiler::compileElementMember(int listType) {
  // The element type handed to memberOffset decides whether r, g, b or x, y, z are accepted, so
  // other lists have to be refused before that call. As in compileLengthMember, the caller has
  // seen the '.'.
  if (listType != ST_M_Vec3f && listType != ST_M_Color3f)
    lex_.fail("only elements of Vec3f and Color3f lists have members");
  ++lex_.pos;
  fixed(WordKind::Dot);
  WordKind member;
  int offset = memberOffset(lex_, listType - 11, member);
  fixed(member);
  return offset;
}

// Reads ".name" after a node and finds the field at compile time, so the code emitted later works
// on that Field directly and does no lookup by name.
Field& BodyCompiler::compileFieldName(Node& node) {
  lex_.skip();
  if (lex_.peek() != '.') lex_.fail("a node's name is followed by '.' and a field");
  ++lex_.pos;
  const std::string_view fieldName = lex_.name();
  int index = fieldIndexByEvent(node, fieldName);
  if (index < 0) lex_.fail("the node has no such field");
  Field* field = node.field(index);
  if (!field) lex_.fail("the node has no such field");
  // The word records the name as the script spells it, not the name of the field that was found:
  // "set_x" is kept as "set_x" even when it led to the field "x".
  word<W_Field>(&node, keptName(fieldName));
  return *field;
}

namespace {

// Types of single fields that scripts read, and of list fields that take
// appends (the element's code is the list's minus 11). Node fields are read,
// never set, so a script cannot make a node its own descendant.
bool isReadableSingleField(int type) {
  // NodePtr and String are absent because compileFieldRead sends them to compileRefRead before it
  // asks here. Vec2f is absent too, so a Vec2f field can be set but not read.
  return type == ST_Bool || type == ST_Float || type == ST_Int || type == ST_Double || type == ST_Color3f ||
         type == ST_Rotation || type == ST_Vec3f;
}
bool isSettableSingleField(int type) {
  return isReadableSingleField(type) || type == ST_Vec2f || type == ST_String;
}
bool isAppendableListField(int type) {
  return type == ST_M_Float || type == ST_M_Int || type == ST_M_Vec2f || type == ST_M_Vec3f ||
         type == ST_M_String;
}
bool isSettableListField(int type) {
  return (hasElementCode(type) && type != ST_M_Double) || type == ST_M_String;
}

}  // namespace

// Every write here passes the Field itself to a routine, whereas compileFieldRead loads straight
// from the field's value. A list field is set from an existing list, other fields from a compiled
// expression.
void BodyCompiler::compileFieldWrite(Field& field) {
  int type = field.typeCode();
  lex_.skip();
  char c = lex_.peek(), next = lex_.peek(1);
  if (c == '+' && next == '=') {
    lex_.pos += 2;
    fixed(WordKind::PlusAssignment);
    if (!isAppendableListField(type)) lex_.fail("this field cannot be appended to");
    if (compileChain(type - 11) != type - 11)
      lex_.fail("the value has another type than the field's elements");
    x64::appendToField(&field, type - 11);
    return;
  }
  requireAssignment("a field takes '=' or '+='");
  if (isListType(type)) {
    if (!isSettableListField(type)) lex_.fail("this list field cannot be set by a script");
    const std::string_view name = lex_.name();
    Named source{};
    // The source is a global list or, failing that, the list field of a named node. Locals are not
    // searched.
    if (G_Variable* global = findGlobal(name)) {
      word<W_Global>(global);
      source = named(*global);
    } else if (Node* node = findNode(name)) {
      Field& other = compileFieldName(*node);
      // The other field's storage address is taken now and ends up in the emitted code, so that
      // storage has to stay where it is for as long as the code is run.
      source = {x64::fixedVar(other.valuePtr()), other.typeCode()};
    } else {
      lex_.fail("a list field takes a global list or another node's list field");
    }
    if (source.type != type) lex_.fail("the list has another type than the field");
    x64::setListField(&field, source.var);
    return;
  }
  if (!isSettableSingleField(type)) lex_.fail("this field cannot be set by a script");
  // Unlike a global number variable, a field gets no conversion at the store, so the chain has to
  // deliver exactly the field's type.
  if (compileChain(type) != type) lex_.fail("the value has another type than the field");
  x64::setField(&field, type);
}

int BodyCompiler::compileFieldRead(Field& field) {
  int type = field.typeCode();
  x64::Var value = x64::fixedVar(field.valuePtr());
  // A list field cannot be pushed as a whole; an element or the length has to be picked from it.
  if (isListType(type)) {
    lex_.skip();
    if (lex_.peek() == '.' || lex_.peek() == '[') return compileListRead(value, type);
    lex_.fail("a list field is read by [index] or .length");
  }
  if (isRefType(type)) return compileRefRead({value, type});
  if (!isReadableSingleField(type)) lex_.fail("this field cannot be read by a script");
  lex_.skip();
  if (lex_.peek() == '.' && (type == ST_Vec3f || type == ST_Rotation || type == ST_Color3f))
    return compileMember(type, value);
  x64::load(value, type);
  return type;
}

// Reads one member, or the normalized vector, of a value in memory. The caller has seen the '.'
// and checked that the type has members.
int BodyCompiler::compileMember(int type, x64::Var var) {
  ++lex_.pos;
  fixed(WordKind::Dot);
  lex_.skip();
  if (type == ST_Vec3f && lex_.keyword("normalize")) {
    lex_.require('(', "expected '('");
    lex_.require(')', "expected ')'");
    fixed(WordKind::Normalize);
    // Here normalizeTop works on the pushed copy and nothing is stored back, so the variable keeps
    // its value. The statement form in compileWrite does store it.
    x64::load(var, ST_Vec3f);
    x64::normalizeTop();
    return ST_Vec3f;
  }
  WordKind member;
  int offset = memberOffset(lex_, type, member);
  fixed(member);
  x64::load(var, ST_Float, offset, 4);
  return ST_Float;
}

int BodyCompiler::compileRead(const Named& variable) {
  int type = variable.type;
  if (isListType(type)) return compileListRead(variable.var, type);
  if (isRefType(type)) return compileRefRead(variable);
  lex_.skip();
  if (lex_.peek() == '.') {
    if (type == ST_Vec2f || type == ST_Vec3f || type == ST_Rotation || type == ST_Color3f)
      return compileMember(type, variable.var);
    lex_.fail("this value has no members");
  }
  // A slot size of 0 marks a type with no form on the value stack, so there would be nothing to
  // push.
  if (valueSlotBytes(type) == 0) lex_.fail("this variable's type cannot be read");
  x64::load(variable.var, type);
  if (!hasStepCode(type)) return type;
  lex_.skip();
  char c = lex_.peek(), next = lex_.peek(1);
  // The old value has already been pushed, and the variable is only queued here with no step code
  // emitted. The expression therefore sees the value from before the step: with i at 3, "i++"
  // yields 3.
  if ((c == '+' && next == '+') || (c == '-' && next == '-')) {
    lex_.pos += 2;
    fixed(c == '+' ? WordKind::PlusPlus : WordKind::MinusMinus);
    (c == '+' ? postIncrements_ : postDecrements_).push_back(variable);
  }
  return type;
}

// Leaves an int on top of the value stack whatever number type the script wrote. A bool index is
// refused.
int BodyCompiler::compileIndex() {
  int type = compileChain(ST_Int);
  if (type == ST_Float)
    x64::floatToInt();
  else if (type == ST_Double)
    x64::doubleToInt();
  else if (type != ST_Int)
    lex_.fail("a list index must be a number");
  return ST_Int;
}

int BodyCompiler::compileListRead(x64::Var list, int listType) {
  char c = lex_.peek();
  if (c == '.') {
    compileLengthMember();
    x64::listAddress(list);
    x64::pushListLength();
    return ST_Int;
  }
  if (c == '[') {
    ++lex_.pos;
    fixed(WordKind::OpenSquareBracket);
    // The index is compiled before listAddress, for the same reason as in compileListWrite: its
    // code may overwrite rdi.
    compileIndex();
    lex_.require(']', "expected ']'");
    fixed(WordKind::CloseSquareBracket);
    lex_.skip();
    if (lex_.peek() == '.') {
      int offset = compileElementMember(listType);
      x64::listAddress(list);
      x64::loadElementMember(listType - 11, offset);
      return ST_Float;
    }
    x64::listAddress(list);
    if (isRefList(listType)) {
      x64::refLoadElement(listType - 11);
      // The pushed element is a node or String pointer, and it is counted by held() just like one
      // read from a global.
      held();
      return listType - 11;
    }
    if (listType == ST_M_Bool) {
      x64::boolLoadElement();
      return ST_Bool;
    }
    if (!hasElementCode(listType)) lex_.fail("elements of this list type cannot be read");
    x64::loadElement(listType - 11);
    return listType - 11;
  }
  lex_.fail("a list is read by [index] or .length");
}

}  // namespace script_compiler
