#pragma once

// The editor's colour-ownership painting flags: on while the user paints which
// part owns which colour-coded vertices. A newly opened scene starts with both off.
extern bool g_colourOwnershipFlags[2];
