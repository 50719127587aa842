/*
 * Gathers the node pointers of the scene tree's rows into one set, then walks each compiled
 * function's nested lines against it, top down. A line that fails the test is emptied along with
 * its children, so the walk goes deeper only below lines that stay.
 */
#include "script/missing_node_lines.h"

#include <unordered_set>

#include "core/global_lists.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "script/words.h"

namespace {

bool namesMissingNode(const Function& function, const CodeLine& line,
                      const std::unordered_set<const Node*>& present) {
  for (int i = line.firstWord; i < line.endWord; ++i) {
    // An index outside the word list ends the search, leaving the damaged line for writeCodeLine
    // to report.
    if (i < 0 || i >= int(function.words.size())) return false;
    const Word& word = *function.words[unsigned(i)];
    if (word.kind() != int(WordKind::Field)) continue;
    const Node* node = static_cast<const W_Field&>(word).node.get();
    // A field word holding no node does not count as missing.
    if (node && !present.count(node)) return true;
  }
  return false;
}

void clearLines(const Function& function, std::vector<Ptr<CodeLine>>& lines,
                const std::unordered_set<const Node*>& present) {
  for (const Ptr<CodeLine>& line : lines) {
    if (namesMissingNode(function, *line, present)) {
      // A range of 12 to 17 becomes 12 to 12, so writeCodeLine prints just a line feed.
      line->endWord = line->firstWord;
      line->lines.clear();
      continue;
    }
    clearLines(function, line->lines, present);
  }
}

void clearInList(const M_<Ptr<Function>>& functions, const std::unordered_set<const Node*>& present) {
  for (const Ptr<Function>& function : functions)
    if (function && function->compiled) clearLines(*function, function->lines, present);
}

}  // namespace

void clearCodeLinesWithMissingNodes() {
  std::unordered_set<const Node*> present;
  present.reserve(std::size_t(sceneTreeRows.count) * 2);
  for (const SceneTreeListItem& row : sceneTreeRows) present.insert(row.node.get());
  clearInList(scriptFunctions, present);
  clearInList(scriptMemberFunctions, present);
}
