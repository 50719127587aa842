#pragma once

// Quiltex: the model node, the top node of one modelled object. It owns the
// part tree (its skeleton lists the top-level parts), the build list that is
// the model's edit history, the control points shared by all its patches and
// the surface effect that colours its parts; beside its fields it keeps the
// state derived from them: the flat part list, the patch list, the links, the
// world matrices and the combined render mesh.

#include <memory>

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "core/pov_ray.h"
#include "core/values.h"
#include "model/art.h"
#include "model/triangle.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"
#include "nurbs/patch_owner.h"

class CPMorpher;
class Effect;
class IndexedFaceSet;
class NurbsLine;
class NurbsPatch;
class MovedPatchIndex;
struct RenderBuffers;

// One control-point morph contribution gathered for the next build cycle: the morpher and the part
// whose control points it moves.
struct CPMorpherPart {
  CPMorpher* morpher = nullptr;  // not owned
  Art* part = nullptr;           // not owned
  // Adds the morpher's interpolated offsets to the part's control points (anim/cp_morph_keys.cpp).
  void apply();
};

class Quiltex : public NodeClass<Quiltex, Node, NodeTypeId::Quiltex, 24, refusesElementIndex>,
                public PovRay,
                public PatchOwner,
                public VisualAid {
 public:
  // buildNormals and surfaceNormals only store.
  using BuildNormals = FD<bool, Single>;
  using SurfaceNormals = FD<bool, Single>;
  using MFBuild = FD<Ptr<Node>, Multiple>;

  Quiltex();
  ~Quiltex() override;

  M_<int>* fieldInts() override { return &fieldInts_; }
  // Draws the model from its render buffers, rebuilt when missing or dirty.
  void render(Matrix world, Vec3<float> scale) override;
  // The 3D view picks the model by triangles or vertices as the edit mode says (the pickModel hook).
  void pickTraverse(const PickData& pick) override;
  // The pose reset (also named resetPose): every part's rotation back to none, world matrices
  // recomputed.
  void resetTransforms() override;
  void toLocalRotation(Rotation& r) override { r = rotation.value.inverse() * r; }

  // The top-level parts, in skeleton order. Entries that are no part, and parts
  // the last renumbering placed under another part, are passed over.
  template <class Visit>
  void forEachTopPart(Visit visit);

  // --- part numbering, matrices and effects ---
  void rebuildParts();
  // skeleton: takes the list; the children of parts that arrive from another model have their
  // effect indices moved past this model's colours (model/part_list_handlers.cpp); the parts are
  // rebuilt.
  void setSkeleton(const M_<Ptr<Node>>& parts);
  // skeleton append: only a part is appended; the parts are rebuilt.
  void appendToSkeleton(const Ptr<Node>& node);
  void renumberParts();
  void updateWorldMatrices(const Matrix& parent);
  void updateInverseWorldMatrices(const Matrix& left);
  void resetPartTranslationMatrices();
  void updateJointWorldMatrices(M_<Rotation4d>& table);
  void updateJointInverseMatrices(M_<Rotation4d>& table);
  void applyEffectToParts();
  void resolvePartEffects();
  void gatherEffectParts();
  void updatePartWorldCentres();
  void resetPartRotations();
  void snapshotTransform();
  // Bakes the model's scale and rotation into its parts (also spelled compileModelTransform): the
  // model's scale becomes 1 1 1 and its rotation 0 0 1 0 through the fields; each part, recursively,
  // has its points, translation and pivot point carried into the baked frame and its own scale and
  // rotation reset, so that the model looks as before. The orientation keys that script functions
  // under keyRoot bind to a turned part are turned with it. Ends with the world centres and matrices
  // of the parts recomputed and the mesh flagged for a rebuild.
  void compileScaleRotation(Node* keyRoot);
  // The model's transform S x R x T, and its inverse T' x R' x S'.
  Matrix transformMatrix() const;
  Matrix inverseTransformMatrix() const;

  // --- triangles, vertex users and links ---
  void rebuildVertexUserLists();
  void validatePartLinks();
  void reportUnreferencedVertices();
  // The part at the flat index, checked.
  Art& flatPart(int index);

  // A file's link list ("[" point groupStart groupOffset t ... "]") into links, unresolved (point
  // is the global control-point index until decodeAllot resolves it); anything but "[" at pos
  // leaves links empty and pos there.
  void readLinks(const String& text, int& pos);

  // --- the mesh as the model file stores it (model/saved_mesh.cpp) ---
  // Whether the file holds the part's triangles (an ImmediatePart, or any part while bnspe is TRUE),
  // and whether it holds its coordinates (also every part of a model without builds).
  bool savesMeshOf(const Art& part) const;
  bool writesCoordinatesOf(const Art& part) const;
  // Refreshes allot, stitchIndex and version and writes the coordIndex, patchOwner and link entries;
  // finishMeshFields, after the model's text, forgets the split copies the write numbered.
  void writeMeshFields(String& out);
  void finishMeshFields();
  // savedCoordIndex, the saved parts' splitSources and per-vertex lists, and savedVertexStarts.
  void buildSavedMesh();
  void buildPatchOwnerList();
  void buildAllotList();
  void writeLinks(String& out);
  // The combined number of the part's first vertex in the text being written.
  int savedVertexStart(const Art& part) const;

  // --- the model as the file left it, turned back into parts (model/model_update.cpp) ---
  // Decodes the saved mesh, the patch owners, allot, the cage table and the links; a value that does
  // not fit throws a ModelError naming it.
  void update() override;
  void decodeSavedMesh();
  void distributePatchOwners();
  // A file older than 2.027999 kept its triangles in the model's IndexedFaceSet: each part's range of
  // vertices is its place in the combined numbering, its faces are grouped into one range, and
  // readPartsFromMesh copies them out.
  void readOldFaceSetMesh();

  // --- view and selection mapping (view/model_view_matrices.cpp, model/attribute_split.cpp) ---
  // scale x rotation x translation x the scene's camera, and its inverse.
  Matrix modelToViewMatrix();
  Matrix viewToModelMatrix();
  // out[global point] = the patch of every selected control point; none elsewhere.
  void mapSelectedPointsToPatches(M_<NurbsPatch*>& out);
  void clearPatchObjectFlags();
  // The corners of the combined mesh's index list (four entries a triangle) or of the POV-Ray
  // mesh's (three) become vertices that carry one colour or texture coordinate each.
  void splitRenderMeshAttributes(M_<int>& coordIndex);
  void splitPovMeshAttributes(M_<int>& triangleIndices);

  // --- export ---
  // The side exports (sceneio/pov_ray_scene.cpp, sceneio/obj_export.cpp, sceneio/mesh_arrays.cpp):
  // the model's effects and one mesh of all its parts, posed and placed. A model without an effect
  // writes nothing; one without parts or triangles (OBJ and mesh arrays: or never drawn) only what
  // precedes its mesh.
  void writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) override;
  void writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                Matrix normal) override;
  void writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix world, Matrix normal) override;
  void buildExportTree();
  void numberVertexGroups();

  // --- the patches' shared control points ---
  // Every cpIndex entry of every patch equal to oldIndex takes newIndex.
  ModelControlPoints sharedControlPoints() override { return {cp.value, cw.value}; }
  void replaceCpIndexInPatches(int oldIndex, int newIndex) override;
  // The same after the new and then the old index were written to the debug log, one line each.
  void replaceControlPointIndex(int oldIndex, int newIndex);
  // NurbsPatch::loadPointsFromModel for every patch, last first.
  void loadAllPatchPoints();

  // --- patch lists and control-point gathering (model/patch_lists.cpp) ---
  // Empties the patch and line lists, registers every build of the build list, numbers the patches.
  void rebuildBuildLists();
  // Each patch's list index, first point index, model; partner and inCage cleared.
  void numberPatches();
  // The patches a Stem list reaches through its FuseSurfaces, depth first, after the patch.
  void registerFusedPatches(M_<Ptr<Node>>& stems);
  // One entry per global control point: the patch it belongs to.
  void buildPointPatchTable(M_<NurbsPatch*>& table);
  // allot into the parts' allottedPoints, then the cage table from stitchIndex, then the links (a
  // link that fits no point or cage face is dropped with a log line).
  void decodeAllot();
  void resolveLinkPoints(M_<NurbsPatch*>& table);
  void gatherControlPoints();
  void removeUnusedControlPoints();
  void storeAllPatchPoints();
  void groupMeshTrianglesByPart();
  void compactEffectIndices();
  void discardGeneratedVertices();
  // Every part's control-point list keeps only the entries whose patch still stands at its own index
  // in the patch list; each part that lost an entry is appended to changed once.
  void dropControlPointsOfRemovedPatches(M_<Art*>& changed);
  // After a cage edit: with autoStitch TRUE every face of the cage table is stitched and the patches
  // are re-derived from the cage (model/cage_stitching.h); without it every patch updates, last first.
  void regeneratePatches();
  // Rebuilds the model's control-point aid when the selected row is one of its parts.
  void refreshSelectedPartAid();

  // --- the control-cage table (model/cage_table.cpp) ---
  // The index just past the face group that starts at start; a group past the table throws it.
  int cageRunEnd(int start);
  // The start of slot k of the group that starts at start (k = n is the centre slot).
  int cageGroupStart(int start, int k);
  void selectNextCageFace();
  void selectPreviousCageFace();
  // Sorts the starts, drops and renumbers the links, removes the groups.
  void deleteCageRuns(M_<int>& starts);
  void renumberLinksForDeletedRuns(const M_<int>& sortedStarts);
  // Renumbers the cage-table entries of the patch: new point i is old point map[i]. A mapped index
  // that is negative or needs more than 16 bits throws the map.
  void remapCageRunPointIndices(NurbsPatch& patch, const M_<int>& map) override;
  void retargetCageRunPoints(NurbsPatch& patch, M_<ControlPoint>& targets);
  void purgeStaleLinks();
  void removeInvalidCageRuns();
  bool faceCentreTiesTwoPoints(NurbsPatch& patch, int i0, int i1, int i2);
  // Whether two distinct entries of one slot of the table name the patch and indices among the three.
  bool pointsShareCageVertex(NurbsPatch& patch, int i0, int i1, int i2);
  void hoverCageCorners();
  int countCageFaceTriangles(int& cornerTotal);
  // Re-derives every patch from the cage: design points, slot points, links, updates.
  void rebuildPatches();
  void commitPatchPoints();
  void resetPartTransforms();
  // The cage vertex table's own operations.
  void rebuildCageVertexTable();
  // Flags every patch the cage table names as taking part in the cage.
  void markPatchesInCage();
  void unifyCageRunIndices();
  void updateCageRunPoints(int start);
  // The same for a start already known to begin a group that fits the table (no walk to check it).
  void placeCageGroupPoints(int start);
  void updateCageRunsAtPoint(NurbsPatch& patch, int index);
  void cageRunSlotPositions(int start, M_<Vec3<float>>& out);
  void addPointToCageGroup(int start, int k, NurbsPatch& patch, int index);
  void spreadWeightToCageTwins(NurbsPatch& patch, int index) override;
  void patchChanged(NurbsPatch& patch) override;
  void applyLinks();
  // The table to and from its stored form, the stitchIndex field. A stored table that does not fit
  // the patches is logged and the table rebuilt from the patches.
  void writeCageTable();
  void readCageTable(M_<NurbsPatch*>& pointPatches);

  // --- the build cycle (build/build_cycle.cpp, model/control_point_moves.cpp) ---
  void runBuildCycle();
  void evaluatePatchVertices();
  // While control points are animated: every part's allotted points moved by its transform, and
  // each patch with no allotted point moved whole by the part it tessellates into.
  void poseControlPoints();
  void stripGeneratedTriangles();
  // After only the control points of the listed patches moved since the last cycle (written into
  // the shared cp list): what the whole cycle would change, done for those patches, their mirror
  // partners and the patches sharing their points (model/moved_patch_update.cpp). False, with
  // nothing done, where the move needs the whole cycle: the caller runs it then.
  bool updateMovedPatches(const M_<NurbsPatch*>& moved);

  // --- a patch's mesh in the model's parts (model/patch_mesh.cpp) ---
  void handOverPatchEdgeVertices(NurbsPatch& patch);
  void joinPatchEdgeVertices(NurbsPatch& patch);
  bool findPatchVertexAtUV(NurbsPatch& patch, float u, float v, Art& part, int triangle, int corner);
  void deletePatchTriangles(NurbsPatch& patch);
  void deleteSeamTriangles(NurbsPatch& patch);
  void removePatchMesh(NurbsPatch& patch);
  void clearSyncedPatchParts();
  void deleteOrphanPatchTriangles();

  // A model of an older layout: the parts' coordinates, colours and triangles out of the render mesh,
  // and the index lists of older builds renumbered (edits/older_build_lists.cpp). Also called
  // convertOldIndexedFaceSet.
  void readPartsFromMesh();

  // Pairs the model's mirrored parts, patches, Stems and builds (build/mirror_partners.cpp).
  void linkMirrorPartners();

  // Field handlers.
  // scale, rotation and translation: the world matrices and their inverses are
  // recomputed from the identity.
  void recomputeWorldMatrices();
  void setBnspe(const bool& on);
  void setXRay(const bool& on);
  void setAutoIn(const bool& on);
  // Toggles control-point animation, whatever the value passed.
  void toggleAnimCP(const bool&);
  void setEffect(const Ptr<Node>& node);

  // Fields, in declaration order.
  FD<float, Single> version{0};
  FD<Vec3<float>, Multiple> cp;
  FD<float, Multiple> cw;
  AfterSet<Quiltex, Vec3<float>, Single, &Quiltex::recomputeWorldMatrices> scale{this, Vec3<float>{1, 1, 1}};
  AfterSet<Quiltex, Rotation, Single, &Quiltex::recomputeWorldMatrices> rotation{this, Rotation{}};
  AfterSet<Quiltex, Vec3<float>, Single, &Quiltex::recomputeWorldMatrices> translation{this,
                                                                                       Vec3<float>{0, 0, 0}};
  FD<bool, Single> track{true};
  FD<int, Single> tesselate{4};
  FD<bool, Single> autoJoin{true};
  FD<bool, Single> autoStitch{true};
  // A new model starts with bnspe off; the reader turns it on for current files.
  OnSet<Quiltex, bool, Single, &Quiltex::setBnspe> bnspe{this};
  OnSet<Quiltex, bool, Single, &Quiltex::setXRay> xRay{this};
  OnSet<Quiltex, bool, Single, &Quiltex::setAutoIn> autoIn{this};
  FD<bool, Single> in;
  OnSet<Quiltex, bool, Single, &Quiltex::toggleAnimCP> animCP{this};
  BuildNormals buildNormals;
  SurfaceNormals surfaceNormals;
  FD<bool, Single> ignoreWireFrame;
  FD<bool, Single> shadow{true};
  FD<int, Multiple> allot;
  FD<int, Multiple> stitchIndex;
  OnSet<Quiltex, Ptr<Node>, Single, &Quiltex::setEffect> effect{this};
  OnSetOrAppend<Quiltex, Ptr<Node>, &Quiltex::setSkeleton, &Quiltex::appendToSkeleton> skeleton{this};
  MFBuild build;

  bool animCPActive = false;
  // The poly-edit selection: the selected vertex of the selected part, and the triangle of
  // triangleArt and its corner that use it (a triangle of one part may use another part's vertices).
  int selectedCorner = 0;
  int selectedTriangle = 0;
  int selectedVertex = 0;
  Ptr<Art> triangleArt;
  // The poly-edit selection as the last copy (remember) of one of the model's parts found it.
  Ptr<Art> copiedTriangleArt;
  int copiedTriangle = 0;
  int copiedCorner = 0;
  int copiedVertex = 0;
  // The mesh as stored in the file: triples of combined vertex numbers, and
  // pairs (vertex count, patch index).
  M_<int> savedCoordIndex;
  M_<int> savedPatchOwner;
  // While the model is written: the combined number of each flat part's first vertex.
  M_<int> savedVertexStarts;
  // Until the update after reading has turned the stored mesh into the parts' triangles.
  bool fileFormPending = true;
  // The export root (a Transform tree, a humanoid or a skin Script) that the
  // script exporter prepares for a model that animation drives; none otherwise.
  // exportTreeBuilt: the root is a Transform tree that mirrors the parts.
  // exportScaledParts: per-part scales are exported with the root.
  bool exportTreeBuilt = false;
  bool exportScaledParts = false;
  Ptr<Node> exportTree;
  // While xRay is on: the shape that draws the model's x-ray lines.
  Ptr<Node> xRayDisplay;
  // The parts the x-ray record was made for, in the flat order of that moment; the record's
  // points follow their joints.
  M_<Ptr<Node>> xRayParts;
  Ptr<Node> cageDisplay;
  M_<NurbsLine*> nurbsLines;
  // The Shape (an IndexedLineSet with coordinates and colours) every NURBS line of the model draws
  // into; none until the first line builds. The build cycle empties its lists.
  Ptr<Node> lineShape;
  Matrix modelMatrix;
  Matrix inverseModelMatrix;
  Ptr<IndexedFaceSet> renderMesh;
  M_<Art*> flatParts;
  // The owner of every vertex by its model-wide number, in flat part order; made by each update.
  M_<Art*> vertexOwners;
  M_<Effect*> effects;
  M_<NurbsPatch*> patches;
  // The number of points of all patches together: the length of the global point numbering.
  int patchPointCount = 0;
  M_<CtrlPolyPoint> cageTable;
  // The view matrix the cage display last drew with; the hover test of the cage corners uses it.
  Matrix cageViewMatrix;
  M_<Link> links;
  M_<CPMorpherPart> morphParts;
  // Where each patch's generated vertices lie and which patches share its points, for the update of
  // moved patches: made by it, dropped by the whole build cycle.
  std::unique_ptr<MovedPatchIndex> movedPatchIndex;
  // The PosCompensator whose range matched last (counted).
  Ptr<Node> currentCompensator;
  bool meshDirty = false;
  // The render vertex and index buffers of all parts; none until the model is first drawn.
  RenderBuffers* renderBuffers = nullptr;
  // The indices the last rebuild wrote (triangles of hidden parts and patches left out).
  int visibleIndexCount = 0;
  // While animCP is on: run the build cycle before the next draw.
  bool retessellatePending = false;
  // A control-point morph changed: morphParts is played into the render buffers at the next draw.
  bool morphPending = false;
  // Set by edits in home or animation mode: the next draw brings the pending parts up to date.
  bool partRefreshPending = false;
  // Brings the parts an edit left pending up to date (model/pending_part_refresh.cpp).
  void runPendingPartRefresh();
  bool partRefreshRefused = false;
  int morphsProcessed = 0;
  // Drawn after the model with the model's incoming world matrix and scale.
  Ptr<Node> attachedNode;
  // The point the 3D view picked on the model: part, triangle, corner (0..2) and the coordinate index
  // in the picked part.
  Art* pickedPart = nullptr;
  int pickedTriangle = 0;
  int pickedCorner = 0;
  int pickedCoordIndex = 0;
  // A failure of drawing was logged; it is not logged again for this model.
  bool renderErrorReported = false;
  bool transformChanged = false;
  bool aidRefreshPending = false;
  Vec3<float> savedScale{1, 1, 1};
  Rotation savedRotation;
  Vec3<float> savedTranslation;
  // The TransferOwnership whose ownership marker the view draws (counted); none until one claims it.
  Ptr<Node> ownershipEditMarker;
  // The IK pass (builds/part_ik.cpp): poses the parts whose ik chains reach for their targets, then
  // releases ikDragPart. The draw runs it in home and animation mode while ikPending is set; an edit
  // of a part's transform or IK target sets it.
  void refreshIK();
  bool ikPending = false;
  // The part an IK drag is moving, or none.
  Art* ikDragPart = nullptr;
  // The NikInterpolators whose solve waits for the model's next IK pass, in order.
  M_<Node*> pendingNikInterpolators;
  // The part the editing commands work on, and an index among its children.
  Art* currentPart = nullptr;
  int currentPartIndex = 0;

 private:
  void placePart(Art& part, Art* parent, const Matrix& parentMatrix, int& flatCounter, int& vertexCounter);
  void forgetStaleCurrentPart();
  M_<int> fieldInts_;
};

// The node as a model, or null when it is none.
Quiltex* asModel(Node* node);

// The vertex group number of every vertex of each part (vertexGroupIds): the part's coordGroup sizes
// deal its vertices to groups in order, numbered by one counter over the list; vertices past the last
// group take the counter's value, which moves on once more after each part. Empties splitSources.
void numberVertexGroupIds(M_<Art*>& parts);

// The model updates (editor state).
struct ModelUpdateState {
  // The version of the model whose update ran last.
  float lastUpdatedModelVersion = 0;
};
extern ModelUpdateState g_modelUpdate;

// Sets the in flag of the joins of a build list (JoinVertex, TransferBCyl) through their handlers,
// the list taken from its end: into GroupBuilds, and through every NurbsPatch's Stems to the
// FuseSurfaces whose snap is TRUE and on to the patches those fuse with (each patch once).
void setInFlagInBuildList(M_<Ptr<Node>>& builds, bool value);

template <class Visit>
void Quiltex::forEachTopPart(Visit visit) {
  for (int i = 0; i < skeleton.value.count; ++i)
    if (Art* part = asPart(skeleton.value.data[i]); part && !part->parentPart) visit(*part);
}
