#pragma once

// RingBuild: a mesh made straight from a sequence of rings, with no patch. Each ring is an egg-shaped
// loop of `staves` vertices with half-widths of its own towards -x, +x, -z and +z, turned by its
// orientation and placed at its location, all then taken through the build's transform; a ring of
// zero widths at either end of the sequence is a single point. Consecutive rings are joined by a band
// of quads, or by a fan to or from the end point. The ownership list spreads the rings over the parts
// of the part list: so many consecutive rings to each part, in order.

#include "core/array.h"
#include "core/field.h"
#include "core/values.h"
#include "nodes/build.h"
#include "nodes/list_element_operations.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class RingBuild : public NodeClass<RingBuild, Build, NodeTypeId::RingBuild, 15, 2>,
                  public VisualAid,
                  public MarkPart,
                  public ListElementOperations {
 public:
  // Rings have at most this many vertices, whatever staves asks (the field keeps its value).
  static constexpr int kMaxStaves = 1024;

  RingBuild();

  // A change takes effect at the next build cycle.
  void update() override {}
  // Appends the rings' vertices, white colours and joining triangles to the parts. A part whose
  // effect is not a ColorEffect refuses with a ModelError; scaleZ, orientation or location shorter
  // than scaleX throws that list.
  void doBuild() override;
  bool usesPart(Art* tested, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // MarkPart (build/marked_parts.cpp): the part of the current ownership entry.
  void markCurrentPart() override;
  int markedPartIndex() override;
  // The ring group's length arrows (build/element_operations.cpp): up inserts numOfRingsToInsert
  // rings between the current ring and the next (before the last when the last is current; an empty
  // build gets one ring of default size), down removes the current ring; the part owning that ring
  // gains or loses them in the ownership list.
  bool changeGroupLength(int firstField, int part) override;
  void appendFirstRing();
  void removeRing(int i);
  // Inserts the rings between rings d - 1 and d; how many went in.
  int insertRingsBefore(int d);

  FD<int, Single> numOfRingsToInsert{1};
  FD<Vec2<float>, Multiple> scaleX;
  FD<Vec2<float>, Multiple> scaleZ;
  FD<Rotation, Multiple> orientation;
  FD<Vec3<float>, Multiple> location;
  FD<int, Multiple> ownership;
  FD<int, Single> staves{16};
  FD<bool, Single> dragLocationY{true};
  FD<bool, Single> dragLocationXZ{true};
  FD<bool, Single> dragOrientation{true};
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation{Vec3<float>{0, 0, 0}};
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};
};

// The marked parts (editor state).
struct MarkedPartsState {
  // While set, asking a ring build or an ownership transfer for its marked part also flags the model
  // of its first part for a mesh rebuild. Nothing sets it yet.
  bool markParts = false;
};
extern MarkedPartsState g_markedParts;
// Its member under its older name.
inline auto& g_markParts = g_markedParts.markParts;

// The vertex at position l of a ring of `staves` vertices before the ring's matrix: angle
// a = 2 pi l / staves + pi / 2 from +x towards -z, each side stretched by its own half-width
// (first values towards -x and -z, second towards +x and +z). Position 0 lies on the -z side.
Vec3<float> ringVertex(int l, int staves, const Vec2<float>& widthX, const Vec2<float>& widthZ);
