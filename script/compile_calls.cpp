// Calls: script functions with their arguments, and the node calls of builds, morphers, interpolators and
// compensators.

#include <cstring>

#include "core/editor_hooks.h"
#include "core/node_type_ids.h"
#include "model/art.h"
#include "nodes/build.h"
#include "nodes/cp_morpher.h"
#include "script/body_compiler.h"
#include "script/script_entry.h"
#include "script/script_routines.h"
#include "script/x64_templates.h"

namespace script_compiler {

// "B.doBuild()" on a build node, or "M.morph(f, P)", "N.calc(f, P)" and
// "C.comp(f, P)" on a morpher, an interpolator or a compensator with a part
// P; false (nothing consumed) when no call follows.
bool BodyCompiler::compileNodeCall(Node& node) {
  int save = lex_.pos;
  lex_.skip();
  if (lex_.peek() != '.') return false;
  ++lex_.pos;
  lex_.skip();
  if (lex_.keyword("doBuild")) {
    lex_.require('(', "expected '(' after doBuild");
    lex_.require(')', "doBuild takes no arguments");
    auto* build = dynamic_cast<Build*>(&node);
    if (!build) lex_.fail("doBuild needs a build node");
    word<W_Field>(&node, String("doBuild()"));
    x64::callWithObject(build, reinterpret_cast<const void*>(&scriptDoBuild));
    return true;
  }
  // The three names are tried in turn, and the literal that is picked serves both as the word
  // recorded below and as the key for choosing the routine.
  const char* member = lex_.keyword("morph")  ? "morph"
                       : lex_.keyword("calc") ? "calc"
                       : lex_.keyword("comp") ? "comp"
                                              : nullptr;
  if (!member) {
    // An unknown member rewinds to before the dot, so the caller can still read the same text as
    // something else, such as a field.
    lex_.pos = save;
    return false;
  }
  void* object = nullptr;
  const void* routine = nullptr;
  if (std::strcmp(member, "morph") == 0) {
    // The pointer from the cast is kept, not &node: the routine gets a raw address at run time,
    // when no base-to-derived adjustment can happen any more.
    object = dynamic_cast<CPMorpher*>(&node);
    routine = reinterpret_cast<const void*>(&scriptMorph);
    if (!object) lex_.fail("morph needs a CPMorpher");
  } else if (std::strcmp(member, "calc") == 0) {
    if (node.typeId() != int(NodeTypeId::NikInterpolator) || !nikInterpolatorInstalled())
      lex_.fail("calc needs a NikInterpolator");
    object = &node;
    routine = reinterpret_cast<const void*>(&scriptCalc);
  } else {
    if (node.typeId() != int(NodeTypeId::PosCompensator)) lex_.fail("comp needs a PosCompensator");
    object = &node;
    routine = reinterpret_cast<const void*>(&scriptComp);
  }
  word<W_Field>(&node, String(member));
  lex_.require('(', "expected '(' after the node call");
  fixed(WordKind::OpenBracket);
  // The fraction is compiled before the part is read, which leaves it on top of the value stack,
  // where callNodeMember loads it into xmm0 and pops its 4 bytes. Asking for ST_Float lets a
  // literal 1 compile as a float, while an int variable is refused.
  if (compileChain(ST_Float) != ST_Float) lex_.fail("the fraction must be a float");
  lex_.require(',', "expected ',' before the part");
  fixed(WordKind::Comma);
  Node* target = findNode(lex_.name());
  if (!target) lex_.fail("expected the name of a part");
  auto* part = dynamic_cast<Art*>(target);
  if (!part) lex_.fail("the node call's target must be a part");
  word<W_Node>(target);
  lex_.require(')', "expected ')' after the part");
  fixed(WordKind::CloseBracket);
  // The part's address is written into the machine code as a 64-bit constant, so the code is valid
  // only while the part stays at that address.
  x64::callNodeMember(object, part, routine);
  return true;
}

int BodyCompiler::compileCall(Function& callee) {
  word<W_Call>(&callee);
  lex_.require('(', "expected '(' after the function name");
  fixed(WordKind::OpenBracket);
  pushArguments(callee);
  lex_.require(')', "expected ')' after the arguments");
  fixed(WordKind::CloseBracket);
  // callFunction emits zeros for the frame size, the call distance and the argument bytes. The
  // position it returns is kept with the callee to tell where those three values belong.
  fn_.calls.push_back({&callee, x64::callFunction()});
  // callFunction leaves the compile-time depth alone, yet at run time the callee leaves its value
  // at rbx. Without this step, later pushes and pops would be reckoned from the wrong depth.
  if (callee.returnType != ST_Void) x64::setValueDepth(x64::valueDepth() + valueSlotBytes(callee.returnType));
  if (isRefType(callee.returnType)) held();  // the returned value is a temporary of this frame
  return callee.returnType;
}

// Arguments are evaluated left to right, and each moves from the value stack to the machine stack
// before the next one is compiled. The first argument therefore ends at the highest address. The
// callee's head must be parsed already, since its parameter list drives the loop.
void BodyCompiler::pushArguments(Function& callee) {
  int pushed = 0;
  for (int c = 0; c < callee.parameterCount; ++c) {
    if (c) {
      lex_.require(',', "expected ',' between arguments");
      fixed(WordKind::Comma);
    }
    int type = callee.locals[unsigned(c)]->parameterTypeCode();
    int bytes = parameterSlotBytes(type);
    if (isListType(type)) {
      const std::string_view name = lex_.name();
      const L_Variable* local = findLocal(name);
      G_Variable* global = local ? nullptr : findGlobal(name);
      int argumentType = local ? local->typeCode() : global ? global->scriptType() : -1;
      // A list argument must be a bare name, with a local hiding a global. An unknown name gives
      // -1, which equals no type code, so it fails here too.
      if (argumentType != type) lex_.fail("a list argument must name a list of the parameter's type");
      if (local)
        word<W_Local>(&fn_, local->index);
      else
        word<W_Global>(global);
      x64::listAddress(local ? x64::localVar(local->index) : x64::fixedVar(global->valueStorage()));
      x64::pushListArgument();
    } else {
      if (compileChain(type) != type) lex_.fail("an argument has another type than its parameter");
      x64::pushArgument(bytes);
    }
    pushed += bytes;
    // This total is shared by nested calls: in f(a, g(b)), a is still on the machine stack while b
    // is pushed, so both count towards the limit. Subtracting only this call's own bytes at the
    // end keeps calls that follow one another from adding up.
    sc().pushedArgBytes += bytes;
    if (sc().pushedArgBytes > kMaxPushedArgumentBytes) lex_.fail("calls nested too deeply in one statement");
  }
  lex_.skip();
  if (lex_.peek() == ',') lex_.fail("more arguments than the function has parameters");
  sc().pushedArgBytes -= pushed;
}

}  // namespace script_compiler
