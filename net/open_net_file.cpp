#include "net/open_net_file.h"

#include "net/join.h"

OpenNetFile::OpenNetFile() {
  setFields(&worldList, &worldUrl, &serverUrl, &nickname, &avatarUrl, &landOffset, &male, &voice, &alarmFile,
            &go, &chatPos, &chatSize);
}

void OpenNetFile::reloadWorldList(const bool& value) {
  worldList.value = value;
  listLoaded = false;
}

void OpenNetFile::pressGo(const bool&) {
  pressGoButton(*this);
}
