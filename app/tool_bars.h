#pragma once

// Makes the buttons of both tool bars and of every mode list once, with their commands, tool tips and
// pictures, lays the lists out and points the mode tool bar at the home list. The tool tips named by a
// language slot take the slot's caption after the language file is loaded from the data folder.
void buildToolBars();
// After the drawing device was made again for a new client size: the scene tree and the node panel
// are kept inside the 3D view and the bars go back to the top and bottom edges.
void layOutWindowsAfterDeviceReset();
