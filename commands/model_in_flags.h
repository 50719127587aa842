#pragma once

// The model's in flag and the in flags of the joins in the tree: the helpers through which editing
// commands raise and lower a model's flag, the switch of every join that the edit modes make, and the
// tree menu's fast and full build.

class Quiltex;

// When the model's control-point animation hold is off, its autoIn is TRUE and its in differs from
// value: in becomes value and the value is passed to the model's build list.
void setModelIn(Quiltex& model, bool value);
// setModelIn on the enclosing model of the selected row; nothing without one.
void setSelectedModelIn(bool value);
// After a structural edit: a selected Generator, ColorSweep, TextureMapper, GroupBuild or Effect
// lowers its model's flag through setModelIn; any other selection clears in directly and raises it
// again through setModelIn, which passes TRUE to the whole build list when autoIn allows it. The
// releaseSelectedModelIn hook of core runs it (lower layers call it by that name).
void releaseSelectedModelInFlag();
// Every JoinVertex and TransferBCyl of the tree takes value as its in, the last row first; with value
// TRUE every model then rebuilds. The selected node's aid, the tree and the node panel refresh.
void setJoinBuildsIn(bool value);
// The JoinVertex, TransferBCyl and FuseSurface rows from the selected one to the end of its model
// take value as their in (rows above stay); the model rebuilds.
void setBuildsInFromSelection(bool value);
void fastBuild();
void fullBuild();
