#pragma once

// Corner colours of a part taken from the colour patches that own its corners.

class Art;
class Quiltex;

// Stand-in: logs that the colours were not taken and leaves the part as it is.
void colorFromColorPatches(Art& art, Quiltex& model);
