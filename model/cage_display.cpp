// The model's cage display: while a model's control cage is shown, its patches and its cage table
// fill the aid scene's cage line set, the screen positions used for picking, the front-facing flags
// of the backface mode, the face outlines, the cage faces as a coloured mesh and the iso-curves
// along the cage edges. The per-patch work is nurbs/control_net_display.cpp.

#include <cstdlib>

#include "core/edit_mode.h"
#include "model/art.h"
#include "model/cage_display.h"
#include "model/cage_table.h"
#include "model/patch_edge_match.h"
#include "model/quiltex.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"

namespace {

// Besides the faces, this cyan colours the flagged quads and, in refreshCageLinesByPatch, the
// whole line set.
constexpr Color3f kFaceColor{0, 1, 1};
constexpr Color3f kSelectedFaceColor{1, 0, 0};
constexpr Color3f kFaceSlotPointColor{0, 1, 0};
constexpr Color3f kLinkedPointColor{0, 0, 1};

// The entry must name a patch, since it is dereferenced here. The result follows the patch's
// current firstPointIndex, which refreshCageLinesByPatch changes while it visits a patch, so an
// index taken during that visit points into a different layout.
int displayIndex(const CtrlPolyPoint& entry) {
  return entry.patch->firstPointIndex + entry.index;
}

// The corners of the face group at start, or false when a corner names no patch.
bool faceCorners(M_<CtrlPolyPoint>& table, int start, M_<CtrlPolyPoint>& corners) {
  corners.resize(0);
  // The run of a group's first entry is its corner count, and the corners stand directly behind
  // one another from start.
  const int n = table.data[start].run;
  for (int i = start; i < start + n; ++i) {
    // The corners collected so far stay in the list, so a caller must not use it after false.
    if (!table.data[i].patch) return false;
    corners.append(table.data[i]);
  }
  return true;
}

// Each corner's patch is dereferenced without a test, so this may only run on a list for which
// faceCorners returned true. The callers either return early or rely on the short circuit of ||.
bool anyCornerShown(const M_<CtrlPolyPoint>& corners) {
  for (const CtrlPolyPoint& corner : corners)
    if (corner.patch->cage.value) return true;
  return false;
}

bool isStrand(NurbsPatch& patch) {
  return patch.typeId() == int(NodeTypeId::Strand);
}

// The patches that take part: every patch while whole objects are picked; otherwise the primary
// patch of each NurbsPatch build (strands only with their mode bit), the patches of other builds
// skipped.
template <class Visit>
void forEachTakingPart(M_<NurbsPatch*>& patches, int mode, Visit visit) {
  // With whole objects picked, neither the owner build nor the strand bit is looked at.
  if (g_cageDisplay.objectsPicked) {
    for (NurbsPatch* patch : patches) visit(*patch);
    return;
  }
  for (int i = 0; i < patches.count; ++i) {
    NurbsPatch* patch = patches.data[i];
    auto* owner = dynamic_cast<NurbsPatch*>(patch->ownerBuild);
    if (!owner) {
      // Skips the rest of a foreign build in one go, which needs the patches of a build to stand
      // together in the list. For a build of 4 patches met at i = 5, i becomes 8 and the loop's
      // own step goes on at 9. A patch without a build skips only itself.
      i += patch->ownerBuild ? patch->ownerBuild->patchCount() - 1 : 0;
      continue;
    }
    NurbsPatch* primary = owner->primaryPatch();
    if (!primary || (isStrand(*primary) && !(mode & kStrandPointsModeBit))) continue;
    visit(*primary);
  }
}

// A patch's grid line c of count lines as a cell of its cage grid (trunc(count / 2) + 2 cells).
int cageCell(int c, int count) {
  if (c <= 1) return c;
  if (c == count - 1) return count / 2 + 1;
  return c / 2 + 1;
}

struct CageCell {
  int row = 0;
  int column = 0;
};

// Points are numbered row by row with nU to a row. In a patch of 7 by 4, index 16 is grid row 2
// and grid column 2, which gives cell row 2 and cell column 2. The test on nU keeps the division
// from a zero.
CageCell cellOf(NurbsPatch& patch, int index) {
  const int nU = int(patch.dim.value.x), nV = int(patch.dim.value.y);
  if (nU < 1) return {};
  return {cageCell(index / nU, nV), cageCell(index % nU, nU)};
}

// One iso-curve piece between two cells of one patch: along their shared row or column.
void appendPieceBetween(NurbsPatch& patch, int from, int to, CageLineArrays& lines) {
  // The piece starts at the lower of the two cells, so the order of from and to does not matter.
  // Cells that differ in both row and column have no iso-curve in common, and nothing is appended.
  const CageCell a = cellOf(patch, from), b = cellOf(patch, to);
  if (a.row == b.row)
    appendRowIsoCurve(patch, lines, a.row, std::min(a.column, b.column));
  else if (a.column == b.column)
    appendColumnIsoCurve(patch, lines, a.column, std::min(a.row, b.row));
}

// The flagged stretches of a face's corners, each a polyline of two corners or more; all flagged:
// the closed outline.
void appendVisibleOutline(const M_<int>& corners, M_<int>& coordIndex) {
  const M_<bool>& visible = g_cageDisplay.visible;
  const int n = corners.count;
  // A hidden corner is sought first because the outline is a ring: a walk that begins just behind
  // it cannot cut a visible stretch in two where the list wraps round.
  int firstHidden = -1;
  for (int i = 0; i < n && firstHidden < 0; ++i)
    if (!visible[unsigned(corners[unsigned(i)])]) firstHidden = i;
  if (firstHidden < 0) {
    coordIndex.appendArray(corners);
    coordIndex.append(corners[0]);
    coordIndex.append(-1);
    return;
  }
  M_<int> run;
  // The last step comes back to the hidden corner itself, which writes out the stretch still open.
  // With corners A B C D and only B hidden, the walk is C, D, A, B and gives the one polyline C D
  // A.
  for (int step = 1; step <= n; ++step) {
    const int corner = corners[unsigned((firstHidden + step) % n)];
    if (visible[unsigned(corner)]) {
      run.append(corner);
      continue;
    }
    // A single visible corner between hidden ones makes no line and is dropped.
    if (run.count >= 2) {
      coordIndex.appendArray(run);
      coordIndex.append(-1);
    }
    run.resize(0);
  }
}

// Points and colours grow together, so one index serves both lists.
void addVertex(Art& part, const Vec3<float>& p, const Color3f& color) {
  part.coord.value.append(p);
  part.vertexColors.append(color);
}

void addTriangle(Art& part, int a, int b, int c) {
  S_Triangle triangle;
  const int corners[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) triangle.corners[i] = S_Corner{&part, corners[i], 0};
  part.triangles.append(triangle);
}

void replaceMesh(Art& part) {
  part.clearMesh();
  part.triangles.resize(0);
}

}  // namespace

void updateCageDisplay(Quiltex& model, int mode) {
  model.cageViewMatrix = g_cageDisplay.viewMatrix;
  g_cageDisplay.model = &model;
  g_cageDisplay.screenPoints.resize(0);
  g_cageDisplay.screenPoints.resize(model.patchPointCount);
  const bool knotView = mode & kKnotCageViewModeBit;
  const bool backface = mode & kBackfaceSelectModeBit;
  // In the other modes the flags keep the size and content of an earlier call, so they may be read
  // only when one of these two bits is set.
  if (knotView || backface) {
    g_cageDisplay.visible.resize(0);
    g_cageDisplay.visible.resize(model.patchPointCount);
  }
  // This view covers every patch of the model, whether it takes part or not, and returns before
  // any front-facing test, even when the backface bit is also set.
  if (knotView) {
    for (NurbsPatch* patch : model.patches) {
      patch->markBoxCagePoints(g_cageDisplay.visible);
      const M_<Vec3<float>>& points = patch->designPoint.value;
      for (int i = points.count - 1; i >= 0; --i)
        g_cageDisplay.screenPoints[unsigned(patch->firstPointIndex + i)] =
            projectWithCachedViewMatrix(points[unsigned(i)]);
    }
    return;
  }
  forEachTakingPart(model.patches, mode, [&](NurbsPatch& patch) {
    projectControlPoints(patch);
    if (backface) flagFrontFacingCage(patch);
  });
  // This must wait until the loop above is done: a run can join points of several patches, and its
  // test reads the screen positions of them all.
  if (backface && !g_cageDisplay.showAllControlPoints) flagFrontFacingCageRuns(model);
}

void refreshCageLines(Quiltex& model, CageLineArrays& lines, int mode) {
  lines.points.resize(model.patchPointCount);
  lines.colors.resize(model.patchPointCount);
  // The index list is emptied here because the writers below append to it, while points and
  // colours are addressed by display index and so need their full length first.
  lines.coordIndex.resize(0);
  updateCageDisplay(model, mode);
  forEachTakingPart(model.patches, mode, [&](NurbsPatch& patch) { refreshControlNet(patch, lines, mode); });
  if (!g_cageDisplay.showAllControlPoints && !(mode & kKnotCageViewModeBit)) {
    // The linked points come before the face lines, so outside the backface mode a linked point
    // that also sits in a slot of a shown face ends up green instead of blue.
    colourLinkedPoints(model, lines.colors);
    writeCageFaceLines(model, lines, mode);
  }
  if (g_cageDisplay.showPatchBorders) writePatchBorders(model, lines, mode);
  g_cageDisplay.indexCount = lines.coordIndex.count;
  g_cageDisplay.pointCount = lines.points.count;
}

void refreshCageLinesByPatch(Quiltex& model, CageLineArrays& lines, int mode) {
  g_cageDisplay.patchOffsets.resize(0);
  g_cageDisplay.patchOffsets.resize(model.patches.count);
  lines.points.resize(0);
  lines.coordIndex.resize(0);
  const bool knotView = mode & kKnotCageViewModeBit;
  forEachTakingPart(model.patches, mode, [&](NurbsPatch& patch) {
    // The writers place a patch's points from its first display index; here they go at the end.
    const int offset = lines.points.count;
    g_cageDisplay.patchOffsets[unsigned(patch.patchListIndex)] = offset;
    lines.points.resize(offset + patch.designPoint.value.count);
    lines.colors.resize(lines.points.count);
    const int first = patch.firstPointIndex;
    // The writers and displayIndex work from firstPointIndex, so it is lent the offset for this
    // visit and put back below. The model-wide numbering that picking and the other views use
    // depends on that restoring.
    patch.firstPointIndex = offset;
    patch.matrix.setTransform(patch.translation.value, patch.rotation.value, patch.scale.value);
    if (knotView)
      patch.writeControlNetLinesByKnots(lines, g_cageDisplay.objectsPicked);
    else if (patch.showAll.value)
      patch.writeControlNetLines(lines, g_cageDisplay.objectsPicked);
    else
      writeNet(patch, lines);
    patch.firstPointIndex = first;
  });
  // The cage edges can run from one patch to another, so they are drawn once the patches have
  // their own index back.
  drawCageEdgeIsoCurves(model, lines);
  // The curves may have lengthened the point list, so the colours are matched to it again before
  // they are filled.
  lines.colors.resize(lines.points.count);
  for (Color3f& color : lines.colors) color = kFaceColor;
  g_cageDisplay.indexCount = lines.coordIndex.count;
  g_cageDisplay.pointCount = lines.points.count;
}

void writeCageFaceLines(Quiltex& model, CageLineArrays& lines, int mode) {
  const bool backface = mode & kBackfaceSelectModeBit;
  M_<CtrlPolyPoint> corners;
  M_<int> indices;
  forEachCageGroup(model.cageTable, [&](int start) {
    if (!faceCorners(model.cageTable, start, corners)) return;
    indices.resize(0);
    for (const CtrlPolyPoint& corner : corners) indices.append(displayIndex(corner));
    // In this mode the flags alone decide what is drawn: whether a corner's patch shows its cage
    // is not asked, and the slot points are not coloured.
    if (backface) {
      appendVisibleOutline(indices, lines.coordIndex);
      return;
    }
    if (!anyCornerShown(corners)) return;
    lines.coordIndex.appendArray(indices);
    lines.coordIndex.append(indices[0]);
    lines.coordIndex.append(-1);
    // Behind the corners, up to the end of the group, lie the entries of the edge slots and the
    // centre slot. An empty slot has an entry without a patch, which is passed over.
    const int end = model.cageRunEnd(start);
    for (int i = start + corners.count; i < end; ++i)
      if (const CtrlPolyPoint& entry = model.cageTable.data[i]; entry.patch)
        lines.colors[unsigned(displayIndex(entry))] = kFaceSlotPointColor;
  });
}

// Outlines are appended behind what coordIndex already holds, so emptying it is up to the caller.
void writeCagePolygons(Quiltex& model, M_<int>& coordIndex, int mode, Art* facePart, const M_<Vec3<float>>& points) {
  M_<CtrlPolyPoint> corners;
  forEachCageGroup(model.cageTable, [&](int start) {
    if (!faceCorners(model.cageTable, start, corners) || !anyCornerShown(corners)) return;
    for (const CtrlPolyPoint& corner : corners) coordIndex.append(displayIndex(corner));
    coordIndex.append(displayIndex(corners[0]));
    coordIndex.append(-1);
  });
  // Without the mode bit, a table entry or a part, the mesh of the part stays as it was.
  if ((mode & kCageFacesAsMeshModeBit) && model.cageTable.count && facePart) buildCageFaceMesh(model, *facePart, points);
}

void buildCageFaceMesh(Quiltex& model, Art& part, const M_<Vec3<float>>& points) {
  replaceMesh(part);
  M_<CtrlPolyPoint> corners;
  int nextSelected = 0;
  forEachCageGroup(model.cageTable, [&](int start) {
    // One cursor walks the selection alongside the table. With groups at 0, 9 and 18 and the
    // selection {9}, it waits at 0, matches at 9 and moves on. A listed number that is no group
    // start, or is out of order, holds the cursor, and no later face turns red.
    const bool selected =
        nextSelected < g_selectedCageFaces.count && g_selectedCageFaces.data[nextSelected] == start;
    // The cursor moves on before the corners are tested, so a selected face that cannot be drawn
    // does not block the ones after it.
    if (selected) ++nextSelected;
    if (!faceCorners(model.cageTable, start, corners)) return;
    const Color3f color = selected ? kSelectedFaceColor : kFaceColor;
    // The fan turns round corner 0: five corners give the triangles 0 1 2, 0 2 3 and 0 3 4, with
    // nine vertices. Fewer than three corners give none.
    for (int k = 1; k + 1 < corners.count; ++k) {
      const int base = part.coord.value.count;
      addVertex(part, points[unsigned(displayIndex(corners[0]))], color);
      addVertex(part, points[unsigned(displayIndex(corners[unsigned(k)]))], color);
      addVertex(part, points[unsigned(displayIndex(corners[unsigned(k + 1)]))], color);
      addTriangle(part, base, base + 1, base + 2);
    }
  });
}

void buildFlaggedQuadMesh(Art& part, const M_<Vec3<float>>& points) {
  replaceMesh(part);
  const M_<ControlPoint>& quads = g_cageDisplay.flaggedQuads;
  auto pointOf = [&](int i) {
    auto* patch = dynamic_cast<NurbsPatch*>(quads[unsigned(i)].node);
    // A flagged entry whose node is not a patch ends the build by throwing the address of the quad
    // list.
    if (!patch) throw &quads;
    return points[unsigned(patch->firstPointIndex + quads[unsigned(i)].index)];
  };
  // Entries are taken four at a time, and a remainder of fewer than four is left out. The two
  // triangles of a quad share its four vertices along the diagonal from first to third.
  for (int q = 0; q + 3 < quads.count; q += 4) {
    const int base = part.coord.value.count;
    for (int k = 0; k < 4; ++k) addVertex(part, pointOf(q + k), kFaceColor);
    addTriangle(part, base, base + 1, base + 2);
    addTriangle(part, base, base + 2, base + 3);
  }
}

void colourLinkedPoints(Quiltex& model, M_<Color3f>& colors) {
  for (const Link& link : model.links)
    if (link.patch) colors[unsigned(link.patch->firstPointIndex + link.point)] = kLinkedPointColor;
}

void writePatchBorders(Quiltex& model, CageLineArrays& lines, int mode) {
  const bool backface = mode & kBackfaceSelectModeBit;
  M_<int> outline;
  forEachTakingPart(model.patches, mode, [&](NurbsPatch& patch) {
    const int u = int(patch.dim.value.x), v = int(patch.dim.value.y);
    // The cage must be shown, and a patch needs at least two points each way and a full grid of
    // them to have an outline.
    if (!patch.cage.value || u < 2 || v < 2 || patch.designPoint.value.count < u * v) return;
    outline.resize(0);
    for (int side : {1, 2, 3, 4}) {
      const PatchSideRun run = patchSideRun(patch, side);
      // Sides 3 and 4 are walked backwards, so the outline goes round; each side's last point is the
      // next side's first.
      const bool backwards = side >= 3;
      // Leaving out each side's last point keeps the corners from appearing twice. A patch of 4 by
      // 3 gives 0 1 2, then 3 7, then 11 10 9, then 8 4: ten points, closed below by repeating the
      // first.
      for (int k = 0; k + 1 < run.count; ++k) {
        const int along = backwards ? run.count - 1 - k : k;
        outline.append(patch.firstPointIndex + run.start + along * run.step);
      }
    }
    lines.points[unsigned(patch.firstPointIndex + u * v - 1)];  // the patch's points lie in the set
    if (backface) {
      appendVisibleOutline(outline, lines.coordIndex);
      return;
    }
    lines.coordIndex.appendArray(outline);
    lines.coordIndex.append(outline[0]);
    lines.coordIndex.append(-1);
  });
}

void colourPatchEdges(std::initializer_list<PatchEdge> edges, const Color3f& colour, M_<Color3f>& colors) {
  for (const PatchEdge& edge : edges) {
    if (!edge.patch) continue;
    const PatchSideRun run = patchSideRun(*edge.patch, edge.side);
    for (int k = 0; k < run.count; ++k) {
      const int index = edge.patch->firstPointIndex + run.start + k * run.step;
      if (index >= 0 && index < colors.count) colors.data[index] = colour;
    }
  }
}

bool findEdgeInFaceSlots(Quiltex& model, int slot, NurbsPatch* first, int p, NurbsPatch* second, int& e1, int& e2) {
  const int length = model.cageTable[unsigned(slot)].run;
  // An empty slot or a single entry ties nothing together. On every false return e1 and e2 are
  // left untouched.
  if (length < 2) return false;
  for (int i = slot + length - 1; i >= slot; --i) {
    const CtrlPolyPoint& a = model.cageTable[unsigned(i)];
    if (a.patch != first) continue;
    for (int j = slot + length - 1; j >= slot; --j) {
      const CtrlPolyPoint& b = model.cageTable[unsigned(j)];
      if (j == i || b.patch != second) continue;
      if (first != second) {
        e1 = a.index;
        e2 = b.index;
        return true;
      }
      // Two entries for the same point of one patch mark no edge, so the search goes on.
      if (a.index == b.index) continue;
      // Nearness is the difference of point indices, not a distance in space. With p = 5 and
      // entries 20 and 6, the differences are 15 and 1, so e1 = 6 and e2 = 20. Equal differences
      // keep the order found.
      const bool swap = std::abs(b.index - p) < std::abs(a.index - p);
      e1 = swap ? b.index : a.index;
      e2 = swap ? a.index : b.index;
      return true;
    }
  }
  return false;
}

void drawCageEdgeIsoCurves(Quiltex& model, CageLineArrays& lines) {
  M_<CtrlPolyPoint> corners;
  forEachCageGroup(model.cageTable, [&](int start) {
    if (!faceCorners(model.cageTable, start, corners) || !anyCornerShown(corners)) return;
    const int n = corners.count;
    for (int k = 0; k < n; ++k) {
      const CtrlPolyPoint& a = corners[unsigned(k)];
      const CtrlPolyPoint& b = corners[unsigned((k + 1) % n)];
      int e1 = 0, e2 = 0;
      // The edge is drawn in two pieces, from a to the slot point on its patch and from the slot
      // point on b's patch to b. Without such a tie, corners on one patch get a direct piece, and
      // corners on different patches get nothing.
      if (findEdgeInFaceSlots(model, model.cageGroupStart(start, k), a.patch, a.index, b.patch, e1, e2)) {
        appendPieceBetween(*a.patch, a.index, e1, lines);
        appendPieceBetween(*b.patch, e2, b.index, lines);
      } else if (a.patch == b.patch) {
        appendPieceBetween(*a.patch, a.index, b.index, lines);
      }
    }
  });
}

void flagFrontFacingCageRuns(Quiltex& model) {
  M_<Vec2<float>>& screen = g_cageDisplay.screenPoints;
  auto flagRun = [&](int first, int length) {
    if (length < 2) return;
    const CtrlPolyPoint& head = model.cageTable.data[first];
    if (!head.patch) return;
    Vec2<float> centre{0, 0};
    if (head.run < 1) {
      for (int i = first; i < first + length; ++i) {
        const Vec2<float>& s = screen[unsigned(displayIndex(model.cageTable.data[i]))];
        centre = {centre.x + s.x / float(length), centre.y + s.y / float(length)};
      }
    } else {
      centre = projectWithCachedViewMatrix(head.patch->designPoint.at(head.index));
    }
    for (int i = 0; i < length; ++i) {
      const CtrlPolyPoint& a = model.cageTable.data[first + i];
      const CtrlPolyPoint& b = model.cageTable.data[first + (i + 1) % length];
      // An entry without a patch has no screen position, so both edges that touch it are passed
      // over.
      if (!a.patch || !b.patch) continue;
      const Vec2<float> p = screen[unsigned(displayIndex(a))], q = screen[unsigned(displayIndex(b))];
      // Facing the viewer: entry, next entry and centre turn counter-clockwise on the screen (y up).
      const float z = (q.x - p.x) * (centre.y - p.y) - (q.y - p.y) * (centre.x - p.x);
      // With p = (0, 0), q = (1, 0) and centre (0, 1), z is 1 and both points are flagged; with
      // the centre at (0, -1) it is -1. An edge in line with the centre gives 0 and sets nothing.
      // Flags are only ever raised here, so one edge facing the viewer is enough for a point.
      if (z <= 0) continue;
      g_cageDisplay.visible[unsigned(displayIndex(a))] = true;
      g_cageDisplay.visible[unsigned(displayIndex(b))] = true;
    }
  };
  forEachCageGroup(model.cageTable, [&](int start) {
    const int end = model.cageRunEnd(start);
    for (int pos = start; pos < end;) {
      // An empty slot still takes up one entry, so the step is at least 1; a step of 0 would never
      // leave it. A face of four corners with slots of 2, 0, 2, 0 and a centre of 4 is walked at
      // offsets 0, 4, 6, 7, 9 and 10, ending at 14.
      const int length = std::max<int>(model.cageTable.data[pos].run, 1);
      flagRun(pos, model.cageTable.data[pos].run);
      pos += length;
    }
  });
}
