#pragma once

// OpenNetFile: the settings of the multi-user client (nickname, avatar, world and server
// addresses, the alarm sound, the chat window's place) and its go button, which joins the world.

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"

class OpenNetFile : public NodeClass<OpenNetFile, Node, NodeTypeId::OpenNetFile, 12, refusesElementIndex> {
 public:
  OpenNetFile();

  // Any value makes the world list load again the next time the panel showing the node is drawn.
  void reloadWorldList(const bool& value);
  // Any value ends a running session and joins the world, after the save question when the open
  // scene (not a joined world) has unsaved changes.
  void pressGo(const bool& value);

  OnSet<OpenNetFile, bool, Single, &OpenNetFile::reloadWorldList> worldList{this};
  FD<String, Single> worldUrl;
  FD<String, Single> serverUrl;
  FD<String, Single> nickname;
  FD<String, Single> avatarUrl;
  FD<float, Single> landOffset;
  FD<bool, Single> male;
  FD<String, Single> voice;
  FD<String, Single> alarmFile;
  OnSet<OpenNetFile, bool, Single, &OpenNetFile::pressGo> go{this};
  FD<Vec2<float>, Single> chatPos{Vec2<float>{175, 83}};
  FD<Vec2<float>, Single> chatSize{Vec2<float>{400, 132}};
};

// The "openNetFile" command: the scene tree comes to the front and the node control panel shows the
// settings, reading the list of open worlds again; while no world is walked the panel is widened
// to 600 pixels.
void showNetSettingsPanel(OpenNetFile& settings);
