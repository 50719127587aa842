#pragma once

// Stand-ins for the patch commands of the keyboard:
// each logs that it is not available and changes nothing.

void keyCommandAltP();
