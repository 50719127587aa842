#include "core/node_type_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "core/node_type_declaration.h"

namespace {

// The enumerator's name as the compiler spells the template argument, e.g. "Mesh" for
// NodeTypeId::Mesh; a value that no enumerator names comes out as a cast such as "(NodeTypeId)280".
template <NodeTypeId id>
constexpr std::string_view enumeratorName() {
  std::string_view function = __PRETTY_FUNCTION__;
  std::string_view argument = function.substr(function.find("id = ") + 5);
  argument = argument.substr(0, argument.find_first_of(";]"));
  std::size_t scope = argument.rfind("::");
  return scope == std::string_view::npos ? argument : argument.substr(scope + 2);
}

template <int... ids>
void expectNamesOfTheDeclarations(std::integer_sequence<int, ids...>) {
  const std::string_view names[] = {enumeratorName<NodeTypeId(ids)>()...};
  for (int id = 0; id < nodeTypeDeclarationCount; ++id) {
    std::string typeName = g_nodeTypeDeclarations[id]->typeName;
    for (char& c : typeName)
      if (c == ' ') c = '_';  // "Radial Tug"
    EXPECT_EQ(names[id], typeName) << "type id " << id;
  }
}

TEST(NodeTypeIds, EachEnumeratorNamesTheDeclarationAtItsValue) {
  expectNamesOfTheDeclarations(std::make_integer_sequence<int, nodeTypeDeclarationCount>());
}

// Together with the test above: as many enumerators as declarations.
TEST(NodeTypeIds, NoEnumeratorFollowsTheLastDeclaration) {
  EXPECT_EQ(enumeratorName<NodeTypeId(nodeTypeDeclarationCount)>().find_first_of("()"), 0u)
      << enumeratorName<NodeTypeId(nodeTypeDeclarationCount)>();
}

}  // namespace
