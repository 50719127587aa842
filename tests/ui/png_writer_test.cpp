/*
 * Writes PNG files through writePng and reads them back, checks that bad requests are refused with
 * a message and leave no file, and follows the save dialog that opens when a request has no name.
 * A request points at its pixels, rows and text, so the tests keep these alive until the write is
 * done. Errors go to a recording message sink, which both fixtures install and later replace with
 * the earlier one, so the tests can compare the exact wording.
 */
#include "ui/png_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "nodes/settings.h"
#include "platform/device.h"
#include "platform/message_box.h"
#include "tests/peer_programs.h"
#include "tests/platform/folders_temp.h"
#include "tests/ui/ui_fixture.h"
#include "ui/file_dialog.h"
#include "ui/question_window.h"

namespace {

class PngWriter : public ::testing::Test {
 protected:
  void SetUp() override { previousSink = setMessageSink(&messages); }
  void TearDown() override { setMessageSink(previousSink); }

  bool exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
  }

  // Passes pngcheck where it is installed.
  void expectPngcheckPasses(const std::string& path) {
    // Without the tool this check passes silently, so the tests also decode the file themselves.
    if (!peerAvailable("pngcheck")) return;
    // The tool's output is thrown away and only its exit status counts. The quotes keep a path
    // with spaces in one piece.
    const std::string command = "pngcheck -q '" + path + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << path;
  }

  TempFolder folder;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

// Builds a request for 8 bit RGB, three bytes a pixel, so pixels must hold width * height * 3
// bytes: 18 for the 3 by 2 image used here. The request keeps a pointer into the vector, which
// must outlive it.
PngWriteRequest rgbRequest(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                           int height) {
  PngWriteRequest request;
  request.fileName = path.c_str();
  request.width = std::uint32_t(width);
  request.height = std::uint32_t(height);
  request.bitDepth = 8;
  request.colorType = 2;
  request.pixels = pixels.data();
  return request;
}

// Three pixels a row, two rows: the first buffer row is the image's top row.
const std::vector<std::uint8_t> kPixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};

TEST_F(PngWriter, AnRgbBufferIsWrittenTopRowFirstAndReadsBackEqual) {
  const std::string path = folder / "out.png";
  const PngWriteRequest request = rgbRequest(path, kPixels, 3, 2);
  ASSERT_EQ(writePng(request), 1);
  EXPECT_TRUE(messages.requests().empty());
  DecodedImage image;
  ASSERT_TRUE(decodePngFile(path, image));
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_FALSE(image.hasAlpha);
  std::vector<std::uint8_t> rgb;
  // A decoded pixel has red in bits 16 to 23, green in 8 to 15 and blue in the lowest eight; the
  // casts cut off the higher bits.
  for (const std::uint32_t pixel : image.pixels) {
    rgb.push_back(std::uint8_t(pixel >> 16));
    rgb.push_back(std::uint8_t(pixel >> 8));
    rgb.push_back(std::uint8_t(pixel));
  }
  // The comparison covers the row order too, since a flipped image would start with 10, 20, 30.
  EXPECT_EQ(rgb, kPixels);
  expectPngcheckPasses(path);
}

// Rows given one by one, interlaced, with a palette-free grey image, gamma, text, time and a
// transparent colour: the chunks the request asks for are written and the image reads back.
TEST_F(PngWriter, RowsInterlacedWithTheRequestedChunks) {
  const std::string path = folder / "grey.png";
  std::vector<std::uint8_t> rowBytes[4];
  std::vector<png_bytep> rows;
  for (int r = 0; r < 4; ++r) {
    // The samples run from 0 to 3 * 60 + 4 * 10 = 220, so they fit a byte. The value 10, made
    // transparent below, occurs just once, in row 0 at column 1.
    for (int c = 0; c < 5; ++c) rowBytes[r].push_back(std::uint8_t(r * 60 + c * 10));
    // The pointer is taken only after the row is filled, since a push_back may move the vector's
    // storage.
    rows.push_back(rowBytes[r].data());
  }
  png_text text[1] = {};
  text[0].compression = PNG_TEXT_COMPRESSION_NONE;
  text[0].key = const_cast<char*>("Title");
  text[0].text = const_cast<char*>("grey ramp");
  png_color_16 transparent = {};
  transparent.gray = 10;
  int rowsWritten = 0;
  // The row callback is a plain function pointer, so its lambda cannot capture; it reaches the
  // local count through this static pointer. The separate assignment points it at the current
  // local on every run of the test.
  static int* counter;
  counter = &rowsWritten;
  PngWriteRequest request;
  request.fileName = path.c_str();
  request.width = 5;
  request.height = 4;
  request.bitDepth = 8;
  request.colorType = 0;
  request.interlace = 1;
  request.gamma = 0.45455;
  request.textCount = 1;
  request.text = text;
  request.writeTime = 1;
  request.transColor = &transparent;
  request.rows = rows.data();
  request.rowWritten = [](png_structp, png_uint_32, int) { ++*counter; };
  ASSERT_EQ(writePng(request), 1) << (messages.requests().empty() ? "" : messages.requests()[0].text);
  EXPECT_GT(rowsWritten, 4);  // every pass reports its rows
  const std::string bytes = folder.read("grey.png");
  // Chunk names stand as plain letters in a PNG file, so searching the raw bytes finds them.
  for (const char* chunk : {"gAMA", "tEXt", "tIME", "tRNS", "IDAT"})
    EXPECT_NE(bytes.find(chunk), std::string::npos) << chunk;
  DecodedImage image;
  ASSERT_TRUE(decodePngFile(path, image));
  EXPECT_EQ(image.width, 5);
  EXPECT_EQ(image.height, 4);
  expectPngcheckPasses(path);
}

TEST_F(PngWriter, BadHeadersAreRefusedWithTheirMessageAndNoFile) {
  // The cases lie on both sides of the limits: 16 bits pass with colour type 0 but not with 3, and
  // 256 palette colours pass while 257 and -1 do not.
  const struct {
    std::uint32_t width, height;
    int bitDepth, colorType, paletteCount;
    const char* message;  // empty: accepted
  } cases[] = {
      {0, 2, 8, 2, 0, "Invalid PNG image dimension.\n \t\t\twidth: 0\nHeight: 2"},
      {3, 0, 8, 2, 0, "Invalid PNG image dimension.\n \t\t\twidth: 3\nHeight: 0"},
      {3, 2, 0, 2, 0, "Invalid PNG bit depth."},
      {3, 2, 17, 2, 0, "Invalid PNG bit depth."},
      {3, 2, 8, 5, 0, "Invalid PNG color type 5."},
      {3, 2, 16, 3, 0, "Bit depth of 16 is invalid\nfor color type 3"},
      {3, 2, 4, 2, 0, "Bit depth of 4 is invalid\nfor color type 2"},
      {3, 2, 8, 2, 257, "PNG error: Invalid number of colors in palette: 257"},
      {3, 2, 8, 2, -1, "PNG error: Invalid number of colors in palette: -1"},
      {3, 2, 16, 0, 0, ""},
      {3, 2, 8, 2, 256, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    PngWriteRequest request;
    request.width = c.width;
    request.height = c.height;
    request.bitDepth = c.bitDepth;
    request.colorType = c.colorType;
    request.paletteCount = c.paletteCount;
    // The recorder gathers messages over all cases, so each case compares with the count before
    // its own call.
    const std::size_t before = messages.requests().size();
    const int valid = validatePngHeader(request);
    if (*c.message == 0) {
      EXPECT_EQ(valid, 1);
      EXPECT_EQ(messages.requests().size(), before);
      continue;
    }
    EXPECT_EQ(valid, 0);
    ASSERT_EQ(messages.requests().size(), before + 1);
    EXPECT_EQ(messages.requests().back().text, c.message);
    EXPECT_EQ(messages.requests().back().caption, kPngMessageCaption);
    // Through the writer too: refused before any file is made.
    const std::string path = folder / "refused.png";
    // The name and pixels are filled in only now; validatePngHeader did not need them.
    request.fileName = path.c_str();
    request.pixels = kPixels.data();
    EXPECT_EQ(writePng(request), 0);
    EXPECT_FALSE(exists(path));
  }
}

TEST_F(PngWriter, UnwritablePlacesAndOddPixelBuffersAreToldAndLeaveNothing) {
  // The folder in this path is never made, and the writer is expected to report that instead of
  // creating it.
  const std::string missing = folder / "no such folder/out.png";
  EXPECT_EQ(writePng(rgbRequest(missing, kPixels, 3, 2)), 0);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text, "Couldn't create png file " + missing + ".");
  EXPECT_FALSE(exists(missing));

  // A pixel buffer is three bytes a pixel: an RGBA request over it would read past its end.
  const std::string path = folder / "rgba.png";
  PngWriteRequest rgba = rgbRequest(path, kPixels, 3, 2);
  // Colour type 6 has four bytes a pixel, so 3 by 2 would need 24 bytes where kPixels holds 18.
  rgba.colorType = 6;
  EXPECT_EQ(writePng(rgba), 0);
  EXPECT_EQ(messages.requests().size(), 2u);
  EXPECT_FALSE(exists(path));

  EXPECT_TRUE(writeRgbPng(String(path.c_str()), kPixels.data(), 3, 2));
  // A negative width must be refused as it is, not turned into a huge unsigned one.
  EXPECT_FALSE(writeRgbPng(String(path.c_str()), kPixels.data(), -3, 2));
}

// Without a file name the save dialog asks for one; the kept image is written under the chosen
// name (".png" added), an existing file only after the overwrite question, and a closed dialog
// writes nothing.
class PngSaveDialog : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The type registry is shared by the whole test program, so it is filled only if no earlier
    // test has done so.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    previousSink = setMessageSink(&messages);
  }
  void TearDown() override {
    setMessageSink(previousSink);
    // The global dialog is dropped so that the next test does not find this one's.
    g_fileDialog = nullptr;
    UiTest::TearDown();
  }
  // Acts as the user picking a file. The name is set before open, because setting open makes the
  // dialog use the name. A failed assertion here ends only this helper, and the calling test runs
  // on.
  void choose(const std::string& name) {
    ASSERT_TRUE(findOpenFileDialog());
    g_fileDialog->fileNode->filename.set(name.c_str());
    g_fileDialog->fileNode->open.set(true);
  }

  TempFolder folder;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(PngSaveDialog, TheChosenNameTakesTheImageAndAnExistingFileIsAskedFor) {
  PngWriteRequest request = rgbRequest("", kPixels, 3, 2);
  // The null name is what opens the dialog. writePng then returns 0, as nothing is written until a
  // name is chosen.
  request.fileName = nullptr;
  EXPECT_EQ(writePng(request), 0);
  choose(folder / "shot");
  DecodedImage image;
  ASSERT_TRUE(decodePngFile(folder / "shot.png", image));
  EXPECT_EQ(image.width, 3);
  EXPECT_FALSE(findOpenFileDialog()) << "the dialog closes after the write";

  // The old content is no PNG, so the successful decode at the end proves that the file was
  // replaced.
  folder.write("old.png", "old");
  EXPECT_EQ(writePng(request), 0);
  choose(folder / "old.png");
  ASSERT_TRUE(openQuestion());
  EXPECT_EQ(folder.read("old.png"), "old");
  // Closing the question without an answer leaves the file alone and the dialog open, which lets
  // choose run again.
  closeQuestion();
  EXPECT_EQ(folder.read("old.png"), "old");
  choose(folder / "old.png");
  ASSERT_TRUE(openQuestion());
  openQuestion()->buttons.data[0]->act();  // yes
  EXPECT_TRUE(decodePngFile(folder / "old.png", image));
  EXPECT_TRUE(messages.requests().empty());
}

}  // namespace
