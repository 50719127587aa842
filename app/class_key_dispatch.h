#pragma once

// The Ctrl and Alt keys whose action depends on the class of the node in the selected row. Each key
// has its rows in a fixed order; the first row whose test fits the selection acts and the others are
// not tried; a key with no fitting row does nothing.

// The name of the operation the key would run on the present selection and mode, or none. Keys are
// the upper-case letter or digit of the key; alt chooses the Alt map over the Ctrl map.
const char* classKeyOperation(int key, bool alt);
// Runs the operation classKeyOperation names; answers whether one ran.
bool runClassKey(int key, bool alt);

// The key-table entries, under the names the key table shows.
void rebuildSelectedPatchModel();  // Ctrl N
void keyCommandCtrlF();
void keyCommandCtrlM();
void keyCommandCtrl5();
void keyCommandCtrl6();
void keyCommandCtrlL();
void keyCommandCtrlU();
void mergeLockWithParent();        // Alt I
void toggleViewpointCameraMode();  // Alt C
