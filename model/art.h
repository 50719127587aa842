#pragma once

// Art: a part of a model. A part is one piece of the model's skeleton and mesh:
// a transform about a pivot point, vertices and triangles, child parts, an
// optional surface effect of its own, morphers, and bone and inverse-kinematics
// settings. Part is the ordinary part, whose mesh the model's build list
// regenerates on every build cycle; ImmediatePart keeps the mesh stored in the
// file. Both declare the same 22 fields.
//
// Besides its fields a part keeps the state the model derives from the part
// tree: its flat index and combined vertex range, its world matrices, its
// effective effect and the parts whose triangles use its vertices.
//
// Triangle corners may name vertices of other parts; every such index is
// checked where it is used, and a bad one is a ModelError, never a wild access.

#include "core/array.h"
#include "core/control_point.h"
#include "core/field.h"
#include "core/node.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/on_set_field.h"
#include "core/ptr.h"
#include "core/values.h"
#include "model/triangle.h"
#include "nodes/model_part.h"
#include "nodes/visual_aid.h"

class Effect;
class IndexedFaceSet;
class Mesh;
class NurbsPatch;
class Quiltex;

// A failure inside the model: a bad stored index or an inconsistent part tree.
// The operation stops; the caller reports the message and the scene stays usable.
struct ModelError {
  String message;
};

class Art : public Node, public ModelPart, public MField<22>, public VisualAid {
 public:
  // ik, pin, rh: store; a mirrored part's partner takes the same value (its own
  // handler does not run). A field class of its own, as each field names the
  // partner's field that mirrors it.
  class PartnerFlag : public FD<bool, Single> {
   public:
    PartnerFlag(Art* owner, PartnerFlag Art::*sameFieldOfPartner)
        : owner(owner), sameFieldOfPartner(sameFieldOfPartner) {}
    void set(const bool& value) override;
    Art* owner;
    PartnerFlag Art::*sameFieldOfPartner;
  };
  using Ik = PartnerFlag;
  using Pin = PartnerFlag;
  using Rh = PartnerFlag;

  // coordGroup and weight: assign, hand the same list to the mirror partner
  // (each field names the partner's field), rebuild the render mesh.
  template <class T>
  class BoneGroupList : public FD<T, Multiple> {
   public:
    BoneGroupList(Art* owner, BoneGroupList Art::*sameFieldOfPartner)
        : owner(owner), sameFieldOfPartner(sameFieldOfPartner) {}
    void set(const M_<T>& value) override;
    Art* owner;
    BoneGroupList Art::*sameFieldOfPartner;
  };
  using CoordGroup = BoneGroupList<int>;
  using Weight = BoneGroupList<float>;

  // The part's own effect: stored with counting only.
  using EffectField = FD<Ptr<Node>, Single>;

 private:
  // Field handlers.
  // scale, rotation, translation, ikRot and ikPos: tell the model that a part
  // transform changed.
  void noteTransformChanged();
  // mirror: the model pairs its mirrored parts again.
  void relinkMirrorPartners();
  // nik: would show the part's NIK interpolator while an animation is open;
  // without one there is none to show. The value is not kept.
  // nik (push): the editor adds the part's curve-IK track when it has none and shows it.
  void nikPressed(const bool&);
  // coord and normal: the model's render mesh must be rebuilt.
  void markMeshDirty();
  void setPivotPoint(const Vec3<float>& requested);
  // morpher and part (the child parts): the owning model renumbers its parts.
  void rebuildModelParts();
  // part: takes the list; the children of parts that arrive from another model have their effect
  // indices moved past the colours of this part's model; the model's parts are rebuilt
  // (model/part_list_handlers.cpp).
  void setChildParts(const M_<Ptr<Node>>& parts);
  // part append: only a part is appended.
  void appendChildNode(const Ptr<Node>& node);
  // morpher: takes the list; append takes only a Morpher. The model's parts are rebuilt.
  void setMorphers(const M_<Ptr<Node>>& morphers);
  void appendMorpher(const Ptr<Node>& node);

 public:
  Art();
  ~Art() override;

  // Appends the part to the child parts; the model, if the part is in one, rebuilds its parts.
  void appendChildPart(Art& child);

  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  void toLocalRotation(Rotation& r) override { r = rotation.value.inverse() * r; }
  // Art itself is no registered type: its id is the one after the built-in types.
  int typeId() const override { return nodeTypeDeclarationCount; }
  void readBody(const String& text, int& pos) override;

  // Element i of fieldInts; an index outside throws the list.
  int fieldInt(int& group) override { return fieldInts_[unsigned(group)]; }
  void setFieldInt(int& group, int& value) override { fieldInts_[unsigned(group)] = value; }
  M_<int>* fieldInts() override { return &fieldInts_; }

  // Before a build cycle replays the build list.
  virtual void resetForBuild() = 0;

  // The patch control points allotted to the part and its descendants move by the parts' transforms
  // (the patch form: only those of the patch); see model/control_point_moves.cpp.
  void applyTransformToControlPoints(const Matrix& parent);
  void applyTransformToPatchPoints(const Matrix& parent, NurbsPatch& patch);
  // Builds the patches into the part; while the model's control points are animated, the vertices
  // each patch adds are placed by the part's world matrix.
  void buildPatchesPosed(M_<Ptr<NurbsPatch>>& patches);
  // Empties the mesh: coordinates, normals, per-vertex lists and triangles.
  virtual void clearMesh() = 0;
  // Empties the coordinates, normals and every per-vertex list (not the triangles).
  void emptyVertexLists();
  // Drops meshedPatches' entries from vertex on: an edit that moved, replaced or removed the
  // vertices there leaves no entry that would name another vertex's patch.
  void forgetMeshedPatchesFrom(int vertex);

  // The child parts placed under this part by the last renumbering, in order.
  // Entries that are no part, and parts the renumbering placed elsewhere (a part
  // listed twice in the tree), are passed over, so a walk always ends.
  template <class Visit>
  void forEachChild(Visit visit);
  // Every entry of the part field that is a part, placed or not.
  template <class Visit>
  void forEachListedChild(Visit visit);
  int childPartCount();

  int vertexCount() const { return coord.value.count; }
  // The vertex count plus the split copies of the saved-mesh builder.
  int vertexLimit() const { return coord.value.count + splitSources.count; }
  // The part's DEF name, or a placeholder for a part without one, for messages.
  String displayName() const;

  // Poses the part at its IK target (builds/part_ik.cpp): rotation becomes ikRot and translation
  // ikPos less the pivot vector (worldCentre), each through its field.
  void applyIKPose();

  // --- part-tree walks (each recurses into the children, first to last) ---
  void resolveEffect(Effect* inherited);
  void inheritEffect(Effect* inherited);
  void gatherEffect(Effect* inherited);
  void updateWorldMatrix(const Matrix& parent);
  void updateInverseWorldMatrix(const Matrix& parentInverse);
  void updateTranslationMatrix(const Matrix& parent);
  void updateLocalTranslationMatrix(const Matrix& parent);
  void updateJointWorldMatrix(const Matrix& parent, const Rotation4d& accumulated, M_<Rotation4d>& table);
  void updateJointInverseMatrix(const Matrix& parentInverse, const Rotation4d& accumulated,
                                M_<Rotation4d>& table);
  void renumber(int& counter);
  void renumberForExport(int& counter);
  void updateWorldCentre(const Vec3<float>& offset);
  void anyPivotSet(bool& flag);
  void bakePivot(const Vec3<float>& offset);

  // --- vertices and triangles ---
  // The corners that name (joinedOwner, joined) name (keptOwner, kept) instead; their parts become
  // users of keptOwner.
  static void joinVertices(Art& keptOwner, int kept, Art& joinedOwner, int joined);
  // Deletes the part's triangles; every vertex that other parts' triangles still use moves into the
  // first such user, so those triangles stay; then empties its vertex lists and rebuilds the model's
  // user lists and part list (edits/triangle_deletion.cpp).
  void clearGeometry();
  bool isVertexShared(int vertex);
  void removeVertex(int vertex);
  // Also spelt removeVertexFromLists.
  void removeVertexLists(int vertex);
  void pruneUserParts();
  void removeTriangle(int index);
  void deleteTriangleWithVertices(int index);
  void flipAllTriangles() { flipTrianglesFrom(0); }
  void flipTrianglesFrom(int first);
  // Paints every corner of the part when its effective effect is a ColorEffect.
  void paintAllCorners(const Color3f& colour);
  bool cornerOwnersFollow();
  bool ownsMeshTriangle(int triangle);
  void computeOwnNormals();
  void updateNormalsFrom(int firstVertex, int firstTriangle);
  void orderVertexGroups();

  // --- mesh-edit primitives (edits/part_corners.cpp, edits/triangle_deletion.cpp) ---
  // A corner index counted from this part's first corner, resolved along the model's flat part list:
  // the part storing the corner (the index rewritten relative to it), its vertex and its effect
  // index. Walking past either end of the list throws the list.
  Art& resolveCornerPart(int& corner);
  int resolveCornerVertex(int corner);
  int resolveCornerEffect(int corner);
  // The corner index counted from countedFrom's first corner, counted from this part's instead.
  int rebaseCornerIndex(int corner, Art& countedFrom);
  // Each listed vertex becomes the index (relative to this part) of a corner that uses it; 0 for a
  // vertex no corner uses.
  void vertexListToCornerList(M_<int>& vertices);
  // Every corner of the users that names this part takes table[vertex].
  void renumberUserCorners(const M_<int>& table);
  // After corner owners changed: every user's triangle goes to the first of its corner owners in
  // flat order, and every owner lists that part as a user.
  void rehomeUserTriangles();
  static void moveTriangle(int index, Art& from, Art& to);
  // Empties the part; other parts' triangles on its vertices keep them as vertices of their own.
  void clearGeometryRecursive();
  bool transferOneSharedVertex(Art& user);
  // 1 when there is nothing to swap (no coordinates, no uvCoord), else 0.
  int swapVertices(int i, int k);
  int swapPatchVertices(int i, int k);
  // The vertices no user corner names are dropped and the others moved down; table[v] is v's new
  // index. The patch form compacts coordinates, uvCoord and vertexPatches instead of the normals.
  void dropUnreferencedVertices(M_<int>& table);
  void dropUnreferencedPatchVertices(M_<int>& table);
  // The deletion tests: the part's triangles whose corners (through the owners' world or inverse
  // world matrices) lie on one side of c, or that touch a sphere in the owners' own coordinates.
  void deleteTrianglesWithXAtMost(float c);
  void deleteTrianglesWithXAtLeast(float c);
  void deleteTrianglesWithYAtMost(float c);
  void deleteTrianglesWithYAtLeast(float c);
  void deleteTrianglesWithPlaneZAtMost(float c);
  void deleteTrianglesWithPlaneZAtLeast(float c);
  void deleteTrianglesWithPlaneXBelow(float c);
  void deleteTrianglesInSphere(const Vec3<float>& centre, float radius);
  void snapToPlaneFromBelow();
  void clampLocalXToZero();
  // The next face of the render mesh, from face, that belongs to this part's vertex range.
  bool findNextOwnFace(int& face);
  // --- the blend palette (defined with the renderer's model drawing) ---
  // Loads the palette slots of the part's coordinate groups and of the part, then of its children,
  // from slot on: bent by the groups' weights (posed), or all the root matrix (control-point
  // animation, whose vertices already hold their final positions). The joint matrix is kept.
  void setBendBlendMatrices(int& slot, const Matrix& parent);
  void setBlendMatrices(int& slot, const Matrix& parent, const Matrix& root);

  // --- render arrays ---
  void buildRenderArrays(Mesh& mesh);
  // The patch (u, v) and patch owner of every mesh vertex go to uv and owners.
  void buildRenderArraysWithPatchUV(Mesh& mesh, M_<Vec2<float>>& uv, M_<NurbsPatch*>& owners);

  // The part as a new IndexedFaceSet in its own frame: the vertices its triangles use, from
  // whichever part owns them, numbered afresh (sceneio/single_shape_export.cpp).
  void toIndexedFaceSet(Ptr<IndexedFaceSet>& out);

  // Whether this part is a right-side part of a mirrored pair (name rArm, rLeg ...).
  bool isRightSidePart() const;

  // Fields, in declaration order.
  AfterSet<Art, Vec3<float>, Single, &Art::noteTransformChanged> scale{this, Vec3<float>{1, 1, 1}};
  AfterSet<Art, Rotation, Single, &Art::noteTransformChanged> rotation{this, Rotation{}};
  AfterSet<Art, Vec3<float>, Single, &Art::noteTransformChanged> translation{this, Vec3<float>{0, 0, 0}};
  FD<bool, Single> track{true};
  AfterSet<Art, bool, Single, &Art::relinkMirrorPartners> mirror{this, true};
  Ik ik{this, &Art::ik};
  Pin pin{this, &Art::pin};
  Rh rh{this, &Art::rh};
  OnSet<Art, bool, Single, &Art::nikPressed> nik{this};
  AfterSet<Art, Rotation, Single, &Art::noteTransformChanged> ikRot{this, Rotation{}};
  AfterSet<Art, Vec3<float>, Single, &Art::noteTransformChanged> ikPos{this, Vec3<float>{0, 0, 0}};
  FD<float, Single> fka{0};
  FD<float, Single> fkb{0};
  AfterSet<Art, Vec3<float>, Multiple, &Art::markMeshDirty> coord{this};
  AfterSet<Art, Vec3<float>, Multiple, &Art::markMeshDirty> normal{this};
  CoordGroup coordGroup{this, &Art::coordGroup};
  Weight weight{this, &Art::weight};
  OnSet<Art, Vec3<float>, Single, &Art::setPivotPoint> pivotPoint{this};
  FD<Vec2<float>, Multiple> uvCoord;
  EffectField effect;
  OnSetOrAppend<Art, Ptr<Node>, &Art::setMorphers, &Art::appendMorpher> morpher{this};
  OnSetOrAppend<Art, Ptr<Node>, &Art::setChildParts, &Art::appendChildNode> part{this};

  // The pivot point plus the pivot points of every ancestor.
  Vec3<float> worldCentre;
  // Per-vertex colours or texture coordinates (one per vertex, then one per split copy).
  M_<Color3f> vertexColors;
  M_<Vec2<float>> vertexTexCoords;
  // For every split copy of a vertex, the vertex it copies.
  M_<int> splitSources;
  // The patch that generated each of the first vertices; its length is the
  // number of patch-generated vertices, which come first in coord.
  M_<NurbsPatch*> vertexPatches;
  // In a model that rebuilds its meshes (bnspe off, which records no vertexPatches): the patch
  // whose Stem made each vertex in this build cycle (null for others), so the drawn mesh can join
  // the normals along a closed patch's seam. Never longer than coord; an edit that moves vertices
  // keeps it parallel or cuts it before them. Not saved, and only compared, never dereferenced.
  M_<NurbsPatch*> meshedPatches;
  Art* mirrorPartner = nullptr;
  M_<ControlPoint> allottedPoints;
  Effect* effectiveEffect = nullptr;
  Node* nikInterpolator = nullptr;
  // The parts whose triangles use this part's vertices, each once.
  M_<Art*> userParts;
  M_<S_Triangle> triangles;
  bool show = true;
  // Set on the part a ring build or an ownership transfer points at while its element index moves
  // (MarkPart::markCurrentPart); the other parts of that node's list are cleared.
  bool highlightMarked = false;
  // Ranges of the part's entries in its effect's list and of its vertices in
  // the model's combined vertex numbering.
  int firstEntry = 0;
  int entryEnd = 0;
  int firstVertex = 0;
  int vertexEnd = 0;
  // The part's range of triangles in the model's render mesh.
  int firstTriangle = 0;
  int triangleEnd = 0;
  // The part's first vertex in the model's render vertex buffer.
  int renderFirstVertex = 0;
  // The part's faces in the face set of an older model file.
  int firstOldFace = 0;
  int oldFaceEnd = 0;
  int flatIndex = 0;
  // Shared with the model once the part is placed under one.
  Ptr<Node> renderMesh;
  // Export lists: vertex group sizes, the group of each split copy (after
  // ordering: the size of each group), the vertices listed group by group.
  M_<int> groupSizes;
  M_<int> extraGroups;
  M_<int> groupOrder;
  // One int per vertex, working storage of the checks and the export numbering.
  M_<int> vertexScratch;
  // The vertex group number of every vertex, then of every split copy (the mesh attribute split).
  M_<int> vertexGroupIds;
  Matrix worldMatrix;
  Matrix inverseWorldMatrix;
  // The joint matrix the last palette walk computed.
  Matrix blendMatrix;
  Quiltex* model = nullptr;
  Art* parentPart = nullptr;
  // Marks the parts of the geometry build in progress (see buildFromParts).
  unsigned buildStamp = 0;

  // The part's slot in the part slot table: what a PartHandle naming it holds.
  std::uint32_t partSlot() const { return partSlot_; }

 protected:
  M_<int> fieldInts_;

 private:
  // The part's transform about its world centre after the parent's, and its inverse.
  Matrix pivotWorldMatrix(const Matrix& parent) const;
  Matrix pivotInverseMatrix(const Matrix& parentInverse) const;

  const std::uint32_t partSlot_ = part_slots::take(this);
};

class Part : public Art {
 public:
  static constexpr int classTypeId = int(NodeTypeId::Part);
  int typeId() const override { return classTypeId; }
  void resetForBuild() override;
  void clearMesh() override;
};

class ImmediatePart : public Art {
 public:
  static constexpr int classTypeId = int(NodeTypeId::ImmediatePart);
  int typeId() const override { return classTypeId; }
  void resetForBuild() override {}
  void clearMesh() override {}
};

// The node as a part, or null when it is none.
Art* asPart(Node* node);

// The list test of the builds whose part field is a list: true when the part is in the list, after
// every entry that is a Part (not yet in relatedParts) was appended to relatedParts, the list taken
// from its end; false, leaving relatedParts, when the part is not in it.
bool collectPartListIfUsesPart(Art* part, M_<Ptr<Node>>& list, M_<Art*>& relatedParts);

// TRUE for a DEF name such as lArm or rLeg: at least 3 characters, the first
// 'l' or 'r', the second an upper-case letter or digit.
bool hasLeftRightSideName(const Node& node);

// Every patch's restPoints become a copy of its weighted points.
void savePatchPoints(M_<NurbsPatch*>& patches);
// Every patch's weighted points are set back from its restPoints.
void restorePatchPoints(M_<NurbsPatch*>& patches);
// Exchanges a patch's weighted points with its restPoints, entry by entry.
void swapSavedPoints(NurbsPatch& patch);

template <class Visit>
void Art::forEachListedChild(Visit visit) {
  for (int i = 0; i < part.value.count; ++i)
    if (Art* child = asPart(part.value.data[i])) visit(*child);
}

template <class Visit>
void Art::forEachChild(Visit visit) {
  forEachListedChild([&](Art& child) {
    if (child.parentPart == this) visit(child);
  });
}
