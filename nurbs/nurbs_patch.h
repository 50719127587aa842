#pragma once

// The NurbsPatch node family: one NURBS surface of a model (NurbsPatch), a patch with a colour per
// control point (ColorPatch), a curve of one row of points (NurbsLine), one hair strand (Strand)
// and one lock of hair (Lock). Every subclass keeps all NurbsPatch field objects and members and
// shows its own field table, which lists some of them in its own order beside its new fields.
//
// [SECTION] NurbsPatch
// [SECTION] ColorPatch, NurbsLine, Strand, Lock
//
// The patch's lists are handed to the patch code (regeneration, grid, sampling) as a PatchNet;
// these classes add the scene side: fields and their on-set behaviour, the model's shared control
// points, Stems, FuseSurfaces and the patch transform.

#include "core/field.h"
#include "core/node.h"
#include "core/node_type_ids.h"
#include "core/on_set_field.h"
#include "nodes/build.h"
#include "nodes/generator.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_line_writers.h"
#include "nurbs/patch_grid.h"
#include "nurbs/patch_net.h"
#include "nurbs/patch_owner.h"
#include "nurbs/patch_sampling.h"

// ---------------------------------------------------------------------------
// [SECTION] NurbsPatch
// ---------------------------------------------------------------------------

class NurbsLine;

class NurbsPatch : public Build, public Generator, public VisualAid {
 public:
  static constexpr int classTypeId = int(NodeTypeId::NurbsPatch);

  NurbsPatch();
  // A mirror partner that outlives the patch forgets it.
  ~NurbsPatch() override;

  Field* field(int i) override { return table_.fieldAt(i); }
  int fieldCount() const override { return MField<24>::size; }
  int typeId() const override { return classTypeId; }
  void update() override { regenerate(); }

  // The edit positions, one per field group; an index outside the list throws it.
  int fieldInt(int& group) override;
  void setFieldInt(int& group, int& value) override;
  M_<int>* fieldInts() override { return &editPositions; }

  // Build
  void doBuild() override;
  NurbsPatch* primaryPatch() override { return this; }
  int patchCount() override { return 1; }
  bool isCageShown() override { return cage.value; }
  void setCageShown(bool shown) override { cage.set(shown); }
  void setMirror(bool on) override { mirror.set(on); }
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }
  // Itself, then the patches its Stems reach through FuseSurfaces (defined with the model's patch
  // lists, model/patch_lists.cpp).
  void registerWithModel(Quiltex& model) override;
  // Appends the points and weights to the model's cp and cw; cpIndex names the new entries.
  void appendControlPoints() override;

  // Colours the vertices a Stem just generated on the patch: the points from firstVertex on hold
  // their (u, v). A plain patch has no colours to give (ColorPatch does, model/color_patch_vertices.cpp).
  virtual void colourGeneratedVertices(Art&, const M_<Vec3<float>>&, int, int) {}

  // Generator: the (u, v) entries from the last down to `first` become points, moved by the
  // patch transform and fused when the patch has a FuseSurface.
  void apply(M_<Vec3<float>>& list, int first) override;

  // Regeneration (the update of NurbsPatch and Lock) and the conversions between the point lists.
  void regenerate();
  void weightPoints();
  void unweightPoints();
  PatchNet net();

  // uKnot of the quadratic Bezier spline kind for the patch's columns, here and in the mirror
  // partner.
  void makeQuadraticUKnots();

  // The ends of the parameter ranges, at count - degree of each knot vector, and their starts, at
  // the degree.
  float uKnotEnd();
  float vKnotEnd();
  float uKnotStart();
  float vKnotStart();

  // The point at normalised (u, v); see nurbs/patch_evaluation.h. A refused position gives
  // (0, 0, 0), and the checked variant then leaves the element as it was.
  Vec3<float> pointAtUV(float u, float v);
  void pointAtUVChecked(M_<Vec3<float>>& points, int index, float u, float v);

  // The patch's mesh outside a full build cycle, in a model whose bnspe is TRUE (model/patch_mesh.cpp):
  // the old mesh removed and the Stems built again, or (sync) built again on top.
  void remeshFromStem();
  void remeshSyncedStem();
  // The same for a patch with no Stem of its own: the template Stem is lent for the call, filling the
  // part of the patch's GroupBuild, else the model's first top-level part (modelling/patch_helpers.cpp).
  // ensureStem remeshes from the Stem; ensureStemKeepMesh builds a synced patch again on top.
  void ensureStem();
  void ensureStemKeepMesh();
  // Every Stem with sync TRUE takes its cells from the patch's grid (model/stem.cpp).
  void syncStemCells();
  // The patch's border faces into its model's cage table, and its faces out of it
  // (model/cage_faces.cpp).
  void addCageVertexRuns();
  void collectOwnCageRuns();

  // Points through the model's shared control points.
  void loadPointsFromModel();
  void setControlPoint(int i, float x, float y, float z);
  void storePointsToModel();

  // The patch's part of its model's control cage (nurbs/cage_line_writers.cpp): its net in world
  // coordinates at its first cage index, and its row and column polylines while cage is TRUE.
  // objectsPicked: the transform tool picks whole objects, so a patch whose object is TRUE shows red.
  // The arrays are sized by the caller; an index past their end throws the array.
  void writeControlNetLines(CageLineArrays& out, bool objectsPicked);
  // The box-modelling form: one colour, and in a quadratic Bezier spline direction only the points
  // of even index (those on the surface) are joined.
  void writeControlNetLinesByKnots(CageLineArrays& out, bool objectsPicked);
  // Sets the mask's entries of the points the box-modelling cage joins.
  void markBoxCagePoints(M_<bool>& mask);
  // Appends a coarse grid of surface points and iso-lines through interval middles.
  void writeCoarseCage(CageLineArrays& out);

  // Sampling; see nurbs/patch_sampling.h. A refused patch or a point that is not finite is
  // reported through lastSampleReport and the debug log.
  void evaluateUVList(M_<Vec3<float>>& list, int first);
  void evaluateUVListWithNormals(M_<Vec3<float>>& points, M_<Vec3<float>>& normals, int first);
  Vec3<float> normalAtUV(float u, float v);
  static void ringRowsOnSurface(NurbsPatch& surface, int& next, const M_<Vec2<float>>& path,
                                NurbsPatch& target);

  // The control grid; see nurbs/patch_grid.h. The model's shared lists are those of `model`,
  // which a patch needs for these (a patch without one throws itself).
  void insertColumnAt(int k, float t);
  void insertRowAt(int k, float t);
  void removeColumn(int column);
  void removeRow(int row);
  int insertColumn(int k, float t, bool single);
  int insertRow(int k, float t);
  void stepGridToDims(float t, Vec2<float>& currentDims, int& currentIndex, M_<int>& indexMap,
                      Vec2<float> newDims);
  void reverseRows();
  // The quarter turns of the control net (also named turnQuarter and its inverse): new (row r,
  // column c) is old (row c, column nU - 1 - r), or old (row nV - 1 - c, column r) for the way
  // back; dim and the knot vectors swap. Points, weights and cpIndex move together, and the
  // model's cage entries of the patch follow (nurbs/patch_mid_points.cpp).
  void turnNetRowsToColumns();
  void turnNetColumnsToRows();
  // The half turn: points, weights and cpIndex reversed end for end; dim and knots stay; the model's
  // cage entries of the patch follow.
  void turnNetHalf();
  // Every weight 1 and every weighted point its design point, in the model's shared lists too.
  void setAllWeightsToOne();
  void reverseRowPointsAndWeights();
  void turnInsideOut();
  void setInsideOutWithStems();
  bool effectiveInsideOut();
  void copyPointsToModelCp();
  void copyPointsAndWeightsToModel();
  void wrapSeamIndices();
  void collapseLastRowIndices();
  void joinSideColumnIndices(NurbsPatch& other);
  void bridgeColumnIndices(int column);
  void bridgeRowIndices(int row);

  // The dim field: only builders, the reader and the grid operations change it, so its set
  // operation keeps the value it has.
  class Dim : public FD<Vec2<float>, Single> {
   public:
    using FD::FD;
    void set(const Vec2<float>&) override {}
  };

  // Panel edits of the design points and the weights (nurbs/patch_point_handlers.cpp): the set
  // operations of the two fields below. e is the edited point (entry 0 of editPositions). A
  // design-point edit takes element e only: its weighted point and the model's cp entry follow, then
  // the patch regenerates. A weight edit keeps the new list, re-weights point e, spreads its weight
  // to the point's cage twins and to the model's cw entry (no regeneration). An edit that names no
  // point, a point outside a list, a weight list of another length or a weight of 0 or below
  // changes nothing and is logged. Readers, copies and the patch's own operations write the lists
  // directly.
  void setDesignPointList(const M_<Vec3<float>>& list);
  void setWeightList(const M_<float>& list);
  using DPoint = OnSet<NurbsPatch, Vec3<float>, Multiple, &NurbsPatch::setDesignPointList>;
  using Weight = OnSet<NurbsPatch, float, Multiple, &NurbsPatch::setWeightList>;

  // Fields, in declaration order.
  Node::TMF<Vec3<float>, Multiple> point{this};  // weighted
  DPoint designPoint{this};
  Weight weight{this};
  FD<int, Multiple> cpIndex;
  FD<float, Multiple> uKnot;
  FD<float, Multiple> vKnot;
  FD<Vec2<float>, Single> order{Vec2<float>{3, 3}};
  FD<bool, Single> object;
  FD<bool, Single> cage{true};
  Node::TSF<bool, Single> showAll{this, false};
  FD<bool, Single> mirror;
  Dim dim;
  Node::TSF<bool, Single> endSP{this, false};
  Node::TSF<bool, Single> uJoinEnds{this, true};
  Node::TSF<bool, Single> beginSP{this, false};
  Node::TSF<bool, Single> sync{this, false};
  Node::TSF<bool, Single> insideOut{this, false};
  Node::TSF<Vec3<float>, Single> scale{this, Vec3<float>{1, 1, 1}};
  Node::TSF<Rotation, Single> rotation{this, Rotation{}};
  Node::TSF<Vec3<float>, Single> translation{this, Vec3<float>{0, 0, 0}};
  FD<Ptr<Node>, Single> fuseSurface;
  FD<Ptr<Node>, Multiple> stem;
  FD<Ptr<Node>, Single> mapper;
  SetupField setup{this};

  // Members.
  PatchOwner* model = nullptr;          // not owned
  NurbsPatch* mirrorPartner = nullptr;  // not owned
  Build* ownerBuild = this;             // the build that generated the patch
  M_<int> editPositions;                // per field group; entry 0 is the edited control point
  int uDegree = 2;
  int vDegree = 2;
  bool inCage = false;
  M_<Vec3<float>> lastColumnPoints;
  M_<float> lastColumnWeights;
  M_<Vec3<float>> restPoints;
  int firstPointIndex = 0;
  int patchListIndex = 0;
  // The patch transform scale x rotation x translation, composed by the control-net display.
  Matrix matrix;
  // Why the last regeneration found the net unusable for sampling.
  SplineFault splineFault = SplineFault::none;
  // What the last sampling call skipped or refused.
  SampleReport lastSampleReport;

 protected:
  friend void insertVMidPoints(NurbsPatch& patch);
  friend void insertLineMidPoints(NurbsLine& line);

  // For subclasses: a patch with an edit-position list of the given length.
  explicit NurbsPatch(int editPositionCount);

  // The patch transform unless it is exactly the identity.
  const Matrix* transformOrNull() const;
  // Keeps and logs what a sampling call skipped.
  void noteSampleReport(const SampleReport& report);
  // The FuseSurface held by fuseSurface, or none.
  Node* fuse() const;
  // The owning model and its shared control points; a patch without a model throws itself.
  PatchOwner& owningModel();
  ModelControlPoints modelPoints();

 private:
  MField<24> table_;
};

// ---------------------------------------------------------------------------
// [SECTION] ColorPatch, NurbsLine, Strand, Lock
// ---------------------------------------------------------------------------

// A patch with a colour per control point.
class ColorPatch : public NurbsPatch {
 public:
  static constexpr int classTypeId = int(NodeTypeId::ColorPatch);

  ColorPatch();

  Field* field(int i) override { return table_.fieldAt(i); }
  int fieldCount() const override { return MField<25>::size; }
  int typeId() const override { return classTypeId; }
  // Regenerates, then gives the colour list the length of the point list (new colours white).
  void update() override;

  // The colour at (u, v) in [0, 1], blended bilinearly from the colour grid, whose colour (r, c)
  // sits at (c / (nU - 1), r / (nV - 1)); the list is first grown to nU x nV with white.
  Color3f colorAtUV(float u, float v);
  // The grid grown to nU x nV first; then, when the part's effective effect is a ColorEffect, the
  // effect's colour firstColour + (k - firstVertex) becomes the grid's colour at point k's (x, y),
  // for every point k from firstVertex on.
  void colourGeneratedVertices(Art& part, const M_<Vec3<float>>& points, int firstVertex,
                               int firstColour) override;

  FD<Color3f, Multiple> color;

 private:
  MField<25> table_;
};

// A curve: one row of points.
class NurbsLine : public NurbsPatch {
 public:
  static constexpr int classTypeId = int(NodeTypeId::NurbsLine);

  NurbsLine();

  Field* field(int i) override { return table_.fieldAt(i); }
  int fieldCount() const override { return MField<9>::size; }
  int typeId() const override { return classTypeId; }
  // dim becomes (n, 1) for n points. A line never updated before (its v knots are empty) takes the
  // points it holds, as a file stores them, for its design points, and weights them by its weights:
  // those read with the points are kept, a missing or mismatched list becomes n ones; colours are
  // filled to n with white. Empty u knots become the integer clamped vector. Then the patch
  // regeneration runs.
  void update() override;
  // A line is drawn into its model's line shape, not built from Stems (build/nurbs_line_build.cpp).
  void doBuild() override;
  // Itself to the model's line list, then to its patch list.
  void registerWithModel(Quiltex& model) override;

  FD<Color3f, Multiple> color;
  FD<int, Single> steps{64};

 private:
  MField<9> table_;
};

// One hair strand: a curve of one column of points, with the tube patch that the hair fills with a
// thin tube of triangles around it (builds/strand_tube.cpp).
class Strand : public NurbsPatch {
 public:
  static constexpr int classTypeId = int(NodeTypeId::Strand);

  Strand();

  Field* field(int i) override { return table_.fieldAt(i); }
  int fieldCount() const override { return MField<2>::size; }
  int typeId() const override { return classTypeId; }
  int patchCount() override { return 2; }
  // A strand never updated before (its u knots are empty) becomes a one-column net of its points:
  // dim (1, n), design points the points, weights 1, the nine-point quadratic u knots and the
  // integer clamped v knots; then the patch regeneration runs.
  void update() override;
  NurbsPatch& tube() { return *companion; }

  Ptr<NurbsPatch> companion;  // the tube patch
  // The number of points of the strands before it in its hair, and its place in the hair's list.
  int baseIndex = 0;
  int strandIndex = 0;

 private:
  MField<2> table_;
};

// One lock of hair.
class Lock : public NurbsPatch {
 public:
  static constexpr int classTypeId = int(NodeTypeId::Lock);

  Lock();

  Field* field(int i) override { return table_.fieldAt(i); }
  int fieldCount() const override { return MField<21>::size; }
  int typeId() const override { return classTypeId; }
  // Shows or hides the cage of this lock and of every Lock of its lock list.
  void setCageShown(bool shown) override;

  // Attachments: hole[j] is where strand point scpi[j] of strands[j] sits on the lock, as (u, v) in
  // [0, 1]. In memory scpi holds indices into the strand's points; while the hair is written they
  // are counted over all strands of the hair.
  int attachmentCount() const { return scpi.value.count; }
  void appendAttachment(Strand* strand, Vec2<float> uv, int pointIndex);
  // Erases attachment j from the three lists together.
  void eraseAttachment(int j);

  FD<Vec2<float>, Multiple> hole;
  FD<int, Multiple> scpi;
  FD<Vec2<float>, Multiple> border;
  FD<int, Multiple> region;
  FD<Ptr<Node>, Multiple> lock;
  FD<Ptr<Node>, Multiple> unify;
  FD<Ptr<Node>, Multiple> textureMapper;

  M_<Ptr<Strand>> strands;  // the strand of each attachment, parallel to scpi
  int flatIndex = 0;        // the lock's place in its hair's list of all locks

 private:
  MField<21> table_;
};
