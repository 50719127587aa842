#include "app/model_files.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/current_file.h"
#include "app/data_folders.h"
#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/program_state.h"
#include "core/version.h"
#include "model/art.h"
#include "model/file_index_checks.h"
#include "model/quiltex.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "sceneio/import_scene.h"
#include "ui/scene_tree_list.h"
#include "ui/window_layout.h"

ShellFileState g_shellFiles;
EDITOR_STATE(g_shellFiles)

namespace {

constexpr int kNumberedNameLimit = 100000;

void showSaveError() {
  const String text =
      String("*ERROR*\nFailed to save file!!!!\n") +
      "This can happen if the file has been opened from a computer on the network and the computer\n" +
      "has been turned off or if there is a file write protected.\n" +
      "Try saving the file with a new name in a folder that exists\n" +
      "or try deleting all files in your Recover folder which is located in:\n" + g_dataFolders.data;
  showMessage(text.text(), messageOk | messageIconInformation);
}

// A scene that cannot be written as text: the file is left as it was, and the message says why.
void showUnwritableSceneError(const String& reason) {
  const String text = String("*ERROR*\nFailed to save file!!!!\nThe scene could not be written: ") + reason +
                      "\nThe file on disk is unchanged.";
  showMessage(text.text(), messageOk | messageIconExclamation);
}

// The number precision of every later text output: roundCoordsSave's whole
// decimals, kept to one digit.
void takeSavePrecision() {
  if (!settingsNode) return;
  g_numberPrecision = std::clamp(int(settingsNode->roundCoordsSave.value), 0, 9);
}

// While it lives, every model whose control points are posed by its parts shows the writer its
// patches' rest points (weighted and design points): the pose is its parts' transforms, which are
// written too, so a file opened again is posed once, not twice.
class RestPointsForWrite {
 public:
  RestPointsForWrite() {
    M_<Ptr<Node>> nodes;
    collectNodesUnder(currentScene.get(), nodes);
    for (const Ptr<Node>& node : nodes) {
      auto* model = dynamic_cast<Quiltex*>(node.get());
      if (!model || !model->animCPActive) continue;
      for (NurbsPatch* patch : model->patches)
        if (patch->restPoints.count == patch->point.value.count) showRestPoints(*patch);
    }
  }
  ~RestPointsForWrite() {
    for (size_t i = 0; i < patches_.size(); ++i) {
      swapSavedPoints(*patches_[i]);
      patches_[i]->designPoint.value = std::move(posedDesigns_[i]);
    }
  }
  RestPointsForWrite(const RestPointsForWrite&) = delete;
  RestPointsForWrite& operator=(const RestPointsForWrite&) = delete;

 private:
  void showRestPoints(NurbsPatch& patch) {
    patches_.push_back(Ptr<NurbsPatch>(&patch));
    posedDesigns_.push_back(patch.designPoint.value);
    swapSavedPoints(patch);
    patch.unweightPoints();
  }

  std::vector<Ptr<NurbsPatch>> patches_;
  std::vector<M_<Vec3<float>>> posedDesigns_;
};

// The whole text of the open scene in the buffer the saves share, so frequent
// snapshots do not allocate a large text each time. False when the scene
// cannot be written (a node that holds itself, a model whose mesh names
// entries its effect does not have); reason then says why.
bool buildModelText(String& text, String& reason) {
  text = "#VRML V2.0 utf8\n";
  try {
    RestPointsForWrite restPoints;
    currentScene->writeVrml(text, 0);
    return true;
  } catch (const ModelError& error) {
    reason = error.message;
  } catch (Node* node) {
    reason = nodeLabel(*node) + " lies deeper than nodes may nest (does a node hold itself?)";
  } catch (...) {
    reason = "a node holds values the scene text cannot hold";
  }
  appendDebugLog(String("the scene could not be written as scene text: ") + reason);
  return false;
}

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

// The position just after the last folder separator.
int nameStart(const String& path) {
  for (int i = path.length(); i > 0; --i)
    if (isSeparator(path.text()[i - 1])) return i;
  return 0;
}

}  // namespace

bool saveModelFile(const String& path) {
  if (!currentScene) return false;
  saveCollapsedRows(currentScene.get());
  saveWindowLayout(currentScene.get());
  takeSavePrecision();
  currentScene->version.value = kProgramVersion;
  String& text = g_shellFiles.savedModelText;
  String reason;
  if (!buildModelText(text, reason)) {
    showUnwritableSceneError(reason);
    return false;
  }
  if (text.writeToFile(path)) return true;
  showSaveError();
  return false;
}

void splitPath(const String& path, String& drive, String& folder, String& name, String& extension) {
  const int start = nameStart(path);
  int dot = path.length();
  for (int i = path.length() - 1; i >= start; --i) {
    if (path.text()[i] != '.') continue;
    dot = i;
    break;
  }
  drive = "";
  folder = path.substring(0, unsigned(start));
  name = path.substring(start, unsigned(dot - start));
  extension = path.substring(dot);
}

String fileNameOf(const String& path) {
  return path.substring(nameStart(path));
}

bool freeNumberedModelName(String& path) {
  String drive, folder, name, extension;
  splitPath(path, drive, folder, name, extension);
  const String stem = folder + name;
  for (int n = 2; n < kNumberedNameLimit; ++n) {
    const String candidate = stem + String(n) + ".qltx";
    if (fileExists(candidate.text())) continue;
    path = candidate;
    return true;
  }
  return false;
}
