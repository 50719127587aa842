#pragma once

// The Video and Audio nodes: each names a file (a png sequence, a wave file) that its open button
// asks for through the program's file dialog. The dialog commands are the shell's: it installs them
// here, together with the one of the wave analyser's open button.

#include "core/on_set_field.h"
#include "core/string.h"
#include "nodes/node_class.h"

// A list of clips: animations and videos.
class Movie : public NodeClass<Movie, Node, NodeTypeId::Movie, 1> {
 public:
  Movie() { setFields(&clip); }

  FD<Ptr<Node>, Multiple> clip;
};

// A numbered sequence of png pictures, one a frame of its animation. frameRef maps timeline frames
// to file numbers: frame i shows file frameRef[i] inside the list, else file i.
class Video : public NodeClass<Video, Node, NodeTypeId::Video, 3> {
 public:
  Video() { setFields(&open, &file, &frameRef); }
  void openPressed(const bool& pressed);
  // Splits file into the sequence's prefix (folder and name up to its trailing digits), the number
  // of those digits and the shown name with its extension.
  void update() override;

  OnSet<Video, bool, Single, &Video::openPressed> open{this};
  FD<String, Single> file;
  FD<int, Multiple> frameRef;

  // The frame shown, and the name of the frame file shown or processed last.
  int currentFrame = 0;
  String frameFileName;
  String sequencePrefix;
  String sequenceName;
  int digitCount = 0;
};

class Audio : public NodeClass<Audio, Node, NodeTypeId::Audio, 8> {
 public:
  Audio() { setFields(&open, &file, &mute, &delay, &videoSync, &lPoint, &rPoint, &frameRef); }
  void openPressed(const bool& pressed);

  OnSet<Audio, bool, Single, &Audio::openPressed> open{this};
  FD<String, Single> file;
  FD<bool, Single> mute;
  FD<float, Single> delay;
  FD<bool, Single> videoSync{true};
  FD<Vec2<float>, Multiple> lPoint;
  FD<Vec2<float>, Multiple> rPoint;
  FD<int, Multiple> frameRef;
};

// The dialogs the open buttons run: "Open png file sequence" for a Video, "Open wave file" for an
// Audio or a WaveToPoly. Unset: the press logs that the dialog is not available.
// Runs the dialog (logs that it is not available when unset); the pressed button skips its refresh,
// since opening a dialog changes nothing in the scene.
void runMediaOpenDialog(void (*dialog)(), const char* what);

// The chosen wave file becomes the Audio's; the node panel repaints.
void setAudioFile(Audio& audio, const String& path);
