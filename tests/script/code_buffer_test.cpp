// The code buffer: page protection, growth, fixups and link.

#include "script/code_buffer.h"

#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "script/x64_templates.h"
#include "script_fixture.h"

namespace {

// These are globals because the allocator's hooks are plain function pointers: the lambdas
// installed in SetUp can't capture any state of the test.
int g_protectCalls = 0;
bool g_refuseProtect = false;
bool g_refuseMap = false;

class CodeBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_protectCalls = 0;
    g_refuseProtect = false;
    g_refuseMap = false;
    PageAllocator& pages = pageAllocator();
    systemMap_ = pages.map;
    systemProtect_ = pages.protect;
    pages.map = [](std::size_t bytes) -> void* {
      if (g_refuseMap) return nullptr;
      return s_map(bytes);
    };
    pages.protect = [](void* block, std::size_t bytes, bool executable) {
      ++g_protectCalls;
      if (g_refuseProtect) return false;
      return s_protect(block, bytes, executable);
    };
    // The wrappers call through these two, so they must be set before the first compile asks for
    // pages.
    s_map = systemMap_;
    s_protect = systemProtect_;
  }
  // The wrappers must not stay installed: the next SetUp would save them as the system functions,
  // and they would then call themselves without end.
  void TearDown() override { resetPageAllocator(); }

  static inline void* (*s_map)(std::size_t) = nullptr;
  static inline bool (*s_protect)(void*, std::size_t, bool) = nullptr;
  void* (*systemMap_)(std::size_t) = nullptr;
  bool (*systemProtect_)(void*, std::size_t, bool) = nullptr;
};

TEST_F(CodeBufferTest, AnEmptyBodyLinksToOneReturnAndRunsNatively) {
  ScriptProgram program{"void setup(){\n}"};
  ASSERT_TRUE(program.compile());
  const Function& setup = program.last();
  const auto* code = static_cast<const unsigned char*>(setup.entry);
  // 0xC3 is the one-byte x64 near return, so an empty body sets up no frame at all.
  EXPECT_EQ(code[0], 0xC3);
  EXPECT_EQ(setup.argBytes, 0);
  EXPECT_TRUE(g_scriptCode().constData.empty());
  EXPECT_EQ(callScriptFunction(program.last()).error, 0);
  EXPECT_FALSE(g_scriptCode().code.writable());
}

TEST_F(CodeBufferTest, LocalsGetDisplacementsAboveTheReturnAddress) {
  ScriptProgram program{"void f(float a){\nVec3f b = Vec3f(1, 2, 3);\nbool c = true;\n}"};
  ASSERT_TRUE(program.compile());
  const Function& f = program.last();
  // Values are packed without padding, the last one lowest. The bool c sits at 8, just above the
  // 8-byte return address; b follows at 8 + 1 = 9, and a at 9 + 12 = 21. argBytes covers all
  // three, 4 + 12 + 1 = 17, while frameBytes leaves out the parameter: 12 + 1 = 13.
  ASSERT_EQ(f.localOffsets.size(), 3u);
  EXPECT_EQ(f.localOffsets[2], 8);
  EXPECT_EQ(f.localOffsets[1], 9);
  EXPECT_EQ(f.localOffsets[0], 21);
  EXPECT_EQ(f.argBytes, 17);
  EXPECT_EQ(f.frameBytes, 13);
}

TEST_F(CodeBufferTest, DoubleConstantsAreAppendedOnlyWhenUsed) {
  ScriptProgram floats{"float f(){\nreturn 1.5 + PI;\n}"};
  ASSERT_TRUE(floats.compile());
  EXPECT_TRUE(g_scriptCode().constPool.empty());
  EXPECT_TRUE(g_scriptCode().constData.empty());

  ScriptProgram doubles{"double f(){\nreturn 1.5 + PI;\n}"};
  ASSERT_TRUE(doubles.compile());
  // Two doubles of 8 bytes each, 1.5 and PI; the float version of the same sum left both
  // containers empty.
  EXPECT_EQ(g_scriptCode().constPool.size(), 16u);
  EXPECT_EQ(g_scriptCode().constData.size(), 2u);
  EXPECT_DOUBLE_EQ(ScriptProgram::valueOf<double>(doubles.call()), 1.5 + 3.141592653589793);
}

TEST_F(CodeBufferTest, CodeCompiledBeforeTheBufferMovedRunsAfterLink) {
  // Enough functions that the buffer grows several times while compiling.
  std::vector<std::string> texts;
  texts.push_back("int f0(){\nreturn 1;\n}");
  // Each function calls the one before it and adds 1, so f199 returns 1 + 199 = 200 only if every
  // call in the chain finds its target. The double gives each body a constant as well.
  for (int i = 1; i < 200; ++i)
    texts.push_back("int f" + std::to_string(i) + "(){\ndouble d = 0.5;\nint x = f" + std::to_string(i - 1) +
                    "() + 1;\nreturn x;\n}");
  std::vector<Ptr<Function>> functions;
  // Raw pointers for the compiler; the vector of Ptr above owns the functions and must outlive the
  // call.
  std::vector<Function*> pointers;
  for (const std::string& text : texts) {
    functions.push_back(new Function());
    functions.back()->definition = text.c_str();
    pointers.push_back(functions.back().get());
  }
  ScriptCompileError error;
  ASSERT_TRUE(compileAllScripts(pointers, &error)) << error.message.text();
  // Checks the premise of the test, that the code really became large.
  EXPECT_GT(g_scriptCode().code.count(), 8192);
  ScriptCallResult result = callScriptFunction(*functions.back());
  ASSERT_EQ(result.error, 0);
  int value;
  std::memcpy(&value, result.value.data(), 4);
  EXPECT_EQ(value, 200);
}

// Routine calls go through stubs made at link, one per routine and error: calls of one routine
// with different errors, and a body compiled again with a frame of reference slots, all reach the
// right routine and end with their own error.
TEST_F(CodeBufferTest, RoutineCallsOfOneCompileKeepTheirRoutinesAndErrors) {
  ScriptProgram program{
      "int flags(M_Bool& b, int i){\nbool x = b[i];\nbool y = b[0];\nif (x) {\nreturn 1;\n}\nreturn 0;\n}",
      "int sized(M_Float& a, M_String& names, int n){\na.length = n;\nString s = names[0];\nreturn a.length;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();

  M_<float> list;
  M_<String> names{String("x")};
  EXPECT_EQ(ScriptProgram::valueOf<int>(program.call(&list, &names, 2)), 2);
  // The failed length change must leave the list as the call before it did, with 2 elements.
  EXPECT_EQ(program.call(&list, &names, -1).error, SE_BadLength);
  EXPECT_EQ(list.count, 2);

  M_<bool> bools{false, true};
  auto flag = [&](int i) {
    // Arguments are packed as an 8-byte address and a 4-byte int, 12 bytes in all; a C++ struct of
    // the two would be padded to 16. The list is passed by address, so the empty list assigned
    // further down is what the last call sees.
    unsigned char args[12];
    M_<bool>* address = &bools;
    std::memcpy(args, &address, 8);
    std::memcpy(args + 8, &i, 4);
    return callScriptFunction(program.function(0), args, int(sizeof args));
  };
  EXPECT_EQ(ScriptProgram::valueOf<int>(flag(1)), 1);
  EXPECT_EQ(ScriptProgram::valueOf<int>(flag(0)), 0);
  EXPECT_EQ(flag(2).error, SE_IndexOutOfRange);
  bools = M_<bool>{};
  EXPECT_EQ(flag(0).error, SE_IndexOutOfRange);
}

TEST_F(CodeBufferTest, RefusedProtectionChangesAreLoggedAndReported) {
  ScriptProgram program{"int f(){\nreturn 2;\n}"};
  ASSERT_TRUE(program.compile());
  // Refusal starts after one successful compile, so there is already a protected block that the
  // next compile has to make writable first.
  g_refuseProtect = true;
  ScriptProgram again{"int f(){\nreturn 3;\n}"};
  EXPECT_FALSE(again.compile());
  EXPECT_TRUE(again.error.message == "enableWrite() failed");
  EXPECT_FALSE(again.last().compiled);
  g_refuseProtect = false;
  // The failure must not be lasting: the same program compiles once protection changes work again.
  ASSERT_TRUE(again.compile());
  EXPECT_EQ(ScriptProgram::valueOf<int>(again.call()), 3);

  // A refused protect at link: the code never becomes executable and nothing runs.
  ScriptProgram linked{"int f(){\nreturn 4;\n}"};
  // Refuses only the change to executable, so opening the buffer for writing succeeds and the
  // compile fails at its final step.
  pageAllocator().protect = [](void* block, std::size_t bytes, bool executable) {
    if (executable) return false;
    return s_protect(block, bytes, executable);
  };
  EXPECT_FALSE(linked.compile());
  EXPECT_TRUE(linked.error.message == "protect() failed");
  EXPECT_EQ(linked.call().error, SE_RoutineFailed);
}

TEST_F(CodeBufferTest, ARefusedLargerBlockKeepsTheOldOneAndFailsTheCompile) {
  ScriptProgram small{"int f(){\nreturn 5;\n}"};
  ASSERT_TRUE(small.compile());
  g_refuseMap = true;
  // Each line takes more than 10 bytes of code: the body outgrows the block earlier tests left.
  const int lines = int(g_scriptCode().code.capacity() / 10) + 3000;
  std::string body = "int f(){\nint x = 0;\n";
  for (int i = 0; i < lines; ++i) body += "x += 1;\n";
  body += "return x;\n}";
  ScriptProgram big{body.c_str()};
  EXPECT_FALSE(big.compile());
  g_refuseMap = false;
  // Compiling the same program after the refusal shows the buffer is still usable; x gains 1 per
  // line, so the result equals the line count.
  ASSERT_TRUE(big.compile());
  EXPECT_EQ(ScriptProgram::valueOf<int>(big.call()), lines);
}

TEST_F(CodeBufferTest, AFunctionLeftOutOfALaterCompileIsNotCalled) {
  ScriptProgram first{"int f(){\nreturn 1;\n}"};
  ASSERT_TRUE(first.compile());
  ScriptProgram second{"int g(){\nreturn 2;\n}"};
  ASSERT_TRUE(second.compile());
  // The second compile replaced the shared code, so the first function's old entry no longer leads
  // to its body. The call must end with an error instead of jumping there.
  EXPECT_EQ(first.call().error, SE_RoutineFailed);
  EXPECT_EQ(ScriptProgram::valueOf<int>(second.call()), 2);
}

TEST_F(CodeBufferTest, PatchingOutsideTheCodeThrows) {
  CodeBuffer buffer;
  unsigned char bytes[4] = {1, 2, 3, 4};
  buffer.appendBytes(bytes, 4);
  // A patch covers 4 bytes, so in a buffer of 4 only offset 0 fits; offset 1 would write one byte
  // past the end.
  EXPECT_THROW(buffer.patch32(1, 0), CodeBufferError);
  EXPECT_THROW(buffer.patch32(-1, 0), CodeBufferError);
  // The bytes 1, 2, 3, 4 read as 0x04030201 on little-endian x64, so reading 0x01020304 proves
  // that the patch was written.
  buffer.patch32(0, 0x01020304);
  EXPECT_EQ(buffer.read32(0), 0x01020304);
  CodeBuffer empty;
  empty.protect();      // nothing to protect
  empty.enableWrite();  // no block
  EXPECT_EQ(empty.capacity(), 0u);
}

}  // namespace
