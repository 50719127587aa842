/*
 * Puts one node in another's place by walking the scene-tree rows from last to first and then the
 * words of the compiled script functions. For each row that has a node, that node's routes are
 * retargeted; where the row shows the old node, the parent's fields are rewritten too. Fields of
 * the two nodes are paired by declaration name, so both nodes need their declarations while this
 * runs. The scene-tree rows are read here but not written.
 */
#include "script/node_references.h"

#include <vector>

#include "core/debug_log.h"
#include "core/field.h"
#include "core/global_lists.h"
#include "core/node_type_declaration.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "script/words.h"

namespace {

// The parent's fields that hold oldNode now hold newNode.
void replaceInParentFields(Node& parent, Node& oldNode, Node& newNode) {
  for (int i = parent.fieldCount() - 1; i >= 0; --i) {
    Field* field = parent.field(i);
    if (field->typeCode() == SFNode) {
      auto* single = static_cast<FD<Ptr<Node>, Single>*>(field);
      if (single->value.get() == &oldNode) single->set(Ptr<Node>(&newNode));
    } else if (field->typeCode() == MFNode) {
      auto* list = static_cast<FD<Ptr<Node>, Multiple>*>(field);
      bool replaced = false;
      for (Ptr<Node>& element : list->value)
        if (element.get() == &oldNode) {
          element = &newNode;
          replaced = true;
        }
      // One self-copy after the loop lets the list handling run once per changed list, however
      // many elements matched.
      if (replaced) list->copyFrom(list);
    }
  }
}

// The node's routes into oldNode go to newNode's field of the same name; a route whose field
// newNode lacks, or whose type differs there, goes (with a log line).
void retargetRoutesOf(Node& node, Node& oldNode, Node& newNode) {
  for (int i = node.fieldCount() - 1; i >= 0; --i) {
    Field& field = *node.field(i);
    // Matches are gathered before the route list is changed, because removing and adding records
    // would disturb the indexes this loop reads.
    std::vector<int> targets, positions;  // from the last route
    const M_<S_Route>& records = *field.routes();
    for (int r = records.count - 1; r >= 0; --r)
      if (records.data[r].targetNode == &oldNode) {
        targets.push_back(records.data[r].targetIndex);
        positions.push_back(r);
      }
    // Positions run from high to low, so a removal leaves the ones still to come in place: with
    // matches at 1 and 3, record 3 goes first and 1 is still right.
    for (int r : positions) field.removeRouteRecord(r);
    // The targets were gathered last to first; reading them backwards adds the new routes in their
    // former order.
    for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
      // The old record is already gone, so skipping here is what drops the route.
      const int index = matchFieldIndex(*target, oldNode, newNode);
      if (index < 0) continue;
      try {
        field.addRouteRecord({&newNode, index, newNode.field(index)});
      } catch (const FieldTypeMismatch&) {
        appendDebugLog(String("a route into ") + newNode.name + " joins fields of different types and goes");
      }
    }
  }
}

int declarationIndex(Node& node, const String& name) {
  M_<Properties>& declarations = node.properties();
  for (int i = declarations.count - 1; i >= 0; --i)
    if (declarations.data[i].name == name) return i;
  return -1;
}

// Nested lines are visited before the line that holds them, so a visitor may clear the lines of
// the one it is given.
template <class Visit>
void forEachLine(std::vector<Ptr<CodeLine>>& lines, Visit& visit) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    forEachLine((*line)->lines, visit);
    visit(**line);
  }
}

template <class Visit>
void forEachCompiledFunction(Visit visit) {
  for (const M_<Ptr<Function>>* list : {&scriptFunctions, &scriptMemberFunctions})
    for (int i = list->count - 1; i >= 0; --i)
      if (Function* function = list->data[i].get(); function && function->compiled) visit(*function);
}

Word* wordAt(Function& function, int i) {
  return i >= 0 && i < int(function.words.size()) ? function.words[unsigned(i)].get() : nullptr;
}

// The line's words on oldNode name newNode; false (nothing left changed in the line's field words)
// when newNode lacks one of the fields.
bool replaceInLine(Function& function, CodeLine& line, Node& oldNode, Node& newNode) {
  // Field words are gathered first and changed after the whole line has passed, so a missing field
  // found late does not leave some of them moved.
  std::vector<W_Field*> fields;
  // The line owns the words from firstWord up to but not including endWord: 4 and 7 give words 6,
  // 5 and 4.
  for (int i = line.endWord - 1; i >= line.firstWord; --i) {
    Word* word = wordAt(function, i);
    if (!word) continue;
    if (word->kind() == int(WordKind::Node)) {
      auto* named = static_cast<W_Node*>(word);
      if (named->node.get() == &oldNode) named->node = &newNode;
    } else if (word->kind() == int(WordKind::Field)) {
      auto* field = static_cast<W_Field*>(word);
      if (field->node.get() != &oldNode) continue;
      // A name that oldNode itself does not declare also fails the line. It is tested first
      // because matchFieldIndex uses the index on oldNode's declarations.
      const int index = declarationIndex(oldNode, field->fieldName);
      if (index < 0 || matchFieldIndex(index, oldNode, newNode) < 0) return false;
      fields.push_back(field);
    }
  }
  for (W_Field* field : fields) field->node = &newNode;
  return true;
}

}  // namespace

int matchFieldIndex(int fieldIndex, Node& oldNode, Node& newNode) {
  const String& name = oldNode.properties()[unsigned(fieldIndex)].name;
  const int found = declarationIndex(newNode, name);
  if (found < 0) appendDebugLog("matchFieldIndex not found");
  return found;
}

int replaceNodeInScripts(Node& oldNode, Node& newNode) {
  int emptied = 0;
  forEachCompiledFunction([&](Function& function) {
    auto replace = [&](CodeLine& line) {
      if (replaceInLine(function, line, oldNode, newNode)) return;
      // The line is made empty instead of erasing its words, which would shift the word indexes
      // that other lines hold.
      line.endWord = line.firstWord;
      line.lines.clear();
      // A nested line that failed was visited earlier and has its own count; one dropped just
      // because its holder failed is not counted.
      ++emptied;
    };
    forEachLine(function.lines, replace);
  });
  return emptied;
}

int replaceNodeReferences(Node& newNode, Node& oldNode) {
  Ptr<Node> keep = &oldNode;  // a parent's set may drop the last other reference
  for (int row = sceneTreeRows.count - 1; row >= 0; --row) {
    const SceneTreeListItem& item = sceneTreeRows.data[row];
    // A node shown in several rows comes by again, but its routes have already left oldNode, so
    // the later passes find nothing.
    if (Node* node = item.node.get()) retargetRoutesOf(*node, oldNode, newNode);
    if (item.node.get() != &oldNode || row == 0) continue;
    const int parentRow = item.parentRow;
    // The unsigned comparison also refuses a negative parent row, since -1 turns into the largest
    // unsigned value.
    if (unsigned(parentRow) >= unsigned(sceneTreeRows.count)) continue;
    if (Node* parent = sceneTreeRows.data[parentRow].node.get())
      replaceInParentFields(*parent, oldNode, newNode);
  }
  return replaceNodeInScripts(oldNode, newNode);
}

// field must be one of newNode's own, as its index picks the declaration whose name the words
// take. The words get both node and name, so the old name needs no match in newNode and no line is
// emptied.
void retargetFieldWords(Node& oldNode, Node& newNode, Field& field) {
  const int index = newNode.fieldIndex(&field);
  const String name = newNode.properties()[unsigned(index)].name;
  forEachCompiledFunction([&](Function& function) {
    // Goes over the function's whole word list, not line by line, so words of emptied lines are
    // changed too.
    for (auto word = function.words.rbegin(); word != function.words.rend(); ++word) {
      if ((*word)->kind() != int(WordKind::Field)) continue;
      auto* fieldWord = static_cast<W_Field*>(word->get());
      if (fieldWord->node.get() != &oldNode) continue;
      fieldWord->node = &newNode;
      fieldWord->fieldName = name;
    }
  });
}
