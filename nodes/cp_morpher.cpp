#include "nodes/cp_morpher.h"

#include <algorithm>
#include <cstdint>

#include "nodes/export_options.h"

void CPMorpher::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  leaveParentList(parentList, parentIndex);
}

void insertSpace(int n, M_<Vec3<float>>& list, int k) {
  const int oldCount = list.count;
  list.grow(n);
  const std::int64_t from = std::max<std::int64_t>(std::int64_t(n) * k, 0);
  for (std::int64_t i = std::int64_t(oldCount) - 1; i >= from; --i) list.data[i + n] = list.data[i];
}
