#pragma once

// Small commands on the control net of one patch: Ctrl D removes the link of the selected control
// point (in the hair tools' region mode it empties the selected lock's regions), Ctrl Q pastes the
// profile (y and z) of the copied patch's control column onto the selected patch's current column,
// "rotate control staves" turns a closed patch's control ring by two columns, and "calc lathe weights"
// gives a lathe-like patch the rational weights of circular arcs.

class NurbsPatch;

// Ctrl D (also spelled unlinkControlPoint): the last link of the model naming the one selected control
// point goes; nothing with another number of selected points or no such link.
void keyCommandCtrlD();
// Ctrl Q and "paste control column": nothing without a copied patch row, a selected patch and a
// current control point of the selected patch; rows the source lacks are left as they are.
void pasteControlColumn();
// Two one-column turns of every row's ring (the last column follows the new first one); the model's
// shared points and weights follow.
void rotateControlStaves(NurbsPatch& patch);
// "rotate control staves": the selected patch, then its mirror twin.
void rotateControlStavesCommand();
// Weight 1 on even columns, cos(pi / (U / 2)) on odd ones, the weighted points remade from the
// design points, written to the model's shared points too; nothing on fewer than two columns.
void calcLatheWeights(NurbsPatch& patch);
// "calc lathe weights" on the selected patch.
void calcLatheWeightsCommand();
