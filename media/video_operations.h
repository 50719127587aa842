#pragma once

// What the animation does with the png sequence of its Video: its period taken from the sequence,
// frames repeated when time is pasted in, the frames written as a numbered output sequence beside
// the scene file, and a mask picture blended over the frames of the selected time.

#include "core/string.h"

class Anim;
class Video;
struct VideoFrame;

// "set period from video": the active animation's Video, shown in the video panel, gets a frameRef
// of one entry per file found from the panel's first number on, and the animation the period of
// those frames at its steps a second. Fewer than two files keep the period, with a message.
void setPeriodFromVideo();

// Repeats frameRef[first] count times in place: [3, 4, 5] with first 1 and count 2 gives
// [3, 4, 4, 4, 5]. Nothing for an empty list, a first past its end or a count below 1.
void repeatVideoFrame(Video& video, int first, int count);
// Takes count entries of frameRef out from first (clipped to the list); nothing for a first outside
// it.
void eraseVideoFrames(Video& video, int first, int count);

// Writes timeline frames 0 .. count - 1 (their files through frameRef) as "output/frame<n>.png"
// beside the scene file, n numbered from firstNumber on with the sequence's digits. A frame that
// cannot be read repeats the previous one. False, with a message, when the scene has no file, the
// folder cannot be made, a frame has no frameRef entry or a file cannot be written.
bool writeVideoOutputFrames(Video& video, int firstNumber, int count);

// Blends the mask picture of the setting alphaMaskFile (a 32-bit BMP of the frame size, rows from
// the bottom, bytes blue, green, red, alpha) over every file of the animation's selected time from
// the Video's currentFrame on, each file once, and writes it back. False, with a message and no file
// changed, for a missing or wrong mask; false after a file that cannot be written.
bool compositeAlphaMask(Anim& anim, Video& video);
