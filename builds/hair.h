#pragma once

// Hair: a build that owns strands and locks. A Strand is a curve of points that the hair turns into a
// thin tube of triangles in its part; a Lock is a patch laid over the head. A strand point can be
// attached to a lock at a (u, v) of the lock's surface: every build moves the point there, so that
// reshaping a lock drags its strands along. Locks nest (a lock's `lock` list holds its sub-locks).
//
// Attachments live in two forms. The working form, in memory, is each lock's `hole`, `scpi` and
// strand list, scpi indexing into the strand's own points. In a file a lock's `scpi` counts points
// over all strands of the hair (the strand's base index plus the point's index); the writers switch
// to that form around writing the hair (FileForm). Older files hold all attachments in the hair's
// own `hole` and `scpi`, lock after lock from `beginIndex` for `numOfHoles` entries; the first
// update hands them to the locks.
//
// builds/hair.cpp: the data model (flat lock list, forms, relinking, index shifts, look-ups) and
// the 2-D helpers; builds/hair_build.cpp: the update, the build and the attachment commands;
// builds/strand_tube.cpp: the tube of one strand.

#include "core/on_set_field.h"
#include "nodes/build.h"
#include "nodes/file_form.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class Art;
class Lock;
class NurbsPatch;
class Stem;
class Strand;

class Hair : public NodeClass<Hair, Build, NodeTypeId::Hair, 13, 2>, public VisualAid, public FileForm {
 public:
  // The strand list keeps only Strands: a node of another type appended to it is dropped with a
  // log line, so no operation meets an empty entry.
  class MFStrand : public FD<Ptr<Node>, Multiple> {
   public:
    explicit MFStrand(Hair* hair) : hair_(hair) {}
    void set(const M_<Ptr<Node>>& newValue) override;
    void append(const Ptr<Node>& element) override;

   private:
    Hair* hair_;
  };

  Hair();

  // The flat lock list, the older attachment form handed to the locks, the attachments relinked to
  // their strands (or the base indices renewed), `strands`, then with a part the tube of every
  // strand and the hair's texture mappers in the tubes' Stems.
  void update() override;
  // Attached points onto their locks, then with a part the tube of every strand with `cage` TRUE
  // built and tessellated into it.
  void doBuild() override;
  // Every strand and its tube, then every lock in flat order.
  void registerWithModel(Quiltex& model) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }
  // The fields as the reader reads them, then the strand list rid of what is no Strand (while the
  // reader's node list still names nothing of it).
  void readBody(const String& text, int& pos) override;

  // FileForm: global point indices while the hair is written.
  void enterFileForm() override { globaliseAttachmentIndices(); }
  void leaveFileForm() override { localiseAttachmentIndices(); }

  // Data model (builds/hair.cpp).
  void rebuildFlatLockList();
  void distributeSavedAttachments();
  void globaliseAttachmentIndices();
  void localiseAttachmentIndices();
  // Base and strand indices along the strand list; answers the number of points of all strands.
  int assignStrandBaseIndices();
  // Global indices of every lock to (strand, local index); a bad index is logged and dropped.
  void relinkAttachments();
  // The first attachment of the strand's point, in flat lock order.
  bool findAttachment(const Strand* strand, int pointIndex, Lock*& lock, int& j);
  void copyStrandAttachments(Strand& from, Strand& to);
  // After point pointIndex of the strand was deleted: its attachments go, later ones move down.
  void removeStrandPointFromLocks(const Strand& strand, int pointIndex);
  // After a point was inserted at pointIndex: attachments above it move up.
  void shiftLockIndicesAfterInsert(const Strand& strand, int pointIndex);
  Strand* strandAt(int i);
  int strandCount() const { return strand.value.count; }

  // Build and commands (builds/hair_build.cpp).
  void followLockSurfaces();
  // Attaches the strand's current point to every top-level lock whose cage is shown, at the sampled
  // nearest (u, v), then runs the model's build cycle and shows the hair's spots.
  void attachCurrentStrandPoint(Strand& strand);
  Strand& addStrandCopy(Strand& source);
  // Two rings of strands (10 and 9 per edge) inside the quad of the first four strands'
  // attachments, attached at every point index where one of those four is attached. Fewer than four
  // strands change nothing.
  void fillQuadWithStrands();
  Art* targetPart();
  Quiltex* targetModel();

  // Fields, in declaration order.
  FD<float, Single> radius{0.0005f};
  FD<int, Single> staves{8};
  FD<int, Single> bands{4};
  FD<int, Single> strands{0};
  FD<Vec2<float>, Multiple> hole;
  FD<int, Multiple> scpi;
  FD<int, Multiple> beginIndex;
  FD<int, Multiple> numOfHoles;
  FD<Ptr<Node>, Single> part;
  MFStrand strand{this};
  FD<Ptr<Node>, Multiple> lock;
  Node::TMF<Ptr<Node>, Multiple> textureMapper{this};
  SetupField setup{this};

  // Every Lock of the hair, each before its sub-locks, as the last update found them (not owned).
  M_<Lock*> flatLocks;
  // The strands of attachments made through the older form; emptied when a strand is copied.
  M_<Ptr<Strand>> attachmentStrands;
  bool relinkPending = true;

 private:
  void visitLock(Lock& lock);
  void dropStrandsOfOtherTypes();
  void buildTubes();
  void shareTextureMappers();
  void reportDroppedAttachment(const Lock& lock, int index, const char* why);
};

// What the hair handles are editing: the lock and attachment whose spot was picked last, the lock
// whose border points are being edited and its selected point, and the region polygons the region
// aid drew (per polygon: its selection flag, its lock and the aid coordinate of its border point 0).
struct HairEditing {
  Ptr<Lock> currentLock;
  int currentAttachment = 0;
  Ptr<Lock> regionLock;
  int selectedBorderPoint = 0;
  M_<bool> selectedRegionFlags;
  M_<int> regionAidOffsets;
  M_<Ptr<Lock>> regionAidLocks;
  // The region aid's centroid fans in world coordinates, three points a triangle, and the first
  // triangle of each drawn polygon.
  M_<Vec3<float>> regionFans;
  M_<int> regionFanStarts;
  // The stroke that cuts a region pair: while armed, clicks in the 3D view add their view points.
  bool strokeArmed = false;
  M_<Vec2<float>> stroke;
  // Raised by B on a Lock in the region mode: the next border point pressed is broken off, a copy of
  // it taking over its references (the press clears the request).
  bool breakRequested = false;
  // The Region tool's entries for a new region polygon: the border point pressed last waits as the
  // pending entry (-1: none) until Ctrl C adds it to the list; Q hands the list to the selected lock.
  int pendingRegionEntry = -1;
  M_<int> pendingRegionEntries;
  // The region aid's fans, a triangle fan per drawn polygon: the selected polygons' shape (red)
  // and the others' (cyan).
  Ptr<Node> selectedFanShape;
  Ptr<Node> otherFanShape;
  // The program's Region tool node (made with the other tool nodes, kept by a reset): it shows the
  // selected border point of the region-edited lock.
  Ptr<Node> regionTool;
};
HairEditing& hairEditing();
// Forgets every lock and polygon the editing state names (a new scene, a test's end); the Region
// tool stays.
void resetHairEditing();
// Lets go of the current and the region-edited lock once no scene-tree row shows them (the lock was
// deleted or its scene closed), run by the refreshes that rebuild the rows after such a change.
void forgetHairLocksOutsideTheTree();

// A strand's tube: rings of nine control points along the strand, closed to a point at its tip,
// tessellated by the tube patch's first Stem into the part (builds/strand_tube.cpp).
void buildStrandTube(Strand& strand, Art& part, float radius, int staves, int bands);
void configureStrandStem(int staves, Strand& strand, int bands, Stem& stem);

// The (u, v) among the 200 x 200 grid points of the patch whose surface point lies nearest to the
// target, strictly nearer than `best` (which it updates); (0, 0) when none is. Values are multiples
// of 0.005 below 1.
Vec2<float> findNearestSampledPatchUV(NurbsPatch& patch, Vec3<float>& best, const Vec3<float>& target);

// Divides the attachments of `old` between the two locks of a split at t of the chosen coordinate:
// those below t move to the new lock, rescaled to it, the others stay, rescaled to the rest; the
// hair is updated afterwards when given.
void splitLockAttachments(Lock& newLock, Lock& old, float t, bool inU, Hair* hair);

// Adds the lock's control points to the control-point selection, and for every strand that ends in
// the lock's subtree the strand's points beyond its last attachment there.
void selectAttachedStrandPoints(Lock& lock, Hair& hair);

// The affine map taking triangle A onto triangle B, made once for mapping many points; a degenerate A
// leaves every point unmoved.
class TriangleMap2 {
 public:
  TriangleMap2(Vec2<float> a0, Vec2<float> a1, Vec2<float> a2, Vec2<float> b0, Vec2<float> b1,
               Vec2<float> b2);
  Vec2<float> apply(Vec2<float> p) const;

 private:
  Vec2<float> a0_, b0_;
  bool moves_ = false;
  float cosIn_ = 1, sinIn_ = 0, cosOut_ = 1, sinOut_ = 0;
  float scale_ = 1, height_ = 1, shear_ = 0, stretch_ = 1;
};

// The affine map taking triangle A onto triangle B, applied to p; a degenerate A leaves p unmoved.
Vec2<float> mapPoint2BetweenTriangles(Vec2<float> p, Vec2<float> a0, Vec2<float> a1, Vec2<float> a2,
                                      Vec2<float> b0, Vec2<float> b1, Vec2<float> b2);
Vec2<float> meanOfPoints2D(const M_<Vec2<float>>& points);
// The net of a strand or lock (weighted and design points, weights, knots, dim) copied to another.
void copyHairNet(const NurbsPatch& from, NurbsPatch& to);
Vec2<float> meanOfIndexedPoints2D(int n, int start, const M_<int>& indexList, const M_<Vec2<float>>& points);
