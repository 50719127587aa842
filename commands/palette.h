#pragma once

// The palette as far as the edit modes need it: the part whose ownership groups the colour-ownership
// modes edit and the opening of the ownership face.

class Art;
class Node;
class Window;

// The node itself when it is a part; a TransferOwnership's first destination part; a TransferBCyl's
// source part; otherwise none.
Art* ownershipPartOf(Node* node);
// ownershipPartOf the selected row's node.
Art* selectedOwnershipPart();
// The topmost palette window on the window stack; none while no palette window is open.
Window* findPaletteWindow();
// The ownership face: the ownership flag on, the colour-palette flag off and every model's mesh
// rebuilt in ownership colours.
void openOwnershipPalette();
// The message of the ownership modes when the selection gives no part.
void showOwnershipPartMissing();
