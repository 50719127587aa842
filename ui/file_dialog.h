#pragma once

// The program's own file dialog: a control panel that shows a File node (ui/file_node.h). Its field
// buttons are the sort switch, the name and the open/save button; under them one folder is listed at
// a time as rows of File nodes: the path's components ("/" first, then each folder, one deeper each),
// then the folder's entries, folders first, filtered by kind and sorted by name or date. Folder
// buttons on the left list the program's folder, the documents folder, the desktop and the root;
// "up one level" sits in the title bar. At most one dialog is open at a time.

#include "core/array.h"
#include "core/global_lists.h"
#include "core/ptr.h"
#include "core/string.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/file_kinds.h"
#include "ui/file_node.h"

// What a chosen name does (opens, imports or saves it); takes the name as typed or picked.
using FileChosenAction = void (*)(const String& name);

class FileCP : public ControlPanel {
 public:
  FileCP();

  void resize(int newWidth, int newHeight) override;
  void paint() override;
  bool leftDown(int x, int y) override;
  bool rightDown(int x, int y) override;
  void mouseMoveLocal(int x, int y) override;
  void mouseWheel(int steps) override;
  void onActivate() override;
  void onClose() override;
  // A button press first takes the typed name into the File node, so the button acts on it.
  void beforeButtonAct() override;
  bool takeCellChar(int code) override;

  // Makes the field and folder buttons, sizes the window (560 x 500), centres it over the 3D view
  // and paints.
  void showFileNode();
  // The row list after a listing, rebuilt from the File node's first child.
  void rebuildRows();
  // Adds delta rows to the first visible row, clamps both rows into the list, places the scroll
  // bar and repaints.
  void scrollBy(int delta);
  // Clamps the selected row, scrolls it into view and puts its name into the text cell, selected.
  void selectRow();
  // Puts the text cell on the name with the whole name selected.
  void startNameEdit();
  // The first row from the top whose name starts with the typed count characters selects itself
  // and completes the text; the completion stays selected so the next key replaces it.
  void selectByPrefix(int count);
  // The y of the slider for the first visible row.
  int sliderY() const;
  void placePageButtons();
  bool isPathRow(int row) const { return row <= folderRow; }

  M_<SceneTreeListItem> rows;
  M_<Ptr<Button>> folderButtons;
  Ptr<Button> topButton, bottomButton, pageUpButton, pageDownButton;
  Ptr<Button> slider;
  Ptr<Button> closeButton;
  bool needsReselect = true;
  int visibleRowCount = 0;
  int firstVisibleRow = 0;
  int selectedRow = 0;
  int folderRow = 0;
  String pattern = "*.*";
  Ptr<File> fileNode;
  // The listed folder, without a final "/" (the root is "").
  String folderPath;
  // The start path; after a choice, the chosen file's whole path.
  String chosenPath;
  String caption;
  String buttonWord;
};

// The file dialog's state between events (editor state).
struct FileDialogState {
  // The dialog opened last; the chosen-file actions work on it.
  Ptr<FileCP> dialog;
  FileChosenAction chosenCallback = nullptr;
  FileKindFilter kindFilter = modelFileKind;
  // Set after a paste into the list: the next listing selects its last row.
  bool selectLastFileRow = false;
  // The clock of the key that armed or last continued the type-ahead.
  double typeAheadTime = 0;
  // Where the folder buttons lead (empty: the button lists the documents folder).
  String programFolder;
};
extern FileDialogState g_fileDialogState;

// The members' design names.
inline auto& g_fileDialog = g_fileDialogState.dialog;
inline auto& g_fileChosenCallback = g_fileDialogState.chosenCallback;
inline auto& g_fileKindFilter = g_fileDialogState.kindFilter;
inline auto& g_selectLastFileRow = g_fileDialogState.selectLastFileRow;
inline auto& g_typeAheadTime = g_fileDialogState.typeAheadTime;

// Opens a dialog with its caption and button word, the action of a chosen name, the kind filter and
// sort, and lists the start path's folder with its name in the name field (an empty start path
// lists defaultFolder with an empty name). The live callbacks are emptied and the focus window
// deactivated first.
// The path a name typed into the dialog stands for: a path from the root as it is, "~/..." under
// the home folder, any other name (a plain name or "sub/name") in the given folder.
String typedPath(const String& name, const String& folder);

void openFileDialog(const char* caption, const char* buttonWord, FileChosenAction onChosen,
                    FileKindFilter kindFilter, bool sortByDate, const char* pattern, const String& startPath,
                    const String& defaultFolder);

// The topmost open file dialog, or none.
FileCP* findOpenFileDialog();

// Reads the folder of path (up to its last "/") into the dialog's tree and repaints; with
// useNameAsPattern the name field is the search pattern. Nothing while joined to a multi-user world.
// An unreadable folder lists its path rows only.
void listFolder(FileCP& dialog, bool useNameAsPattern, const String& path);

// Lists the folder that a path or folder row stands for.
void openFolderOfRow(FileCP& dialog, int row);

// The dialog's row keys; each acts only while a file dialog with rows is the focus window.
void fileRowUp();
void fileRowDown();
void filePageUp();
void filePageDown();

// The folder buttons and the context menu's commands, on g_fileDialog.
void goUpOneFolder();
void openProgramFolder();
void openMyDocumentsFolder();
void openDesktopFolder();
void openRootFolder();
void refreshFileList();
void openFolderInFileManager();

// "yyyy/mm/dd hh:mm" of a file time in the local time zone.
String fileDateText(std::uint64_t fileTime);

inline auto& g_programFolder = g_fileDialogState.programFolder;  // its design name
