#pragma once

// The running session: the poll that receives and handles the server's messages once per frame,
// and the senders that the user's actions drive (chat, gestures, touched sensors).

#include "core/array.h"
#include "core/multi_user_joined.h"
#include "core/string.h"
#include "net/session.h"

class AvatarSocket;
class OpenNetFile;
class TouchSensor;


// One frame of the session: handles at most one message from the server, finishing one that
// arrives in pieces over later frames, fires the open scene's TouchSensors that another user
// touched, and sends a keep-alive chat after 300 s of silence.
void pollSession(OpenNetFile& settings, double now);

// Receives into the own avatar's receiver and, once a message is complete, handles it. A closed or
// failed connection closes the session; a message cut short is dropped whole with a log line.
void handleServerMessage(AvatarSocket& own, OpenNetFile& settings, double now);

// The index of the user's avatar in the avatar list, searched newest first; -1, after telling the
// server "**Warning Unknown Identity!!**", when the id is unknown.
int findAvatarIndex(int id);

// Sends a chat text. "g" and a number starts that gesture of the own avatar and sends only the
// animation start; otherwise each named gesture whose name occurs in the text starts and is sent,
// then the chat itself.
void sendChat(const String& text);

// "pos x y z" places the avatar at the three numbers, "ori x y z angle" turns it to the
// rotation; a text with a number missing, or any other text, moves nothing.
void placeAvatarByChat(AvatarSocket& avatar, const String& text);

// Tells the server that the user touched a named sensor (only after a join).
void sendNetEvent(TouchSensor& sensor);

// A user left: a notice in the chat, the avatar leaves the avatar list, the download queue and the
// scene.
void removeLeavingUser(int id);

// Drops the avatars the session created (a new join starts without them).
void forgetSessionAvatars();
