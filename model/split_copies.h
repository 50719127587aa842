#pragma once

// One value per vertex: the per-vertex colours or texture coordinates of a part carry one value for
// each vertex, and a vertex whose corners carry more values than one gets a split copy for each
// further value, numbered after the part's vertices. The save (model/saved_mesh.cpp) and the mesh
// attribute split (model/attribute_split.cpp) both number corners this way.
//
// An entry of the effect that two vertices carry keeps both: each vertex takes the value itself
// (or a copy of its own), never the vertex the entry met first.

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "core/array.h"
#include "model/art.h"

template <class T>
class SplitCopies {
 public:
  // values: the effect's entries; perVertex: the parts' per-vertex list of the same kind. Every
  // part met must have its vertexScratch filled with -1 for each vertex and its per-vertex list
  // exactly as long as its vertices, so that a copy's number is the list's length.
  SplitCopies(const M_<T>& values, M_<T> Art::*perVertex) : values_(values), perVertex_(perVertex) {}

  // The local number of the vertex that carries entry k at vertex v of the owner. A new copy is
  // announced to madeCopy(owner, v) after its value and its splitSources entry were appended.
  template <class MadeCopy>
  int vertexFor(Art& owner, int v, int k, MadeCopy madeCopy) {
    int& bound = owner.vertexScratch[unsigned(v)];
    if (bound == k) return v;
    M_<T>& list = owner.*perVertex_;
    if (bound == -1) {
      bound = k;
      list[unsigned(v)] = values_[unsigned(k)];
      return v;
    }
    auto [copy, made] = copies_.try_emplace(Key{&owner, v, k}, 0);
    if (!made) return copy->second;
    copy->second = list.count;
    list.append(values_[unsigned(k)]);
    owner.splitSources.append(v);
    madeCopy(owner, v);
    return copy->second;
  }

 private:
  struct Key {
    const Art* part;
    int vertex;
    int entry;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const {
      const uint64_t mixed = (uint64_t(uint32_t(key.vertex)) << 32) ^ uint32_t(key.entry);
      return std::hash<const void*>()(key.part) ^ std::hash<uint64_t>()(mixed * 0x9E3779B97F4A7C15ull);
    }
  };

  const M_<T>& values_;
  M_<T> Art::*perVertex_;
  std::unordered_map<Key, int, KeyHash> copies_;
};
