#pragma once

// Where a model's build list lies in the scene tree's rows (sceneTreeRows): under a model's row the
// rows of its effects and parts come first, then one row per build, a GroupBuild followed by the
// rows of its own list. The number of rows of a subtree is sceneTreeSubtreeSize (ui/scene_tree_list.h).
// Every row given is checked against the rows: one outside them throws the row list.

// The first row after the row's subtree's leading Effect and part rows (the first build row of a
// model), or the end of the subtree.
int firstRowAfterPartContents(int row);
// From the row on, the last row of the run of rows at its depth that hold builds; deeper rows are
// passed over, and a shallower row or a row at that depth holding no build ends the run.
int lastSiblingBuildRow(int row);
// The first row from row to lastRow (inclusive) that holds an enabled ExitBuild, written to row.
bool findActiveExitBuild(int& row, int lastRow);
// Of the rows from firstRow to lastRow that hold an expanded GroupBuild at firstRow's depth or
// deeper and lie in no collapsed subtree, the last; firstRow when there is none.
int findOpenGroupBuild(int firstRow, int lastRow);
