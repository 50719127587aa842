#include "sceneio/node_naming.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/global_lists.h"
#include "core/mirror_partners.h"
#include "core/node.h"
#include "core/node_type_registry.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/reader_context.h"

namespace {

std::string_view nameOf(const Node& node) {
  return {node.name.text(), size_t(node.name.length())};
}

std::string mirrorName(std::string_view name) {
  std::string mirrored(name);
  if (!mirrored.empty() && mirrored[0] == 'r')
    mirrored[0] = 'l';
  else if (!mirrored.empty() && mirrored[0] == 'l')
    mirrored[0] = 'r';
  return mirrored;
}

// The decimal text "%i" writes for a number of 0 or more: digits without a leading zero.
bool readPlainNumber(std::string_view digits, size_t& number) {
  if (digits.empty() || digits.size() > 9 || (digits[0] == '0' && digits.size() > 1)) return false;
  number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + size_t(c - '0');
  }
  return true;
}

// What the names of the other nodes say about one stem (and its mirror form): whether the stem
// itself is taken and which numbers written after it are. Numbers beyond the count of names seen
// cannot all be taken, so only those below it are kept.
class TakenNumbers {
 public:
  TakenNumbers(std::string stem, bool withMirror, size_t names)
      : stem_(std::move(stem)),
        mirrorStem_(withMirror ? mirrorName(stem_) : stem_),
        taken_(names + 2, false) {}

  void note(std::string_view name) {
    noteAgainst(name, stem_);
    if (mirrorStem_ != stem_) noteAgainst(name, mirrorStem_);
  }
  bool stemTaken() const { return stemTaken_; }
  size_t firstFreeFrom(size_t first) const {
    size_t n = first;
    while (n < taken_.size() && taken_[n]) ++n;
    return n;
  }
  const std::string& stem() const { return stem_; }

 private:
  void noteAgainst(std::string_view name, std::string_view stem) {
    // Most names differ from the stem in their first letter: testing it first spares the compare.
    if (!stem.empty() && (name.empty() || name[0] != stem[0])) return;
    if (name.substr(0, stem.size()) != stem) return;
    const std::string_view rest = name.substr(stem.size());
    size_t number = 0;
    if (rest.empty())
      stemTaken_ = true;
    else if (readPlainNumber(rest, number) && number < taken_.size())
      taken_[number] = true;
  }

  std::string stem_;
  std::string mirrorStem_;
  std::vector<bool> taken_;
  bool stemTaken_ = false;
};

TakenNumbers scanTreeNames(const Node& node, std::string stem, bool withMirror) {
  TakenNumbers taken(std::move(stem), withMirror, size_t(sceneTreeRows.count));
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (row.node && row.node.get() != &node) taken.note(nameOf(*row.node));
  return taken;
}

TakenNumbers scanDefTableNames(const Node& node, std::string stem) {
  const M_<Ptr<Node>>& table = reader().nodesRead;
  TakenNumbers taken(std::move(stem), false, size_t(table.count));
  for (const Ptr<Node>& entry : table)
    if (entry && entry.get() != &node) taken.note(nameOf(*entry));
  return taken;
}

void nameWithNumber(Node& node, const std::string& stem, size_t number) {
  node.name = String((stem + std::to_string(number)).c_str());
}

// Keeps the name when the scan found it free, else adds the first free number from 0.
void numberWhenTaken(Node& node, const TakenNumbers& taken) {
  if (taken.stemTaken()) nameWithNumber(node, taken.stem(), taken.firstFreeFrom(0));
}

std::string typeStem(const Node& node) {
  std::string stem = nodeTypeNames[unsigned(node.typeId())].text();
  if (!stem.empty() && stem[0] >= 'A' && stem[0] <= 'Z') stem[0] = char(stem[0] - 'A' + 'a');
  return stem;
}

bool inDefTable(const Node& node) {
  const M_<Ptr<Node>>& table = reader().nodesRead;
  for (int i = table.count - 1; i >= 0; --i)
    if (table.data[i].get() == &node) return true;
  return false;
}

}  // namespace

bool nameTakenInTree(const Node& node) {
  return scanTreeNames(node, std::string(nameOf(node)), false).stemTaken();
}

bool mirrorNameTaken(const Node& node) {
  return scanTreeNames(node, std::string(nameOf(node)), true).stemTaken();
}

bool nameTakenInDefList(const Node& node) {
  return scanDefTableNames(node, std::string(nameOf(node))).stemTaken();
}

void nameNewNodeUniquely(Node& node) {
  const TakenNumbers taken = scanTreeNames(node, typeStem(node), false);
  nameWithNumber(node, taken.stem(), taken.firstFreeFrom(1));
}

void makeNodeNameUnique(Node& node) {
  numberWhenTaken(node, scanTreeNames(node, std::string(nameOf(node)), false));
}

void makeMirrorNameUnique(Node& patch) {
  numberWhenTaken(patch, scanTreeNames(patch, std::string(nameOf(patch)), true));
}

void linkMirrorPatches(NurbsPatch& twin, NurbsPatch& source) {
  pairMirrorPartners(twin, source);
  if (source.name.length() == 0) nameNewNodeUniquely(source);
  makeMirrorNameUnique(source);
  std::string name(nameOf(source));
  name[0] = name[0] == 'r' ? 'l' : 'r';
  twin.name = String(name.c_str());
}

void registerNodeNameUnique(Node& node) {
  if (node.name.length() != 0) numberWhenTaken(node, scanDefTableNames(node, std::string(nameOf(node))));
  ReaderContext& context = reader();
  if (!inDefTable(node)) context.nodesRead.append(Ptr<Node>(&node));
  if (node.name.length() != 0) context.defNames.entry(node.name.text()) = &node;
}
