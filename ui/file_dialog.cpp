/*
 * Lists the folders of a path with the entries of the last one, and hands the name the user
 * settles on to a callback. listFolder hangs a chain of path nodes and then the entries below the
 * dialog's File node; rebuildRows flattens that tree into the rows that painting, keys and mouse
 * share. The chosen name lives both in the text cell and in the File node's filename field, and
 * the cell's text is applied to the field before a button acts. Enter and the push button go
 * through the File node's open field, whose handler lists a folder or a wildcard, or else passes
 * the name on. openFileDialog must set the callback, the kind filter and g_fileDialog before the
 * first listing, because the handlers and folder commands read them.
 */
#include "ui/file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/multi_user_joined.h"
#include "core/node_type_declaration.h"
#include "core/program_state.h"
#include "nodes/settings.h"
#include "platform/folders.h"
#include "platform/sound.h"
#include "ui/field_button.h"
#include "ui/icon_sheet.h"
#include "ui/input_state.h"
#include "ui/menu.h"
#include "ui/skin.h"
#include "ui/text_cell_commands.h"
#include "ui/window_stack.h"

FileDialogState g_fileDialogState;
EDITOR_STATE(g_fileDialogState)

namespace {

constexpr int kDialogWidth = 560, kDialogHeight = 500;
constexpr int kTitleHeight = 25, kRowHeight = 16;
// Row k of the visible ones covers the 16 pixels from kListTop + 16 * k down; painting and mouse
// hits both count on this.
constexpr int kListTop = 25;
// In units of g_clock: a typed character completes a name only if it follows within this time of
// the character that began the text or of the last completing one.
constexpr double kTypeAheadPause = 2.0;
constexpr uint32_t kRowTextColor = 0x005000;
constexpr uint32_t kBarStart = 0xF8D5D1, kBarEnd = 0xF6ECC0;
// One colour per pixel column. The left edges have 8 columns and the right ones 9, which matches
// the w - 9 offsets of the painting code.
constexpr uint32_t kLeftEdge[8] = {0xE3E3E3, 0xE6E6E6, 0xE8E8E8, 0xECECEC,
                                   0xF1F1F1, 0xF4F4F4, 0xF6F6F6, 0xF8F8F8};
constexpr uint32_t kRightEdge[9] = {0xF6F6F6, 0xF4F4F4, 0xF0F0F0, 0xEDEDED, 0xE8E8E8,
                                    0xE2E2E2, 0xDDDDDD, 0xDADADA, 0xD6D6D6};
constexpr uint32_t kBarLeftEdge[8] = {0xE3C2BF, 0xE6C4C1, 0xE8C6C3, 0xECCAC7,
                                      0xF1CECB, 0xF4D1CE, 0xF6D3D0, 0xF8D5D1};
constexpr uint32_t kBarRightEdge[9] = {0xF6ECC0, 0xF4EABE, 0xF0E7BB, 0xEDE4B8, 0xE8DFB4,
                                       0xE2DAAF, 0xDDD4AB, 0xDAD1A8, 0xD6CEA6};

struct IconCell {
  int x, y;
};
// The picture of a row by its kind code.
constexpr IconCell kKindIcons[7] = {{240, 96},  {368, 160}, {368, 112}, {368, 144},
                                    {400, 112}, {368, 128}, {400, 112}};

// Folds a to z only; other bytes come back unchanged, so accented letters match only when they are
// the same byte for byte.
char foldUpper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The typed prefix (count characters) matches the name's start; the text then keeps its prefix and
// takes the rest of the name.
bool completeFileName(String& text, const String& name, int count) {
  // The loop reads count characters of both strings, so both must be that long. A count of 0
  // matches each name.
  if (name.length() < count || text.length() < count) return false;
  for (int i = 0; i < count; ++i)
    if (foldUpper(text.text()[i]) != foldUpper(name.text()[i])) return false;
  // The typed letters keep their case: "re" completed from "Readme.txt" gives "readme.txt".
  text = text.substring(0, unsigned(count)) + name.substring(count);
  return true;
}

// The cast is unchecked. It holds because the listing code puts only nodes from newFileNode into
// the folder lists.
File& asFile(Node* node) {
  return static_cast<File&>(*node);
}

Ptr<File> newFileNode(const String& name) {
  Ptr<File> node = new File;
  node->name = name;
  return node;
}

// The File node's fields the dialog shows.
constexpr int kSortField = 0, kNameField = 1, kOpenField = 2;

// A field editor as every control panel draws it: the label unless the field hides it, the
// editor, then its value text cut to the value box (the edited one shows the text cell instead).
void paintFieldEditor(FileCP& dialog, FieldButton& b) {
  const int flags = b.properties ? b.properties->flags : 0;
  if (!(flags & (NO_LABEL | PUSH | PUSH_LEFT))) b.drawLabel();
  b.draw();
  if (b.editing && dialog.textCell.active) return dialog.textCell.drawText();
  // Characters are 8 pixels wide, so the box takes boxWidth / 8 of them: the name box, 436 pixels
  // wide at the dialog's usual size, shows 54.
  const String text = b.valueText();
  canvasDrawTextRange(dialog.canvas(), text, 0, std::min(text.length(), b.boxWidth / 8), b.boxX, b.boxY + 16,
                      0);
}

// ---- the scroll bar

class ScrollButton : public Button {
 public:
  // A rowsPerAct of 0 marks a page strip, whose step is taken from visibleRowCount at each act.
  // The strips also get no icon size, so draw leaves them alone, and placePageButtons gives them
  // their size later.
  ScrollButton(FileCP* dialog, const char* tip, int w, int h, int iconCellX, int iconCellY, int rowsPerAct)
      : dialog(dialog), rowsPerAct(rowsPerAct) {
    owner = dialog;
    toolTip = tip;
    width = iconWidth = w;
    height = iconHeight = h;
    iconX = iconCellX;
    iconY = iconCellY;
  }
  ButtonPoint partCenter(int) const override { return {width / 2, height / 2}; }
  void draw() override {
    if (iconWidth == 0) return;
    const int shift = drawLook(x, y, width, height);
    canvasBlendIcon(ownerCanvas(), x + shift, y + shift, iconX, iconY, iconWidth, iconHeight);
  }
  void act() override {
    if (!countAct()) return;
    dialog->scrollBy(rowsPerAct != 0 ? rowsPerAct : pageStep());
  }
  // The page strips move a page: up (negative) or down.
  int pageStep() const {
    return this == dialog->pageUpButton.get() ? -dialog->visibleRowCount : dialog->visibleRowCount;
  }

  FileCP* dialog;
  int rowsPerAct;
};

// The thumb of the scroll bar. A press starts a drag, and each move turns the thumb's place on the
// track back into the first visible row, the reverse of sliderY.
class ScrollSlider : public Button, public Drag {
 public:
  explicit ScrollSlider(FileCP* dialog) : dialog(dialog) {
    owner = dialog;
    toolTip = "drag to scroll (mouse wheel)";
    width = iconWidth = 16;
    height = iconHeight = 15;
    iconX = 300;
    iconY = 176;
  }
  ButtonPoint partCenter(int) const override { return {width / 2, height / 2}; }
  void draw() override { canvasBlendIcon(ownerCanvas(), x, y, iconX, iconY, iconWidth, iconHeight); }
  void act() override {
    // leftDown starts auto repeat before it calls act. If the repeat stayed, act could run again
    // during the drag and start it anew.
    removeButtonsFromLiveCallBacks();
    removeDownButtonsFromLiveCallBacks();
    startDrag();
  }
  void moveTo(int, int mouseY) override {
    const int trackTop = dialog->topButton->y + dialog->topButton->height;
    int dy = mouseY - anchorY;
    // g is the thumb's distance from the top of the track and b the largest it may have. At height
    // 500 the track starts at 40, so b is 457 - (15 + 40) = 402.
    const int g = y - trackTop;
    const int b = dialog->bottomButton->y - (height + trackTop);
    if (dy < 0 && g + dy < 0) dy = -g;
    if (dy > 0 && g + dy >= b) dy = b - g;
    y += dy;
    // The anchor moves only by the distance the thumb really went. When the pointer runs past an
    // end of the track, the thumb waits there until the pointer is back where it held it.
    anchorY += dy;
    const int count = dialog->rows.count;
    // With 134 rows and the thumb 201 pixels down a track of 402, this gives row 67. At the very
    // end it gives count itself, which the clamp below lowers to the last row.
    if (b > 0) dialog->firstVisibleRow = int(double(g + dy) / b * count);
    dialog->placePageButtons();
    // scrollBy would not do here: it sets the thumb to the place sliderY computes for a whole row,
    // which would pull it away from the pointer.
    dialog->firstVisibleRow = std::max(0, std::min(dialog->firstVisibleRow, count - 1));
    dialog->selectedRow = std::min(dialog->selectedRow, count - 1);
    dialog->paint();
  }

  FileCP* dialog;
};

// The button is 46 pixels wide but its picture only 24, which leaves room for the "/" drawn beside
// it; a press on the sign counts too.
class RootButton : public SingleButton {
 public:
  RootButton(FileCP* dialog, int top)
      : SingleButton("open the root folder", "openRootFolder", openRootFolder, dialog, 46, 24, 24, 24, 216,
                     48) {
    x = 10;
    y = top;
  }
  void draw() override {
    SingleButton::draw();
    canvasDrawText(ownerCanvas(), String("/"), x + 30, y + 16, 0);
  }
};

// Answers a new button that nothing owns yet; showFileNode hands it to folderButtons, which keeps
// it.
SingleButton* folderButton(FileCP* dialog, const char* tip, const char* name, Command command, int bx, int by,
                           int pictureSize, int iconCellX, int iconCellY) {
  auto* button =
      new SingleButton(tip, name, command, dialog, 24, 24, pictureSize, pictureSize, iconCellX, iconCellY);
  button->x = bx;
  button->y = by;
  return button;
}

// True when the index names no row with a node. The mouse handlers compute the index from the
// pointer's height, which can lie below the last row.
bool hasUnsafeRowIndex(const FileCP& dialog, int row) {
  return row < 0 || row >= dialog.rows.count || !dialog.rows.data[row].node;
}

// Appends the node's row and, below it, the rows of its folder list.
void appendFileRows(FileCP& dialog, int parentRow, int depth, Node* node) {
  SceneTreeListItem row;
  row.node = node;
  row.parentRow = parentRow;
  row.depth = depth;
  dialog.rows.append(row);
  // Taken before the recursion appends more rows, since the children store it as their parentRow.
  // For the folder "/a/b" the rows "/", "a" and "b" get the indexes 0, 1 and 2, and the entries
  // get depth 3 and parent 2.
  const int index = dialog.rows.count - 1;
  for (const Ptr<Node>& child : asFile(node).folder.value)
    appendFileRows(dialog, index, depth + 1, child.get());
}

// The row of the listed folder's name in the text cell and the name field.
void takeRowName(FileCP& dialog, int row) {
  // The row must exist; the caller checks that the list is not empty.
  const String name = dialog.rows.data[row].node->name;
  dialog.textCell.text = name;
  dialog.fileNode->filename.set(name);
}

// Step 8 of a listing: the row named in the name field (or the last row) is selected and scrolled
// into the middle of the list.
void reselectAfterListing(FileCP& dialog) {
  dialog.firstVisibleRow = 0;
  const int count = dialog.rows.count;
  bool matched = false;
  if (g_selectLastFileRow) {
    dialog.selectedRow = count - 1;
    matched = true;
  } else {
    // Searched from the end, so that an entry wins over a path row of the same name: the path rows
    // come first.
    for (int i = count - 1; i >= 0; --i)
      if (dialog.rows.data[i].node->name.equals(dialog.fileNode->filename.value)) {
        dialog.selectedRow = i;
        matched = true;
        break;
      }
  }
  dialog.selectedRow = std::max(0, std::min(dialog.selectedRow, count - 1));
  // Without a match the name field keeps its text, and the selection stays on the listed folder's
  // row, where listFolder put it.
  if (matched && count > 0) takeRowName(dialog, dialog.selectedRow);
  const int visible = dialog.visibleRowCount;
  if (count > 0 && dialog.selectedRow >= visible) {
    // With 100 rows and 27 visible, row 50 gives start 50 - 13 = 37. Row 95 lies too near the end
    // for that, so start becomes 100 - 27 = 73 and the last page is filled.
    int start = dialog.selectedRow - visible / 2;
    if (g_selectLastFileRow)
      start = dialog.selectedRow - visible + 1;
    else if (count + visible / 2 - dialog.selectedRow < visible)
      start = count - visible;
    // scrollBy takes a difference, so counted from 0 start is the row itself.
    dialog.firstVisibleRow = 0;
    dialog.scrollBy(start);
  }
  // Both requests hold for one listing. g_selectLastFileRow has an effect only in a listing that
  // also has needsReselect set.
  dialog.needsReselect = false;
  g_selectLastFileRow = false;
}

// The folder of a path: up to, not including, its last "/" (a path without one stays).
String folderOf(const String& path) {
  // "/a/b/c.txt" and "/a/b/" both give "/a/b", while "/a/b" gives "/a": a caller that means the
  // folder itself must close the path with "/". For "/" the result is empty, which is how
  // folderPath stores the root.
  for (int i = path.length() - 1; i >= 0; --i)
    if (path.text()[i] == '/') return path.substring(0, unsigned(i));
  return path;
}

// Builds one File node per component of the folder path ("/" first), each the only child of the
// one before; answers the deepest and the number of components.
File* buildPathNodes(FileCP& dialog, int& components) {
  // The dialog's own File node is the start and gets no row. Its folder list must be empty by now,
  // because rebuildRows follows only its first child.
  File* deepest = dialog.fileNode.get();
  components = 0;
  auto addComponent = [&](const String& name) {
    Ptr<File> node = newFileNode(name);
    deepest->folder.value.append(node);
    // A plain pointer is enough, as the parent's folder list keeps the node alive.
    deepest = node.get();
    ++components;
  };
  const String& path = dialog.folderPath;
  int start = 0;
  // An empty path is the root, so it gets the "/" node as well. "/a/b" gives the nodes "/", "a"
  // and "b", so components is 3.
  if (path.length() == 0 || path.text()[0] == '/') {
    addComponent("/");
    start = 1;
  }
  while (start < path.length()) {
    int end = start;
    while (end < path.length() && path.text()[end] != '/') ++end;
    if (end == start) break;
    addComponent(path.substring(start, unsigned(end - start)));
    start = end + 1;
  }
  return deepest;
}

void listEntries(FileCP& dialog, File& into, const String& pattern) {
  // The added "/" turns the empty path of the root into "/".
  const std::string folder = std::string(dialog.folderPath.text()) + "/";
  for (const FolderEntry& entry : ::listFolder(folder, pattern.text())) {
    // Folders skip the filter and keep this kind. A file needs a filter that accepts it, so
    // without a filter only folders are listed.
    std::uint8_t kind = notListed;
    if (!entry.isFolder) {
      kind = g_fileKindFilter ? g_fileKindFilter(entry.name.c_str()) : std::uint8_t(notListed);
      if (kind == notListed) continue;
    }
    Ptr<File> node = newFileNode(entry.name.c_str());
    node->isFile = !entry.isFolder;
    node->fileKind = kind;
    node->lastWriteTime = entry.lastWriteTime;
    into.folder.value.append(node);
  }
  if (dialog.fileNode->sortByDate.value)
    sortFilesByDate(into.folder.value);
  else
    sortFilesByName(into.folder.value);
}

void listFolderPath(const String& path) {
  if (!g_fileDialog) return;
  // listFolder keeps firstVisibleRow when it does not reselect, so the list goes back to its top
  // before the new rows come in.
  g_fileDialog->scrollBy(-g_fileDialog->firstVisibleRow);
  g_fileDialog->chosenPath = path;
  listFolder(*g_fileDialog, false, path);
}

// The focus window as a file dialog that lists rows, or none.
FileCP* focusFileDialogWithRows() {
  // The row keys go by the top window and not by g_fileDialog, so they do nothing while another
  // window is in front.
  auto* dialog = dynamic_cast<FileCP*>(topWindow());
  return dialog && dialog->rows.count > 0 ? dialog : nullptr;
}

void paintFrame(FileCP& dialog, Canvas c) {
  const int w = dialog.width, h = dialog.height;
  paintSkinGradient(&dialog, 10, 0, 470, 0, 471, 0, w - 19, 25);
  canvasBlendIcon(c, 0, 0, 461, 0, 10, 25);
  canvasBlendIcon(c, w - 9, 0, 471, 0, 9, 25);
  canvasFillRect(c, 8, 25, w - 9, h - 10, 0xFFFFFF);
  canvasDrawColumnStrip(c, 0, kLeftEdge, 8, 25, h - 10);
  canvasDrawColumnStrip(c, w - 9, kRightEdge, 9, 25, h - 10);
  paintSkinGradient(&dialog, 8, h - 10, 451, 10, 452, 10, w - 17, 10);
  canvasBlendIcon(c, 0, h - 10, 444, 10, 8, 10);
  canvasBlendIcon(c, w - 9, h - 10, 452, 10, 9, 10);
  // The coloured bar behind the name box overlaps the white area, the side edges and the top of
  // the lower border, so it is painted after them.
  canvasGradientBands(c, 8, h - 27, w - 9, h - 8, kBarStart, kBarEnd);
  canvasDrawColumnStrip(c, 0, kBarLeftEdge, 8, h - 27, h - 8);
  canvasDrawColumnStrip(c, w - 9, kBarRightEdge, 9, h - 27, h - 8);
}

void paintRows(FileCP& dialog, Canvas c) {
  const int first = dialog.firstVisibleRow;
  const int shown = std::min(dialog.visibleRowCount, dialog.rows.count - first);
  // The band goes down before the texts, which it would cover otherwise. It starts at x 78, clear
  // of the folder buttons at the left.
  if (dialog.selectedRow >= first && dialog.selectedRow < first + shown) {
    const int top = kListTop + kRowHeight * (dialog.selectedRow - first);
    canvasGradientBands(c, 78, top, dialog.width - 9, top + kRowHeight, kBarStart, kBarEnd);
    canvasDrawColumnStrip(c, dialog.width - 9, kBarRightEdge, 9, top, top + kRowHeight);
  }
  for (int k = 0; k < shown; ++k) {
    const int row = first + k;
    const SceneTreeListItem& item = dialog.rows.data[row];
    const File& node = asFile(item.node.get());
    // The baseline lies 12 pixels below the row's top, 25 + 12 = 37 for the first row; the icons
    // start 12 above it, at that top.
    const int baseline = 37 + kRowHeight * k;
    // A kind code past the table takes the first picture, which keeps the lookup within its 7
    // entries.
    const IconCell icon = kKindIcons[node.fileKind < 7 ? node.fileKind : 0];
    if (dialog.isPathRow(row)) {
      canvasBlendIcon(c, 81 + 16 * item.depth, baseline - 12, icon.x, icon.y, 16, 16);
      canvasDrawText(c, node.name, 100 + 16 * item.depth, baseline, kRowTextColor);
      continue;
    }
    // Entries show their time before the icon, so the columns follow from its length: 16
    // characters put the icon at 88 + 128 = 216 and the name at 236.
    const String date = fileDateText(node.lastWriteTime);
    canvasDrawText(c, date, 80, baseline, kRowTextColor);
    canvasBlendIcon(c, 88 + 8 * date.length(), baseline - 12, icon.x, icon.y, 16, 16);
    canvasDrawText(c, node.name, 108 + 8 * date.length(), baseline, kRowTextColor);
  }
}

// The whole track under the page strips: a 6-pixel ramp from the top strip down to the bottom
// button.
void paintTrack(FileCP& dialog, Canvas c) {
  const Button& up = *dialog.pageUpButton;
  canvasGradientRows(c, up.x, up.y, 6, std::max(0, dialog.bottomButton->y - up.y), 407, 12, 407, 13);
}

}  // namespace

// ---- the File node's handlers

void File::sortChanged() {
  g_skipFieldRefresh = true;
  if (settingsNode) settingsNode->sortByDate.set(sortByDate.value);
  if (!g_fileDialog || g_fileDialog->fileNode.get() != this) return;
  // Sorting moves the rows, so the row named in the name field has to be found again; otherwise
  // the selection would fall back to the listed folder. The empty path passed below makes
  // listFolder stay in the same folder.
  g_fileDialog->needsReselect = true;
  listFolder(*g_fileDialog, false, String());
}

void File::openPressed(const bool&) {
  // A push is no lasting state: the value goes back to false directly, so that the next press or
  // Enter turns it true again.
  open.value = false;
  g_skipFieldRefresh = true;
  if (!g_fileDialog || g_fileDialog->fileNode.get() != this) return;
  FileCP& dialog = *g_fileDialog;
  const String name = filename.value;
  // A typed folder is listed; a typed file, in this folder or another, goes to the action.
  String path = typedPath(name, dialog.folderPath);
  // A closing "/" makes the name count as a folder even when isFolder does not confirm it.
  const bool endsInSlash = path.length() > 0 && path.text()[path.length() - 1] == '/';
  if (name.length() > 0 && (isFolder(path.text()) || endsInSlash)) {
    // folderOf cuts at the last "/": without this one, the name "sub" typed in "/a" would list
    // "/a" again instead of "/a/sub".
    if (!endsInSlash) path += "/";
    dialog.scrollBy(-dialog.firstVisibleRow);
    listFolder(dialog, false, path);
    return;
  }
  // A name such as "*.txt" serves as the pattern for the current folder; the true below makes
  // listFolder read it from the name field.
  if (name.findFrom("*", 0) >= 0) {
    dialog.scrollBy(-dialog.firstVisibleRow);
    listFolder(dialog, true, dialog.folderPath + "/");
    return;
  }
  // No name names no file: the dialog stays, its name cell ready for one.
  if (name.length() == 0) {
    playSystemSound("SystemDefault");
    dialog.startNameEdit();
    return;
  }
  // Ends the auto repeat that leftDown began, so that a held button does not open the file again.
  removeDownButtonsFromLiveCallBacks();
  // The action may close the dialog and replace the scene: it runs after the press.
  if (FileChosenAction chosen = g_fileChosenCallback) runAfterPress([chosen, name] { chosen(name); });
}

// In the folder "/a" the name "b" gives "/a/b", while "/c/d" stays as it is and "~/d" has its "~"
// replaced by HOME. Without HOME, or for "~" alone, the name is taken as an ordinary one. An empty
// name gives the folder with "/" behind it, so openPressed tests the name's length before it uses
// the path.
String typedPath(const String& name, const String& folder) {
  if (name.length() > 0 && name.text()[0] == '/') return name;
  const char* home = std::getenv("HOME");
  if (home && name.length() > 1 && name.text()[0] == '~' && name.text()[1] == '/')
    return String(home) + name.substring(1);
  return folder + "/" + name;
}

// ---- the dialog

FileCP::FileCP() {
  fileNode = new File;
  topButton = new ScrollButton(this, "scroll up a line", 16, 15, 268, 176, -1);
  bottomButton = new ScrollButton(this, "scroll down a line", 16, 15, 284, 176, 1);
  pageUpButton = new ScrollButton(this, "scroll up a page (page up)", 0, 0, 0, 0, 0);
  pageDownButton = new ScrollButton(this, "scroll down a page (page down)", 0, 0, 0, 0, 0);
  slider = new ScrollSlider(this);
  closeButton = new ExitButton(this);
}

void FileCP::showFileNode() {
  shownNode = fileNode.get();
  fieldButtons.resize(0);
  M_<Properties>& fields = fileNode->properties();
  // The push button carries the dialog's word ("open" or "save") as its label.
  fields.data[kOpenField].name = buttonWord;
  // The order must be that of the field constants, because the rest of the dialog finds its
  // editors in fieldButtons by them.
  const struct {
    int field, x, y;
  } places[] = {{kSortField, 500, 8}, {kNameField, 70, 0}, {kOpenField, 4, 0}};
  for (const auto& place : places)
    fieldButtons.append(
        newFieldButton(fileNode.get(), place.field, &fields.data[place.field], place.x, place.y, *this));
  fieldButtons.data[kSortField]->boxX = 522;
  folderButtons.resize(0);
  folderButtons.append(folderButton(this, "up one level", "goUpOneFolder", goUpOneFolder, 370, 1, 24, 0, 72));
  folderButtons.append(folderButton(this, "open Quiltex3d folder", "openProgramFolder", openProgramFolder, 10,
                                    30, 16, 432, 160));
  folderButtons.append(folderButton(this, "open My Documents", "openMyDocumentsFolder", openMyDocumentsFolder,
                                    10, 52, 16, 432, 112));
  folderButtons.append(
      folderButton(this, "open Desktop", "openDesktopFolder", openDesktopFolder, 10, 74, 16, 416, 112));
  folderButtons.append(new RootButton(this, 96));
  // resize runs in both cases: the editors have just been rebuilt, and it gives the name and open
  // editors their places.
  if (width != kDialogWidth || height != kDialogHeight)
    resize(kDialogWidth, kDialogHeight);
  else
    resize(width, height);
  x = mainClientWidth() / 2 - width / 2;
  y = 50;
  // The window has moved under a pointer that may be at rest, so the hover is worked out at once
  // instead of at the next mouse move.
  mouseMoveLocal(g_mousePosition.x - x, g_mousePosition.y - y);
  paint();
}

// Turns firstVisibleRow into the thumb's place; both arrow buttons must already be placed. At
// height 500 the track starts at 40 and is 402 long, so row 67 of 134 puts the thumb at 40 + 3 *
// 67 = 241. An empty list answers the top, which avoids a division by zero.
int FileCP::sliderY() const {
  const int trackTop = topButton->y + topButton->height;
  const int trackLength = bottomButton->y - slider->height - trackTop;
  if (rows.count == 0) return trackTop;
  return trackTop + int(double(trackLength) / rows.count * firstVisibleRow);
}

// The strips fill the track above and below the thumb, so this has to run after slider->y changes.
// With the thumb at 241 and a height of 500 both are 201 high.
void FileCP::placePageButtons() {
  pageUpButton->x = topButton->x + 5;
  pageUpButton->y = topButton->y + 16;
  pageUpButton->width = 6;
  pageUpButton->height = slider->y - topButton->y - topButton->height;
  pageDownButton->x = slider->x + 5;
  pageDownButton->y = slider->y + slider->height;
  pageDownButton->width = 6;
  pageDownButton->height = bottomButton->y - pageDownButton->y;
}

void FileCP::resize(int newWidth, int newHeight) {
  ControlPanel::resize(newWidth, newHeight);
  // Before showFileNode has built the editors, only the text cell and the scroll parts are placed.
  if (fieldButtons.count > kOpenField) {
    FieldButton& name = *fieldButtons.data[kNameField];
    name.x = 70;
    name.boxX = 74;
    name.boxY = name.y = height - 30;
    name.boxWidth = width - 124;
    name.boxHeight = 20;
    FieldButton& open = *fieldButtons.data[kOpenField];
    open.x = width - 50;
    open.y = height - 30;
    open.boxX = open.x + 4;
  }
  textCell.x = 74;
  textCell.y = height - 25;
  textCell.width = width - 124;
  textCell.height = 16;
  topButton->x = width - 20;
  topButton->y = 25;
  bottomButton->x = width - 20;
  bottomButton->y = height - 43;
  slider->x = width - 20;
  // sliderY reads both arrow buttons, and placePageButtons reads the thumb, so the three steps
  // must stay in this order.
  slider->y = sliderY();
  closeButton->x = width - 22;
  closeButton->y = 4;
  placePageButtons();
  // At height 500 this is 442 / 16 = 27 whole rows. They end at 25 + 27 * 16 = 457, above the
  // coloured bar that starts at 473.
  visibleRowCount = (height - 58) / kRowHeight;
}

// Callers that set firstVisibleRow themselves pass 0, to have it clamped, the thumb moved and the
// dialog painted.
void FileCP::scrollBy(int delta) {
  firstVisibleRow += delta;
  // The last row may come up to the top of the list. On an empty list the inner min gives -1 and
  // the outer max makes it 0, while selectedRow becomes -1, which is no row.
  firstVisibleRow = std::max(0, std::min(firstVisibleRow, rows.count - 1));
  selectedRow = std::min(selectedRow, rows.count - 1);
  slider->y = sliderY();
  slider->x = width - 20;
  placePageButtons();
  textCell.clampCaretAndScroll();
  paint();
}

void FileCP::rebuildRows() {
  rows.resize(0);
  // Only the first child is followed, because buildPathNodes hangs a single chain there. The
  // parent -1 marks the top row.
  if (fileNode->folder.value.count > 0) appendFileRows(*this, -1, 0, fileNode->folder.value.data[0].get());
}

void FileCP::startNameEdit() {
  if (fieldButtons.count <= kNameField) return;
  FieldButton* name = fieldButtons.data[kNameField].get();
  // A running edit of the name keeps its text. Otherwise the cell's earlier edit is ended first,
  // because the one cell serves whichever editor is being edited.
  if (!name->editing) {
    textCell.active = false;
    textCell.endEdit();
    textCell.startEdit(name);
    textCell.x = 74;
    textCell.y = height - 25;
  }
  // Caret at the end and anchor at 0 select the whole name, so that typing replaces it.
  textCell.caret = textCell.text.length();
  textCell.anchor = 0;
  textCell.clampCaretAndScroll();
}

void FileCP::selectRow() {
  if (rows.count == 0) return;
  // The key commands move selectedRow without checking it; here it is brought back into the list.
  selectedRow = std::max(0, std::min(selectedRow, rows.count - 1));
  if (selectedRow < firstVisibleRow) firstVisibleRow = selectedRow;
  // Scrolls just far enough: with 27 visible rows and the first at 0, selecting row 30 makes row 4
  // the first.
  if (selectedRow >= firstVisibleRow + visibleRowCount) firstVisibleRow = selectedRow - visibleRowCount + 1;
  firstVisibleRow = std::max(0, std::min(firstVisibleRow, rows.count - 1));
  const String name = rows.data[selectedRow].node->name;
  textCell.text = name;
  textCell.caret = 0;
  textCell.anchor = name.length();
  // The name field takes the shown name at once, so the button opens what the cell shows.
  fileNode->filename.set(name);
  scrollBy(0);
}

void FileCP::selectByPrefix(int count) {
  // The first match in list order wins. Without one the text, the selection and the scroll
  // position stay as they are.
  for (int i = 0; i < rows.count; ++i) {
    if (!completeFileName(textCell.text, rows.data[i].node->name, count)) continue;
    selectedRow = i;
    firstVisibleRow = std::max(0, i - visibleRowCount / 2);
    // The caret stays behind the typed letters and the anchor goes to the end, so the completed
    // rest is selected and the next letter replaces it.
    textCell.anchor = textCell.text.length();
    scrollBy(0);
    return;
  }
}

bool FileCP::takeCellChar(int code) {
  constexpr int kEnter = 13;
  if (code == kEnter) {
    // Applied before the edit ends, so that the filename field holds the typed text when the open
    // field below is set.
    textCell.applyText();
    textCell.active = false;
    textCell.endEdit();
    fileNode->open.set(true);
    return true;
  }
  // Only codes 32 to 255 without 127 are taken as text; false says that the character was not
  // used.
  if (code < 32 || code == 127 || code > 255) return false;
  const int selected = textCell.anchor >= 0 ? std::abs(textCell.caret - textCell.anchor) : 0;
  // An empty or wholly selected text means that this character starts a new name, so the
  // type-ahead time starts afresh.
  if (textCell.text.length() - selected == 0) g_typeAheadTime = g_clock;
  textCell.CaretWindow::onChar(code);
  // After a longer pause the character is still inserted but no name is completed, and the field
  // gets the text only at Enter or before a button acts. The caret now stands behind the new
  // character, so it is the length of the prefix to match.
  if (g_clock - g_typeAheadTime < kTypeAheadPause) {
    g_typeAheadTime = g_clock;
    selectByPrefix(textCell.caret);
    textCell.applyText();
  }
  return true;
}

void FileCP::onActivate() {
  ControlPanel::onActivate();
  // An edit already running on the name is left alone, with its caret and selection.
  if (fieldButtons.count <= kNameField || fieldButtons.data[kNameField]->editing) return;
  textCell.active = false;
  textCell.endEdit();
  textCell.startEdit(fieldButtons.data[kNameField].get());
  textCell.x = 74;
  textCell.y = height - 25;
}

void FileCP::beforeButtonAct() {
  // Text still in the cell goes to the name field first, so that the open button works on what the
  // cell shows.
  if (textCell.active) textCell.applyText();
  ControlPanel::beforeButtonAct();
}

void FileCP::onClose() {
  removeDownButtonsFromLiveCallBacks();
  textCell.active = false;
  for (const Ptr<FieldButton>& b : fieldButtons) b->editing = false;
  // The list of live call-backs knows the cell by its address, so the entry must go before the
  // dialog does.
  removeLiveCallBack(&textCell);
}

void FileCP::mouseWheel(int steps) {
  scrollBy(steps);
}

void FileCP::mouseMoveLocal(int localX, int localY) {
  for (int i = fieldButtons.count - 1; i >= 0; --i)
    if (fieldButtons.data[i]->startHover(localX, localY)) return;
  for (int i = folderButtons.count - 1; i >= 0; --i)
    if (folderButtons.data[i]->startHover(localX, localY)) return;
  for (Button* b : {topButton.get(), bottomButton.get(), pageUpButton.get(), pageDownButton.get(),
                    slider.get(), closeButton.get()})
    if (b->startHover(localX, localY)) return;
}

void FileCP::paint() {
  // Until showFileNode has run there is no node to show, and nothing is painted.
  if (!shownNode || width <= 0) return;
  Canvas c = canvas();
  paintFrame(*this, c);
  String title = caption;
  if (fileNode->name.length() > 0) title += String(" ") + fileNode->name;
  canvasDrawText(c, title, 10, 16, 0);
  for (int i = fieldButtons.count - 1; i >= 0; --i) paintFieldEditor(*this, *fieldButtons.data[i]);
  paintRows(*this, c);
  paintTrack(*this, c);
  // The page strips are left out because paintTrack has drawn the track in their place; the arrows
  // and the thumb go over it.
  for (Button* b : {closeButton.get(), topButton.get(), bottomButton.get(), slider.get()}) b->draw();
  for (const Ptr<Button>& b : folderButtons) b->draw();
  finishPaint();
}

bool FileCP::leftDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  bringWindowToFront(this);
  if (grip && !hoveredButton()) {
    grip->window = this;
    grip->startDrag();
    return true;
  }
  const int lx = clientX - x, ly = clientY - y;
  FieldButton& name = *fieldButtons.data[kNameField];
  // Tested before the hovered button, because the name editor is a button itself and could take
  // the press instead of placing the caret.
  if (lx >= name.boxX && lx < name.boxX + name.boxWidth && ly >= name.boxY &&
      ly < name.boxY + name.boxHeight) {
    startNameEdit();
    textCell.pressAt(clientX);
    paint();
    return true;
  }
  if (Button* button = hoveredButton()) {
    // The repeat starts before the act, so that the act can cancel it, as the slider and the open
    // handler do.
    startAutoRepeat(button);
    beforeButtonAct();
    button->act();
    // The act may have closed this window, so it is painted only if it is still open.
    if (isWindowOpen(this)) paint();
    return true;
  }
  if (ly < kTitleHeight) {
    startDrag();
    return true;
  }
  if (ly < kListTop + kRowHeight * visibleRowCount && ly >= kListTop) {
    // A press at panel y 60 gives (60 - 25) / 16 = 2, the third visible row.
    const int row = firstVisibleRow + (ly - kListTop) / kRowHeight;
    if (!hasUnsafeRowIndex(*this, row)) {
      selectedRow = row;
      File& node = asFile(rows.data[row].node.get());
      if (node.isFile) {
        fileNode->filename.set(node.name);
        if (isDoubleClick()) {
          // The action may close the dialog, so the handler returns without painting or touching
          // the rows again.
          if (g_fileChosenCallback) g_fileChosenCallback(node.name);
          return true;
        }
        // startNameEdit leaves a running edit as it is, so the edit is ended first to let the cell
        // take up the clicked name.
        textCell.active = false;
        textCell.endEdit();
        startNameEdit();
      } else if (isDoubleClick()) {
        openFolderOfRow(*this, row);
      }
    }
  }
  if (isWindowOpen(this)) paint();
  return true;
}

bool FileCP::rightDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  bringWindowToFront(this);
  Ptr<Menu> menu = new Menu;
  setOpenMenu(menu.get());
  const int lx = clientX - x, ly = clientY - y;
  // Panel x 114 with the cell at 74 gives (114 - 74) / 8 = 5, to which the characters scrolled out
  // at the left are added.
  const int column = (clientX - x - textCell.x) / 8 + textCell.firstVisible;
  // A negative anchor means no selection. The character at the larger of caret and anchor no
  // longer belongs to it.
  const bool onSelection = textCell.active && ly >= textCell.y - 3 && ly < textCell.y + 16 &&
                           textCell.anchor >= 0 && column >= std::min(textCell.caret, textCell.anchor) &&
                           column < std::max(textCell.caret, textCell.anchor);
  if (onSelection) {
    menu->items.append(new MenuItem_(
        [] {
          if (Window* w = topWindow()) w->copyText(true);
        },
        menu.get(), "cut  (Ctrl X)"));
    menu->items.append(new MenuItem_(
        [] {
          if (Window* w = topWindow()) w->copyText(false);
        },
        menu.get(), "copy (Ctrl C)"));
    menu->items.append(new MenuItem_(pasteIntoPanelCell, menu.get(), "paste (Ctrl V)"));
  } else {
    FieldButton& name = *fieldButtons.data[kNameField];
    if (lx >= name.boxX && lx < name.boxX + name.boxWidth && ly >= name.boxY &&
        ly < name.boxY + name.boxHeight) {
      startNameEdit();
      textCell.caret = textCell.anchor = std::max(0, column);
      textCell.clampCaretAndScroll();
      paint();
      menu->items.append(new MenuItem_(pasteIntoPanelCell, menu.get(), "paste (Ctrl V)"));
    }
  }
  const int row = firstVisibleRow + (ly - kListTop) / kRowHeight;
  // The pointer must be on a row for these two items, yet both commands work on the listed folder
  // and not on that row.
  if (!hasUnsafeRowIndex(*this, row)) {
    if (menu->items.count > 0) menu->items.append(new Seperator(menu.get()));
    menu->items.append(new MenuItem_(openFolderInFileManager, menu.get(), "open the folder"));
    menu->items.append(new MenuItem_(refreshFileList, menu.get(), "refresh"));
  }
  // With nothing to offer, the menu registered above is withdrawn and the press is reported as not
  // used.
  if (menu->items.count == 0) {
    setOpenMenu(nullptr);
    return false;
  }
  menu->layout();
  menu->placeAt(clientX, clientY);
  return true;
}

// ---- opening and listing

void openFileDialog(const char* caption, const char* buttonWord, FileChosenAction onChosen,
                    FileKindFilter kindFilter, bool sortByDate, const char* pattern, const String& startPath,
                    const String& defaultFolder) {
  // Drops the running call-backs, such as a button's auto repeat, before the window in front
  // changes.
  resizeLiveCallBacks(0);
  if (Window* focus = topWindow()) {
    focus->onDeactivate();
    focus->paint();
  }
  // Set before the first listing, which asks the filter about each file.
  g_fileChosenCallback = onChosen;
  g_fileKindFilter = kindFilter;
  Ptr<FileCP> dialog = new FileCP;
  dialog->caption = caption;
  dialog->buttonWord = buttonWord;
  dialog->pattern = pattern;
  dialog->fileNode->sortByDate.value = sortByDate;
  g_fileDialog = dialog;
  if (startPath.length() > 0) {
    dialog->chosenPath = startPath;
    // "/a/b/c.txt" gives nameStart 5, so the name field gets "c.txt" while listFolder below cuts
    // the same path to the folder "/a/b".
    int nameStart = startPath.length();
    while (nameStart > 0 && startPath.text()[nameStart - 1] != '/') --nameStart;
    dialog->fileNode->filename.value = startPath.substring(nameStart);
  } else {
    dialog->chosenPath = defaultFolder;
  }
  // Must come before the listing, since it runs the resize that sets visibleRowCount.
  dialog->showFileNode();
  bringWindowToFront(dialog.get());
  listFolder(*dialog, false, dialog->chosenPath);
  dialog->startNameEdit();
  dialog->paint();
}

FileCP* findOpenFileDialog() {
  for (int i = g_windowStack.count - 1; i >= 0; --i)
    if (auto* dialog = dynamic_cast<FileCP*>(g_windowStack.data[i].get())) return dialog;
  return nullptr;
}

void listFolder(FileCP& dialog, bool useNameAsPattern, const String& path) {
  // In a joined multi-user session nothing is listed, and folderPath and the rows stay as they
  // were.
  if (g_multiUserJoined) return;
  // An empty path keeps the folder, as when the list is only sorted again.
  if (path.length() > 0) dialog.folderPath = folderOf(path);
  dialog.fileNode->folder.value.resize(0);
  int components = 0;
  File* deepest = buildPathNodes(dialog, components);
  // The path rows come first, one per component, so the listed folder is the last of them: row 2
  // for "/a/b".
  dialog.selectedRow = components - 1;
  dialog.folderRow = dialog.selectedRow;
  listEntries(dialog, *deepest, useNameAsPattern ? dialog.fileNode->filename.value : String(dialog.pattern));
  dialog.rebuildRows();
  // Needs the new rows, so it follows rebuildRows. Without it firstVisibleRow stays, and callers
  // that change the folder scroll to the top themselves.
  if (dialog.needsReselect) reselectAfterListing(dialog);
  dialog.paint();
}

void openFolderOfRow(FileCP& dialog, int row) {
  M_<Node*> chain;
  // Climbs from the row to the root, so the chain holds the names in reverse. The path is put
  // together before listFolder drops the nodes the chain points to.
  for (int r = row; r >= 0; r = dialog.rows.data[r].parentRow) {
    chain.append(dialog.rows.data[r].node.get());
    if (r == 0) break;
  }
  String path;
  // "/", "a" and "b" become "/a/b/": the root adds no second slash, and the closing one makes
  // folderOf keep "b".
  for (int i = chain.count - 1; i >= 0; --i) {
    const String& name = chain.data[i]->name;
    if (name == "/")
      path += "/";
    else
      path += name + "/";
  }
  listFolder(dialog, false, path);
  dialog.firstVisibleRow = 0;
  dialog.scrollBy(0);
}

// ---- the keys, folder buttons and menu commands

void fileRowUp() {
  if (FileCP* dialog = focusFileDialogWithRows()) {
    dialog->selectedRow -= 1;
    dialog->selectRow();
  }
}

void fileRowDown() {
  if (FileCP* dialog = focusFileDialogWithRows()) {
    dialog->selectedRow += 1;
    dialog->selectRow();
  }
}

void filePageUp() {
  if (FileCP* dialog = focusFileDialogWithRows()) {
    // May go below 0, which selectRow corrects: from row 10 with 27 visible rows, both values
    // become -17 and end at 0.
    dialog->firstVisibleRow -= dialog->visibleRowCount;
    dialog->selectedRow = dialog->firstVisibleRow;
    dialog->selectRow();
  }
}

void filePageDown() {
  if (FileCP* dialog = focusFileDialogWithRows()) {
    dialog->firstVisibleRow += dialog->visibleRowCount;
    // Selects the last row of the new page. With 40 rows and 27 visible, 53 is clamped to 39 while
    // row 27 stays the first one shown.
    dialog->selectedRow = dialog->firstVisibleRow + dialog->visibleRowCount - 1;
    dialog->selectRow();
  }
}

void goUpOneFolder() {
  if (!g_fileDialog) return;
  // From the listed folder, so that folders entered through the rows go up from where they are.
  const String& folder = g_fileDialog->folderPath;
  int cut = folder.length() - 1;
  while (cut >= 0 && folder.text()[cut] != '/') --cut;
  // "/a/b" goes up through "/a/" and "/a" through "/". The root is stored as an empty path, so
  // there it stops.
  if (cut < 0 || folder.length() == 0) return;
  listFolderPath(folder.substring(0, unsigned(cut + 1)));
}

void openProgramFolder() {
  listFolderPath(g_programFolder.length() > 0 ? g_programFolder : String(documentsFolder().c_str()));
}

void openMyDocumentsFolder() {
  listFolderPath(String(documentsFolder().c_str()));
}

void openDesktopFolder() {
  listFolderPath(String(desktopFolder().c_str()));
}

void openRootFolder() {
  listFolderPath("/");
}

void refreshFileList() {
  // The added "/" makes folderOf keep the whole folder path. No reselect is asked for, so the
  // selection goes to the listed folder's row.
  if (g_fileDialog) listFolder(*g_fileDialog, false, g_fileDialog->folderPath + "/");
}

void openFolderInFileManager() {
  if (!g_fileDialog) return;
  const String folder = g_fileDialog->folderPath + "/";
  if (!showFolderInFileManager(folder)) logCommandNotAvailable("openFolderInFileManager");
}

String fileDateText(std::uint64_t fileTime) {
  const LocalTime t = fileTimeToLocal(fileTime);
  char text[64];
  // Month, day, hour and minute are padded to two digits, so times with a four-digit year are all
  // 16 characters long and the names in the list line up.
  std::snprintf(text, sizeof text, "%i/%02i/%02i %02i:%02i", t.year, t.month, t.day, t.hour, t.minute);
  return String(text);
}
