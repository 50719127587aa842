#pragma once

// While the row and column insert (or cut) tool is armed, every mouse move over the 3D view looks for
// the cage segment under the mouse and plans the control line a click would insert there: the
// patch, the line it follows, the parameter between its two lines (stored the same way from either
// side: an odd segment flips it), the half of the patch it starts in, and the cross lines it spans.
// The plan is cutInsertTool's (pending, alternative and the hover members).

class Matrix;
class NurbsPatch;
class Quiltex;

// The segment between points i and b of one row (a new column) or of one column (a new row) under
// the mouse: the insert is planned and cutInsertTool's mode becomes 2. False on a miss or a hidden cage.
bool pickColumnInsert(NurbsPatch& patch, const Matrix& toView, int b, int i);
bool pickRowInsert(NurbsPatch& patch, const Matrix& toView, int b, int i);

// One patch of the preview pass (its row and column scans); true on a hit.
bool previewPatchInsert(NurbsPatch& patch);
// The insert preview over the model's shared cage: each edge of a cage face whose patch shows its
// cage, in table order, tried as a column insert (along a row) or a row insert; true on a hit. A
// damaged table throws it.
bool previewCageInsert(Quiltex& model);
// The insert preview over the model's patches in list order, stopping at the first hit; when no
// patch's scans hit, the cage pass.
void insertPreviewPass(Quiltex& model);

// The hover of a mouse move while the insert tool is armed and a patch is selected, or while the
// line-delete tool is armed: the preview pass runs on the model and takes the move. False when no
// such tool is armed.
bool hoverControlLineTools();
