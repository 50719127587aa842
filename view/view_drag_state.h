#pragma once

// The state the control-line tools keep between mouse messages (editDragState) and the state of a
// held button's drag (g_viewDrag). The operations on them are view/edit_drag_state.h's.

#include "core/array.h"
#include "core/values.h"

class NurbsPatch;

// The insert and cut tools' chain and mode live in cutInsertTool (model/line_plan.h): its mode 0 no
// control-line tool; 1 the insert or cut tool is armed; 2 a line is placed on a segment; 3 the
// whole-row or whole-column preview is frozen; 4 the completion options wait for Done.
struct EditDragState {
  NurbsPatch* insertPatch = nullptr;  // not owned
  bool insertSide = false;
  bool savedInsertSide = false;
  float insertParameter = 0;
  bool insertReversed = false;
  int lineRow = 0, lineColumn = 0;
  int savedLineRow = 0, savedLineColumn = 0;
  bool previewFound = false;
  int previewPatchIndex = 0;
  M_<int> netRows;
  bool previewBusy = false;
  bool insertStop = false;

  // What clearEditState does: the pending chains go and no tool is armed.
  void clearPending();
  // The frozen preview of mode 3: the pending records, start index, mirror side, line and side become
  // the saved ones (every turn at the mouse starts from them).
  void freezePreview();
  // A click on the frozen preview while the line turned at the mouse: the preview copies of the plan,
  // the start index, mirror side, line and side become the saved ones, so the next turn builds on it.
  void takeNetPreview();
};

extern EditDragState editDragState;

// The drag state of a held button (editor state: view and drag).
struct ViewDragState {
  // The navigation drags (with g_middleDrag, g_rightDrag and g_ctrlRightDrag of
  // view/pointer_state.h): the zoom drag, a pending Alt drag, the tool-radius drag.
  bool zoomDrag = false;
  bool altDragPending = false;
  bool toolRadiusDrag = false;
  // Set by the drags of the sound nodes, lathes, tracks, tugs and interpolators and by the
  // tool-radius drag: the handle really moved, which the end of the drag reads.
  bool handleDragMoved = false;
  // 1 while a drag of a coordinate-effect curve point edits the point's tangent angle instead of the
  // point (set when the tangent handle is grabbed, cleared at the end of every drag).
  int tangentDragMode = 0;
  // mouseViewPosition at the start of a pan, the tool radius at the start of a tool-radius drag.
  Vec3<float> panStartViewPosition;
  float startToolRadius = 0;
  // A drag of the view centre in all three directions (the pan moves it in the view plane only).
  bool centreDrag = false;
  // A rubber band is stretched, the pointer moved since the press, a part is dragged.
  bool rubberBandRunning = false;
  bool pointerMovedSincePress = false;
  bool partDragRunning = false;
  // The view scale at the start of a zoom drag.
  float startViewScale = 1;
};
extern ViewDragState g_viewDrag;
// The design's names of members of g_viewDrag.
inline bool& g_viewZoomDrag = g_viewDrag.zoomDrag;
inline bool& g_altDragPending = g_viewDrag.altDragPending;
inline bool& g_toolRadiusDrag = g_viewDrag.toolRadiusDrag;
inline bool& handleDragMoved = g_viewDrag.handleDragMoved;
inline int& tangentDragMode = g_viewDrag.tangentDragMode;
inline Vec3<float>& panStartViewPosition = g_viewDrag.panStartViewPosition;
inline float& startToolRadius = g_viewDrag.startToolRadius;
