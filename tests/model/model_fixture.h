#pragma once

// A model under construction for the tests: parts with vertices placed on the
// x axis, triangles whose corners name any part, and the debug-log lines that
// an operation adds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug_log.h"
#include "model/quiltex.h"
#include "tests/core/vector_checks.h"

class ModelFixture {
 public:
  ModelFixture() : model(new Quiltex()) {}

  // A part with n vertices at (0, 0, 0), (1, 0, 0) ... appended to the skeleton.
  Part& addTop(const char* name, int vertices) {
    Part& part = makePart(name, vertices);
    model->skeleton.value.append(&part);
    return part;
  }

  Part& addChild(Art& parent, const char* name, int vertices) {
    Part& part = makePart(name, vertices);
    parent.part.value.append(&part);
    return part;
  }

  static void addTriangle(Art& holder, Art* a, int va, Art* b, int vb, Art* c, int vc) {
    S_Triangle t;
    t.corners[0] = {a, va, -1};
    t.corners[1] = {b, vb, -1};
    t.corners[2] = {c, vc, -1};
    holder.triangles.append(t);
  }
  static void addOwnTriangle(Art& holder, int a, int b, int c) {
    addTriangle(holder, &holder, a, &holder, b, &holder, c);
  }

  // The lines the debug log gained since the fixture was made.
  std::vector<std::string> newLogLines() const {
    std::vector<std::string> lines;
    const M_<String>& log = debugLogLines();
    for (int i = logStart; i < log.count; ++i) lines.emplace_back(log.data[i].text());
    return lines;
  }

  Ptr<Quiltex> model;

 private:
  Part& makePart(const char* name, int vertices) {
    Ptr<Part> part = new Part();
    part->name = name;
    for (int i = 0; i < vertices; ++i) part->coord.value.append({float(i), 0, 0});
    keep.append(part.get());
    return *part;
  }

  M_<Ptr<Node>> keep;
  int logStart = debugLogLines().count;
};
