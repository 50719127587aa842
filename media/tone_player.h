#pragma once

// The tone player: while an animation with a video plays, a tone shaped by the mouse streams into
// a looping two-block sound buffer. The height of the mouse in the window sets the volume (full at
// the top, silent 720 pixels down), its x the band of partials that sound. Each block that plays
// out also moves the video panel on by one frame (40 ms, 25 frames a second).

#include <cstdint>

class Node;

struct ToneState {
  // The running sample counter and the volume the last block ended at.
  long long sampleCounter = 0;
  float previousVolume = 0;
};

// count samples of the tone for the mouse at (mouseX, mouseY), the volume ramping from the previous
// block's to this one's; sums beyond the 16-bit range saturate.
void synthesiseTone(std::int16_t* samples, int count, int mouseX, int mouseY, ToneState& state);

// Opens the sound output in the program's channel count and starts the tone; false (logged) when
// there is no output. The recorder's frame names take the scene's folder and "frame".
bool startTonePlayer();
// Closes the output; the playing flag is cleared whether or not it was open.
void stopTonePlayer();
bool tonePlayerPlaying();
// Writes the next block of the tone.
void fillToneBlock();
// While the tone plays and a block has played out: the next block is written, the video panel's
// frame moves on by one and the panel repaints. The main loop runs it every pass.
void serviceTonePlayer();

// At shut-down: a running recording is stopped (its frames written), the tone stops and the video
// panel lets its Video go.
void releaseVideoPlayback();

// The animation's play and pause with a Video in its video field: starting mixes the soundtrack
// into the video frames' ".pcm" files, sets the panel's playback frame from the play position and
// starts the tone; stopping stops the tone and the panel shows the Video's current frame again.
void followVideoPlayback(Node* anim, bool playing);
