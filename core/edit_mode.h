#pragma once

// The bits of the scene's `mode` field (Scene::mode): the edit mode the editor
// is in (one of the low nine bits) and the toggles that go with it.
//
// editModeBits() is the one reader of the field; it is defined with the current
// scene in core/program_state.cpp.
enum EditMode : int {
  kHomeModeBit = 0x1,
  kAnimationModeBit = 0x2,
  kModellingModeBit = 0x4,
  kPolyEditModeBit = 0x8,
  kSkeletonEditModeBit = 0x10,
  kPaintColorCodedVerticesModeBit = 0x20,
  kPaintColorCodedControlPointsModeBit = 0x40,
  kPaintModeBit = 0x80,
  kSelectObjectModeBit = 0x100,
  kMirrorObjectModeBit = 0x2000,
  kSingleActiveModeBit = 0x4000,
  kZBufferCageModeBit = 0x8000,
  kBackfaceSelectModeBit = 0x10000,
  kCageFacesAsMeshModeBit = 0x20000,  // also the stitch-poly and box-patch modelling toggles
  kRegionModeBit = 0x40000,
  kStrandPointsModeBit = 0x80000,
  kPolyMorphCaptureModeBit = 0x100000,
  kWireframeModeBit = 0x200000,
  kHideMeshModeBit = 0x400000,
  kKnotCageViewModeBit = 0x800000,  // the box (patch) modelling toggle
  // The paint tools, one at a time: brush (its outline follows the mouse), fill, colour picker.
  kBrushFollowModeBit = 0x1000000,
  kFillToolModeBit = 0x2000000,
  kColorPickerToolModeBit = 0x4000000,
  // The edit modes proper, of which one is set.
  kEditModeMask = 0x1ff,
};

// The current scene's mode bits (its mode field), 0 without a scene.
int editModeBits();
