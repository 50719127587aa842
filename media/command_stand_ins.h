#pragma once

// Stand-ins for the recording, MIDI and text-file commands of the keyboard:
// each logs that it is not available and changes nothing.

void toggleRecording();
void openMidiInputForFormant();
void jitterArtZ();
void loadArtFromTextFile();
