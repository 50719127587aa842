#pragma once

// Stand-ins for the recording and text-file commands of the keyboard:
// each logs that it is not available and changes nothing.

void toggleRecording();
void jitterArtZ();
void loadArtFromTextFile();
