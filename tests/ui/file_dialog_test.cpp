/*
 * Runs the file dialog against real temporary folders and checks what it lists, how it sorts, and
 * how clicks, keys and typed names reach the action. The fixture's open() starts a dialog that
 * stays reachable through g_fileDialog; a test then drives its fields or input handlers and reads
 * back the rows, the selection and the name text. The action is recordChosen, so chosenNames shows
 * what the dialog handed over. The list begins with rows for the folder's own path, so expected
 * row numbers are offset by pathRows(). SetUp gives the shared globals fixed values, as the
 * expected positions and pauses depend on them.
 */
#include "ui/file_dialog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/node_classes.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/multi_user_joined.h"
#include "core/node_type_registry.h"
#include "nodes/settings.h"
#include "platform/folders.h"
#include "tests/platform/folders_temp.h"
#include "tests/ui/ui_fixture.h"
#include "ui/field_button.h"
#include "ui/menu.h"
#include "ui/mouse_routing.h"

namespace {

// Names the dialog passed to its action, in call order. SetUp empties it, so its size is the
// number of choices in the current test.
std::vector<String> chosenNames;
void recordChosen(const String& name) {
  chosenNames.push_back(name);
}

// Sets a file's last write time to the Unix time given.
void setWriteTime(const std::string& path, std::time_t seconds) {
  // The first entry is the access time and the second the modification time. Both get the same
  // whole second, with no nanoseconds.
  timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Builds an entry in memory, without touching the disk. With isFile false it stands for a folder
// in the sorts; the time matters just for the sort by date.
Ptr<File> fileNode(const char* name, bool isFile, std::uint64_t time = 0) {
  Ptr<File> node = new File;
  node->name = name;
  node->isFile = isFile;
  node->lastWriteTime = time;
  return node;
}

// Copies the names into standard strings, so one comparison checks a whole order and a failure
// prints both lists.
std::vector<std::string> namesOf(const M_<Ptr<Node>>& nodes) {
  std::vector<std::string> names;
  for (const Ptr<Node>& node : nodes) names.emplace_back(node->name.text());
  return names;
}

class FileDialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The type table outlives a single test, so it is filled just when it is still empty.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    // Dates are shown in local time. Fixing the zone to UTC, and having tzset read it, makes the
    // expected text the same on each machine.
    setenv("TZ", "UTC", 1);
    tzset();
    chosenNames.clear();
    // The clock and the type-ahead time start from fixed values, so a key typed in an earlier test
    // cannot count as a recent one.
    g_clock = 100;
    g_typeAheadTime = 0;
    g_multiUserJoined = false;
    // The centred position follows from this size: a dialog 560 wide starts at 500 - 280 = 220.
    g_clientWidth = 1000;
    g_clientHeight = 700;
  }
  void TearDown() override {
    // Cleared before the base fixture tears down, so no dialog carries over into the next test.
    g_fileDialog = nullptr;
    UiTest::TearDown();
  }

  // A dialog on the folder with the start name.
  FileCP& open(const std::string& startName = "") {
    // No start name is passed as an empty string, not as the bare folder path; otherwise the name
    // is joined to the folder into a full path.
    const String start = startName.empty() ? String() : String((folder / startName).c_str());
    openFileDialog("Open Quiltex3d File", "open", recordChosen, modelFileKind, false, "*.*", start,
                   String(folder.path().c_str()));
    return *g_fileDialog;
  }
  // Names in row order with the path rows included, so callers skip pathRows() entries to reach
  // the folder's content.
  std::vector<std::string> rowNames(const FileCP& dialog) const {
    std::vector<std::string> names;
    for (const SceneTreeListItem& row : dialog.rows) names.emplace_back(row.node->name.text());
    return names;
  }
  // Client coordinates of a row's middle.
  int rowY(const FileCP& dialog, int row) const {
    // Rows begin 25 pixels below the dialog's top and are 16 high; 8 more reaches the middle. With
    // nothing scrolled, row 2 gives y + 25 + 32 + 8 = y + 65. A row scrolled out above gives a
    // point above the list.
    return dialog.y + 25 + 16 * (row - dialog.firstVisibleRow) + 8;
  }
  void pressRow(FileCP& dialog, int row, bool doubleClick) {
    // The unary plus turns both lambdas into plain function pointers, which gives the conditional
    // one common type. The hook stays set afterwards, so each press sets it anew.
    g_editorHooks.isDoubleClick = doubleClick ? +[] { return true; } : +[] { return false; };
    dialog.leftDown(dialog.x + 200, rowY(dialog, row));
  }
  // How many path rows the temporary folder gives ("/", then each component).
  int pathRows() const {
    int n = 1;
    // Adds one for each slash after the leading one: "/tmp/x/" gives 1 + 2 = 3, for "/", "tmp" and
    // "x". The count relies on the path ending in a slash.
    for (char c : folder.path().substr(1)) n += c == '/';
    return n;
  }

  // Under /tmp, whatever TMPDIR says: no component of the path starts with the letters typed ahead.
  TempFolder folder{"/tmp"};
};

TEST(FileKindTest, FiltersTellKindsByExtensionWithoutRegardToCase) {
  // One name under one filter. The same name may get another kind elsewhere: a.qltx is a model
  // file for modelFileKind but is not listed by vrmlFileKind.
  struct Case {
    FileKindFilter filter;
    const char* name;
    std::uint8_t kind;
  } cases[] = {
      {modelFileKind, "house.qltx", modelFile}, {modelFileKind, "A.WRL", vrmlFile},
      {modelFileKind, "a.wrz", vrmlFile},       {modelFileKind, "a.x3dv", vrmlFile},
      {modelFileKind, "a.x3dvz", vrmlFile},     {modelFileKind, "run.bvh", bvhFile},
      {modelFileKind, "song.mid", notListed},   {modelFileKind, "a.x3d", notListed},
      {modelFileKind, "a.wrl.gz", vrmlFile},    {modelFileKind, "a.X3DV.GZ", vrmlFile},
      {modelFileKind, "a.gz", notListed},       {vrmlFileKind, "a.wrl.gz", vrmlFile},
      {modelFileKind, "x.wr", notListed},       {modelFileKind, ".wrl", notListed},
      {vrmlFileKind, "a.qltx", notListed},      {vrmlFileKind, "a.wrl", vrmlFile},
      {waveFileKind, "a.WAV", waveFile},        {pngFileKind, "a.png", pngFile},
      {bvhFileKind, "a.bvh", bvhFile},          {qltxOnlyKind, "a.qltx", modelFile},
      {qltxOnlyKind, "a.wrl", notListed},
  };
  // A ".gz" ending counts by the ending before it, so a.wrl.gz is listed and a.gz is not. A name
  // that is nothing but an extension, like .wrl, is left out too. The streamed name tells which
  // row failed.
  for (const Case& c : cases) EXPECT_EQ(c.filter(c.name), c.kind) << c.name;
}

// Folders lead in both orders. By name, capitals do not split the list, so "b" stands between "A"
// and "Cars", and the name starting with byte E9 is expected ahead of a.wrl.
TEST(FileKindTest, SortsPutFoldersFirstAndKeepTheOrderOfEqualEntries) {
  M_<Ptr<Node>> files;
  files.append(fileNode("z.qltx", true));
  files.append(fileNode("b", false));
  files.append(fileNode("a.wrl", true));
  files.append(fileNode("A", false));
  files.append(fileNode("Cars", false));
  files.append(fileNode("car", false));
  files.append(fileNode("\xE9t\xE9.qltx", true));
  sortFilesByName(files);
  EXPECT_EQ(namesOf(files),
            (std::vector<std::string>{"A", "b", "Cars", "car", "\xE9t\xE9.qltx", "a.wrl", "z.qltx"}));

  // The folder leads although its time, 900, is later than three of the files. The two files of
  // time 100 keep the order they were added in.
  M_<Ptr<Node>> dated;
  dated.append(fileNode("new.qltx", true, 300));
  dated.append(fileNode("old.qltx", true, 100));
  dated.append(fileNode("dir", false, 900));
  dated.append(fileNode("same.qltx", true, 100));
  // One more than 32 bits can hold: cut to 32 bits the time would be 0 and the file would come
  // first, not last.
  dated.append(fileNode("big.qltx", true, 0x100000000ull));
  sortFilesByDate(dated);
  EXPECT_EQ(namesOf(dated),
            (std::vector<std::string>{"dir", "old.qltx", "same.qltx", "new.qltx", "big.qltx"}));
}

TEST_F(FileDialogTest, ListsThePathThenTheFolderFilteredSortedAndSelectsTheStartName) {
  folder.write("z.qltx", "");
  folder.write("a.wrl", "");
  folder.write("notes.txt", "");
  mkdir((folder / "sub").c_str(), 0700);
  FileCP& dialog = open("z.qltx");
  const int paths = pathRows();
  std::vector<std::string> names = rowNames(dialog);
  // Three entries remain of the four written, as notes.txt is filtered out. The check is fatal
  // because the lines below index by this count.
  ASSERT_EQ(int(names.size()), paths + 3);
  EXPECT_EQ(names[0], "/");
  // Path rows are numbered from 0, so the listed folder itself is the last of them, and its depth
  // equals its row number.
  EXPECT_EQ(dialog.folderRow, paths - 1);
  EXPECT_EQ(std::vector<std::string>(names.begin() + paths, names.end()),
            (std::vector<std::string>{"sub", "a.wrl", "z.qltx"}));
  EXPECT_EQ(dialog.rows.data[paths - 1].depth, paths - 1);
  // Below the path rows come sub, a.wrl and z.qltx, so the start name is at offset 2.
  EXPECT_EQ(dialog.selectedRow, paths + 2);
  EXPECT_EQ(dialog.fileNode->filename.value, "z.qltx");
  EXPECT_STREQ(dialog.textCell.text.text(), "z.qltx");

  // Sorting by date: the oldest file first, and the choice is kept for later dialogs.
  settingsNode = new Settings;
  // The times run against the name order, z older than a, so the two files must change places when
  // the date sort takes effect.
  setWriteTime(folder / "z.qltx", 1000);
  setWriteTime(folder / "a.wrl", 2000);
  // Setting the field is enough to list again and to store the choice in the settings; no separate
  // refresh is called.
  dialog.fileNode->sortByDate.set(true);
  EXPECT_TRUE(settingsNode->sortByDate.value);
  names = rowNames(dialog);
  EXPECT_EQ(names[paths + 1], "z.qltx");
  EXPECT_EQ(names[paths + 2], "a.wrl");
  // The settings are a global, so they are dropped again before the next test.
  settingsNode.release();
}

// The open dialog lists what opening can read, by the same endings, and leaves out the rest.
TEST_F(FileDialogTest, TheOpenDialogListsExactlyTheFilesOpeningTakes) {
  // The leading letters make name order equal to writing order. The names from i to m are the ones
  // the filter must leave out, among them plain .x3d and a .gz with no known ending before it.
  for (const char* name : {"a.qltx", "b.wrl", "c.wrz", "d.wrl.gz", "e.x3dv", "f.x3dvz", "g.x3dv.gz", "h.bvh",
                           "i.x3d", "j.mid", "k.gz", "l.obj", "m.txt"})
    folder.write(name, "");
  FileCP& dialog = open();
  const std::vector<std::string> names = rowNames(dialog);
  EXPECT_EQ(std::vector<std::string>(names.begin() + pathRows(), names.end()),
            (std::vector<std::string>{"a.qltx", "b.wrl", "c.wrz", "d.wrl.gz", "e.x3dv", "f.x3dvz",
                                      "g.x3dv.gz", "h.bvh"}));
}

// A typed path in another folder (from the root, from home, or below the listed folder) names that
// file; a typed folder is listed.
TEST_F(FileDialogTest, ATypedPathInAnotherFolderGoesToTheActionAndAFolderIsListed) {
  // A second temporary folder, outside the listed one, so the file can be reached just by its full
  // path.
  TempFolder other;
  other.write("far.wrl", "");
  mkdir((folder / "sub").c_str(), 0700);
  FileCP& dialog = open();
  dialog.fileNode->filename.set((other / "far.wrl").c_str());
  // Setting this field to true acts as a press of the dialog's button.
  dialog.fileNode->open.set(true);
  ASSERT_EQ(chosenNames.size(), 1u);
  EXPECT_STREQ(chosenNames[0].text(), (other / "far.wrl").c_str());
  // A relative path is joined to the base folder, a path from the root ignores the base, and "~"
  // is replaced by HOME.
  EXPECT_EQ(typedPath(String("sub/x.wrl"), String("/base")), "/base/sub/x.wrl");
  EXPECT_EQ(typedPath(String("/abs/x.wrl"), String("/base")), "/abs/x.wrl");
  const char* home = std::getenv("HOME");
  // Copied because the pointer from getenv may no longer hold the old value once setenv has run. A
  // HOME that was not set is unset again below.
  const std::string savedHome = home ? home : "";
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(typedPath(String("~/x.wrl"), String("/base")), "/home/someone/x.wrl");
  if (home)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");

  // The same button press now meets a name that is a folder, so the dialog moves there and the
  // count of choices stays at one.
  dialog.fileNode->filename.set("sub");
  dialog.fileNode->open.set(true);
  EXPECT_EQ(chosenNames.size(), 1u) << "a folder is listed, not chosen";
  EXPECT_STREQ(dialog.folderPath.text(), (folder / "sub").c_str());
}

TEST_F(FileDialogTest, AnUnreadableOrMissingFolderListsItsPathOnlyAndAWorldKeepsTheList) {
  FileCP& dialog = open();
  // The part after the last slash is a file name, so the folder asked for is "missing". It does
  // not exist, yet it still gets its path row, with no entries below it.
  listFolder(dialog, false, String((folder / "missing/x.qltx").c_str()));
  EXPECT_EQ(int(rowNames(dialog).size()), pathRows() + 1);
  EXPECT_EQ(rowNames(dialog).back(), "missing");
  const size_t before = rowNames(dialog).size();
  // With this flag set listFolder leaves the rows as they are; listing "/" would otherwise replace
  // them.
  g_multiUserJoined = true;
  listFolder(dialog, false, "/");
  EXPECT_EQ(rowNames(dialog).size(), before);
  g_multiUserJoined = false;
}

// Opens no dialog, but needs the fixture for the UTC zone set in SetUp.
TEST_F(FileDialogTest, EntryRowsShowTheirDateInLocalTime) {
  // 5 March 2010 9:07 UTC.
  EXPECT_STREQ(fileDateText(fileTimeFromUnix(1267780020, 0)).text(), "2010/03/05 09:07");
}

TEST_F(FileDialogTest, LayoutScrollBarAndWheelKeepTheRowsInRange) {
  // Numbers from 10 to 49 have two digits throughout, so name order equals creation order.
  for (int i = 0; i < 40; ++i) folder.write("f" + std::to_string(10 + i) + ".qltx", "");
  FileCP& dialog = open();
  EXPECT_EQ(dialog.width, 560);
  EXPECT_EQ(dialog.height, 500);
  // Of the height, 58 pixels are not rows: (500 - 58) / 16 = 27.6, and just whole rows count.
  EXPECT_EQ(dialog.visibleRowCount, 27);
  EXPECT_EQ(dialog.x, 1000 / 2 - 560 / 2);
  const int trackTop = dialog.topButton->y + dialog.topButton->height;
  EXPECT_EQ(dialog.slider->y, trackTop);
  dialog.mouseWheel(1000);
  // Scrolling stops when the last row is at the top of the list, not when the last page is full.
  EXPECT_EQ(dialog.firstVisibleRow, dialog.rows.count - 1);
  dialog.mouseWheel(-1000);
  EXPECT_EQ(dialog.firstVisibleRow, 0);

  // Dragging the slider far below the track stops at the track's end.
  auto* slider = dynamic_cast<Drag*>(dialog.slider.get());
  ASSERT_NE(slider, nullptr);
  // Places the grip at the slider's top edge in client coordinates, as if the mouse had been
  // pressed there, before moveTo is called directly.
  slider->anchorY = dialog.y + dialog.slider->y;
  slider->moveTo(0, dialog.y + 5000);
  EXPECT_EQ(dialog.slider->y + dialog.slider->height, dialog.bottomButton->y);
  EXPECT_LE(dialog.firstVisibleRow, dialog.rows.count - 1);
  // Together with the line above, this accepts one of the last four rows for a slider at the end
  // of its track.
  EXPECT_GT(dialog.firstVisibleRow, dialog.rows.count - 5);
  slider->moveTo(0, dialog.y - 5000);
  EXPECT_EQ(dialog.slider->y, trackTop);
  EXPECT_EQ(dialog.firstVisibleRow, 0);
}

TEST_F(FileDialogTest, ClicksPickFilesRunTheActionOnADoubleClickAndEnterFolders) {
  folder.write("a.qltx", "");
  mkdir((folder / "sub").c_str(), 0700);
  folder.write("sub/inner.qltx", "");
  FileCP& dialog = open();
  const int paths = pathRows();
  // The subfolder sorts first, so row paths is "sub" and row paths + 1 is a.qltx. A single click
  // fills in the name without running the action.
  pressRow(dialog, paths + 1, false);
  EXPECT_EQ(dialog.fileNode->filename.value, "a.qltx");
  EXPECT_TRUE(chosenNames.empty());
  pressRow(dialog, paths + 1, true);
  ASSERT_EQ(chosenNames.size(), 1u);
  // A file of the listed folder is handed over by its bare name, while a path typed for another
  // folder is handed over in full.
  EXPECT_EQ(chosenNames[0], "a.qltx");

  // A single click on a folder just selects it; the last row shows that the list has not changed.
  pressRow(dialog, paths, false);
  EXPECT_EQ(dialog.selectedRow, paths);
  EXPECT_EQ(rowNames(dialog).back(), "a.qltx");
  pressRow(dialog, paths, true);
  EXPECT_EQ(rowNames(dialog).back(), "inner.qltx");
  // The entered folder adds one path row, so the folder row moves from paths - 1 to paths.
  EXPECT_EQ(dialog.folderRow, paths);

  // Up one level goes back to the folder; from the root nothing changes.
  goUpOneFolder();
  EXPECT_EQ(rowNames(dialog).back(), "a.qltx");
  openRootFolder();
  EXPECT_EQ(dialog.rows.data[0].node->name, "/");
  EXPECT_EQ(dialog.folderRow, 0);
  const size_t rootRows = rowNames(dialog).size();
  goUpOneFolder();
  EXPECT_EQ(rowNames(dialog).size(), rootRows);
  EXPECT_EQ(dialog.folderRow, 0);
}

TEST_F(FileDialogTest, ThePatternAndTheButtonListOrChoose) {
  folder.write("a.qltx", "");
  folder.write("b.wrl", "");
  FileCP& dialog = open();
  // A name with a wildcard is taken as a pattern when the button is pressed: the folder is listed
  // again with b.wrl alone, and nothing is chosen.
  dialog.fileNode->filename.set("*.wrl");
  dialog.fileNode->open.set(true);
  EXPECT_EQ(rowNames(dialog).back(), "b.wrl");
  EXPECT_EQ(int(rowNames(dialog).size()), pathRows() + 1);
  // The field falls back to false after acting, so setting it to true again counts as a new press.
  EXPECT_FALSE(dialog.fileNode->open.value);

  // Typing the folder's path lists it with both files again, so the earlier "*.wrl" no longer
  // narrows the list.
  dialog.fileNode->filename.set(folder.path().c_str());
  dialog.fileNode->open.set(true);
  EXPECT_EQ(int(rowNames(dialog).size()), pathRows() + 2);

  // Neither a pattern nor a folder, so it goes to the action as typed although no such file
  // exists.
  dialog.fileNode->filename.set("typed");
  dialog.fileNode->open.set(true);
  ASSERT_EQ(chosenNames.size(), 1u);
  EXPECT_EQ(chosenNames[0], "typed");
}

TEST_F(FileDialogTest, TypeAheadSelectsAndCompletesWhileKeysFollowWithinTwoSeconds) {
  folder.write("Alpha.qltx", "");
  folder.write("alpine.wrl", "");
  FileCP& dialog = open();
  const int paths = pathRows();
  dialog.textCell.text = "";
  dialog.textCell.caret = 0;
  dialog.textCell.anchor = 0;
  dialog.textCell.onChar('a');
  g_clock += 0.5;
  dialog.textCell.onChar('l');
  // Both files start with "al"; Alpha.qltx sorts first and is the first row below the path.
  EXPECT_EQ(dialog.selectedRow, paths);
  EXPECT_STREQ(dialog.textCell.text.text(), "alpha.qltx");
  // The typed "al" keeps its small letters and the rest is filled in. The filled-in part, from 2
  // to 10, is selected, so the next key replaces it.
  EXPECT_EQ(dialog.textCell.caret, 2);
  EXPECT_EQ(dialog.textCell.anchor, 10);
  g_clock += 0.5;
  dialog.textCell.onChar('p');
  EXPECT_STREQ(dialog.textCell.text.text(), "alpha.qltx");
  EXPECT_EQ(dialog.fileNode->filename.value, "alpha.qltx");

  // A pause of 2 seconds disarms it until the name is emptied again.
  dialog.textCell.text = "";
  dialog.textCell.caret = dialog.textCell.anchor = 0;
  dialog.textCell.onChar('a');
  EXPECT_EQ(dialog.selectedRow, paths);
  // Moved away by hand, so that a further match would show as a change of the selection.
  dialog.selectedRow = 0;
  g_clock += 3;
  dialog.textCell.onChar('l');
  // This key follows quickly, yet the text stays "alp": the 3 second pause before "l" ended
  // completion, and a short gap does not bring it back while the name has text.
  g_clock += 0.1;
  dialog.textCell.onChar('p');
  EXPECT_STREQ(dialog.textCell.text.text(), "alp");
  EXPECT_EQ(dialog.selectedRow, 0);

  // Backspace at the start changes nothing; Enter runs the button with the text.
  dialog.textCell.caret = dialog.textCell.anchor = 0;
  // Character 8 is Backspace and 13, used below, is Enter.
  dialog.textCell.onChar(8);
  EXPECT_STREQ(dialog.textCell.text.text(), "alp");
  dialog.textCell.caret = dialog.textCell.anchor = 3;
  dialog.textCell.onChar(8);
  EXPECT_STREQ(dialog.textCell.text.text(), "al");
  dialog.textCell.onChar(13);
  ASSERT_EQ(chosenNames.size(), 1u);
  EXPECT_EQ(chosenNames[0], "al");
}

TEST_F(FileDialogTest, RowAndPageKeysMoveTheSelectionAndPullTheListAlong) {
  // 30 rows in all with the path rows.
  const int files = 30 - pathRows();
  for (int i = 0; i < files; ++i) folder.write("f" + std::to_string(10 + i) + ".qltx", "");
  FileCP& dialog = open();
  ASSERT_EQ(dialog.rows.count, 30);
  // Leaves room for exactly ten rows beside the 58 pixels the list does not use, so a page is 10.
  dialog.resize(560, 58 + 16 * 10);
  ASSERT_EQ(dialog.visibleRowCount, 10);
  dialog.firstVisibleRow = 0;
  dialog.selectedRow = 0;
  filePageDown();
  // The page moves from 0 to 10 and the selection goes to its last row, 10 + 10 - 1 = 19.
  EXPECT_EQ(dialog.firstVisibleRow, 10);
  EXPECT_EQ(dialog.selectedRow, 19);
  filePageDown();
  EXPECT_EQ(dialog.firstVisibleRow, 20);
  EXPECT_EQ(dialog.selectedRow, 29);
  filePageDown();
  EXPECT_EQ(dialog.selectedRow, 29);
  // Another page would start at 30 and select row 39 at its end; both are held at the last row,
  // 29.
  EXPECT_EQ(dialog.firstVisibleRow, 29);
  EXPECT_EQ(dialog.fileNode->filename.value, dialog.rows.data[29].node->name);
  fileRowDown();
  EXPECT_EQ(dialog.selectedRow, 29);
  fileRowUp();
  EXPECT_EQ(dialog.selectedRow, 28);
  // Row 28 lies above the first visible row, 29, so the list is pulled up to show it.
  EXPECT_EQ(dialog.firstVisibleRow, 28);
  filePageUp();
  // Paging up goes from 28 to 18 and selects the top row of the page, where paging down selects
  // the bottom one.
  EXPECT_EQ(dialog.firstVisibleRow, 18);
  EXPECT_EQ(dialog.selectedRow, 18);

  // Not the focus window: the keys do nothing.
  openWindow(0, 0, 10, 10);
  fileRowUp();
  EXPECT_EQ(dialog.selectedRow, 18);
}

TEST_F(FileDialogTest, TheContextMenuOffersPasteOnTheNameAndFolderCommandsOnRows) {
  folder.write("a.qltx", "");
  FileCP& dialog = open();
  // Caret and anchor meet, so no part of the name is selected when the menus open.
  dialog.textCell.anchor = dialog.textCell.caret;
  ASSERT_TRUE(dialog.rightDown(dialog.x + 200, rowY(dialog, 0)));
  ASSERT_TRUE(g_openMenu);
  ASSERT_EQ(g_openMenu->items.count, 2);
  EXPECT_EQ(g_openMenu->items.data[0]->caption, "open the folder");
  EXPECT_EQ(g_openMenu->items.data[1]->caption, "refresh");
  // Closed here so that the next check of g_openMenu cannot pass on this menu.
  closePopupMenu();

  // 22 pixels above the bottom edge lies in the name box, which starts 30 pixels above it.
  ASSERT_TRUE(dialog.rightDown(dialog.x + 100, dialog.y + dialog.height - 22));
  ASSERT_TRUE(g_openMenu);
  EXPECT_EQ(g_openMenu->items.data[0]->caption, "paste (Ctrl V)");
  closePopupMenu();
  EXPECT_FALSE(dialog.rightDown(dialog.x - 5, dialog.y));
}

TEST_F(FileDialogTest, PaintsTheFrameTheSelectedBarAndTheRowText) {
  folder.write("a.qltx", "");
  FileCP& dialog = open("a.qltx");
  const Canvas c = dialog.canvas();
  // Drops the top byte, so just the colour is compared. Positions are relative to the dialog, not
  // to the client area.
  auto rgb = [&](int px, int py) { return c.at(px, py) & 0xFFFFFF; };
  EXPECT_EQ(rgb(0, 100), 0xE3E3E3u);
  EXPECT_EQ(rgb(7, 100), 0xF8F8F8u);
  EXPECT_EQ(rgb(dialog.width - 1, 100), 0xD6D6D6u);
  EXPECT_EQ(rgb(60, 480 - 25), 0xFFFFFFu);
  // The same row arithmetic as rowY, without the dialog's own position and the half row.
  const int barTop = 25 + 16 * (dialog.selectedRow - dialog.firstVisibleRow);
  EXPECT_EQ(rgb(78, barTop + 1), 0xF8D5D1u);
  EXPECT_EQ(rgb(dialog.width - 1, barTop + 1), 0xD6CEA6u);
  // The exact glyph pixels are not fixed here, so one pixel of the text colour anywhere in the top
  // row's strip is enough.
  bool rowText = false;
  for (int px = 80; px < 400 && !rowText; ++px)
    for (int py = 25; py < 25 + 16 && !rowText; ++py) rowText = rgb(px, py) == 0x005000u;
  EXPECT_TRUE(rowText);
}

// The dialog's editors are the File node's field editors: the sort check box lists again, the name
// box takes typing, and the push button, labelled with the dialog's word, acts on the typed name;
// none of them marks the scene as changed.
TEST_F(FileDialogTest, TheFieldEditorsSortTakeTheTypedNameAndPressTheButton) {
  folder.write("b.qltx", "");
  // Here b is older and a is newer, so the last row tells the two sorts apart: a.qltx by date,
  // b.qltx by name.
  setWriteTime((folder / "b.qltx").c_str(), 1000);
  folder.write("a.qltx", "");
  setWriteTime((folder / "a.qltx").c_str(), 2000);
  openFileDialog("Save Quiltex3d File As", "save", recordChosen, modelFileKind, false, "*.*", String(),
                 String(folder.path().c_str()));
  FileCP& dialog = *g_fileDialog;
  ASSERT_EQ(dialog.fieldButtons.count, 3);
  FieldButton& sort = *dialog.fieldButtons.data[0];
  FieldButton& name = *dialog.fieldButtons.data[1];
  FieldButton& button = *dialog.fieldButtons.data[2];
  EXPECT_EQ(sort.field, &dialog.fileNode->sortByDate);
  EXPECT_EQ(name.field, &dialog.fileNode->filename);
  EXPECT_EQ(button.field, &dialog.fileNode->open);
  // The label is the second argument given to openFileDialog.
  EXPECT_EQ(button.properties->name, "save");
  EXPECT_EQ(sort.x, 500);
  EXPECT_EQ(name.boxX, 74);
  EXPECT_EQ(name.boxY, dialog.height - 30);
  EXPECT_EQ(button.x, dialog.width - 50);
  const int changes = g_changeCount;

  // Sends a whole click to the button's middle through the mouse routing, with the move first so
  // that the button is under the mouse when it is pressed.
  auto press = [&](FieldButton& b) {
    const int px = dialog.x + b.x + b.width / 2, py = dialog.y + b.y + b.height / 2;
    routeMouseMove(px, py);
    routeLeftDown(px, py);
    routeLeftUp(px, py);
  };
  press(sort);
  EXPECT_TRUE(dialog.fileNode->sortByDate.value);
  EXPECT_EQ(rowNames(dialog).back(), "a.qltx") << "newest last";
  press(sort);
  EXPECT_FALSE(dialog.fileNode->sortByDate.value);
  EXPECT_EQ(rowNames(dialog).back(), "b.qltx") << "by name";

  dialog.startNameEdit();
  // The text is put in the edit cell alone; pressing the button must carry it into the filename
  // field before the action runs.
  dialog.textCell.text = "house";
  press(button);
  ASSERT_EQ(chosenNames.size(), 1u);
  EXPECT_EQ(chosenNames[0], "house");
  EXPECT_EQ(dialog.fileNode->filename.value, "house");
  EXPECT_EQ(g_changeCount, changes);
}

}  // namespace
