#pragma once

// Stand-in for the recording command of the keyboard: it logs that it is not available and
// changes nothing.

void toggleRecording();
