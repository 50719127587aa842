#pragma once

// Stand-ins for the file commands of the keyboard:
// each logs that it is not available and changes nothing.

void saveAs();
void openFile();
void saveQltx();
