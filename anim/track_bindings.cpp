// Recognising track bindings in compiled script lines, and turning the orientation keys bound to a
// node whose rotation is baked into its geometry.

#include "anim/track_bindings.h"

#include "anim/tracks.h"
#include "core/field_by_name.h"
#include "nodes/function.h"
#include "sceneio/import_scene.h"
#include "script/words.h"

namespace {

bool isWord(const Function& function, int index, WordKind kind) {
  return index >= 0 && index < int(function.words.size()) &&
         function.words[std::size_t(index)]->kind() == int(kind);
}

template <class Visit>
void forEachLineFromLast(const std::vector<std::unique_ptr<CodeLine>>& lines, Visit& visit) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    forEachLineFromLast((*line)->lines, visit);
    visit(**line);
  }
}

}  // namespace

W_Field* fieldAssignedBy(const Function& function, const CodeLine& line) {
  const int first = line.firstWord;
  if (line.endWord - first < 2 || !isWord(function, first, WordKind::Field) ||
      !isWord(function, first + 1, WordKind::Assignment))
    return nullptr;
  return static_cast<W_Field*>(function.words[std::size_t(first)].get());
}

bool matchFieldAssignLine(const Function& function, const CodeLine& line, W_Field*& target,
                          W_Field*& source) {
  const int first = line.firstWord;
  W_Field* assigned = fieldAssignedBy(function, line);
  if (!assigned || line.endWord - first < 3 || !isWord(function, first + 2, WordKind::Field)) return false;
  target = assigned;
  source = static_cast<W_Field*>(function.words[std::size_t(first + 2)].get());
  return true;
}

void rotateOrientationKeysOf(Function& function, Node& node, const Rotation& q) {
  auto* rotationField = dynamic_cast<FD<Rotation, Single>*>(findFieldByName(&node, "rotation"));
  if (!rotationField) return;
  const Rotation undo = (rotationField->value * q).inverse();
  auto turn = [&](const CodeLine& line) {
    W_Field *target = nullptr, *source = nullptr;
    if (!matchFieldAssignLine(function, line, target, source) || target->node.get() != &node) return;
    auto* track = dynamic_cast<OrientationInterpolator*>(source->node.get());
    if (!track) return;
    M_<Rotation>& keys = track->keyValue.value;
    for (int i = keys.count - 1; i >= 0; --i) keys.data[i] = (undo * keys.data[i]) * q;
  };
  forEachLineFromLast(function.lines, turn);
}

void rotateOrientationKeysUnder(Node* root, Node* node, const Rotation& q) {
  if (!root || !node) return;
  M_<Ptr<Node>> nodes;
  collectNodesUnder(root, nodes);
  for (int i = nodes.count - 1; i >= 0; --i)
    if (auto* function = dynamic_cast<Function*>(nodes.data[i].get()); function && function->compiled)
      rotateOrientationKeysOf(*function, *node, q);
}
