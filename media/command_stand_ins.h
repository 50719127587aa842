#pragma once

// Stand-ins for the recording and text-file commands of the keyboard:
// each logs that it is not available and changes nothing.

void toggleRecording();
void jitterArtZ();
void loadArtFromTextFile();

class WaveToPoly;
// Moves the analyser's current cycle mark to the neighbouring extremum of the samples (the mark
// editing is not built yet: the mark stays and the log says so).
void snapCurrentMark(WaveToPoly& wave);
