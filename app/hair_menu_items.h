#pragma once

// The hair entries of the scene tree's context menu: those of a Lock row inside a Hair and those of
// a Hair row; and the ok buttons of the hair's tool nodes (Seed, InsertLock) and the
// RingletGenerator's update, which reach their commands through the option-node action hook.

class Menu;
class Node;

void addHairLockItems(Menu& menu);
void addHairBuildItems(Menu& menu);
// "seed strands in sel regions": the Seed tool in the node panel.
void showSeedTool();
// "ringlet generator": the RingletGenerator tool in the node panel.
void showRingletGenerator();
// "thinner": the Thinner tool in the node panel.
void showThinnerTool();
// "insert lock": the InsertLock tool in the node panel.
void showInsertLockTool();
// The option-node action of the hair's tool nodes; false for any other node or action.
bool runHairToolAction(Node* node, int action);
