#pragma once

// Handing results to other programs: the chat log to the text editor, web pages and folders to the
// browser, movies to the encoder, sounds to the media player, scenes to POV-Ray. Each builds an
// argument vector (never a shell line, so no name or setting can change what runs), starts the
// program without waiting for it, and logs a start that failed.

#include <string>
#include <vector>

#include "core/string.h"

// The chat log ("chat.txt" in the data folder) in the desktop's text editor.
bool openChatLog();
// A web address or folder in the browser command (the setting htmlBrowser; empty: the desktop's
// handler). The target is one argument, blanks and all.
bool openInBrowser(const String& target, const String& browser);
// The encoder beside the program ("ffmpeg/ffmpeg"), else the one on the PATH.
std::string ffmpegPath();
bool runFfmpeg(const std::vector<std::string>& arguments);
bool openInMediaPlayer(const String& path);
// A folder in the desktop's file manager.
bool openInFileManager(const String& folder);
bool openInPovRay(const String& path);
