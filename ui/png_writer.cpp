/*
 * Checks a PNG request, encodes the image in memory with libpng and writes the finished bytes to a
 * file. Because encoding comes first, a failed encoding leaves the disk untouched. With a file
 * name, writePng does all this in one call. Without one, the bytes wait in g_pendingPng while the
 * save dialog is open, and the dialog's callbacks finish the work later, after an overwrite
 * question if the file exists. Failures found here are shown in a message box and reported as 0 or
 * false.
 */
#include "ui/png_writer.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <new>
#include <vector>

#include "core/editor_state.h"
#include "core/program_state.h"
#include "platform/file_ops.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "ui/file_dialog.h"
#include "ui/file_kinds.h"
#include "ui/question_window.h"
#include "ui/window_stack.h"

namespace {

// Text beyond 511 characters is cut off, which a very long path can cause.
void showPngMessage(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  showMessage(text, messageOk | messageIconStop, kPngMessageCaption);
}

// Call only after isPngColorType: the default case would accept an unknown type such as 5 at 8
// bits.
bool acceptsBitDepth(int colorType, int bitDepth) {
  switch (colorType) {
    case 0:
      return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
      return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    default:  // 2, 4, 6
      return bitDepth == 8 || bitDepth == 16;
  }
}

bool isPngColorType(int colorType) {
  return colorType == 0 || colorType == 2 || colorType == 3 || colorType == 4 || colorType == 6;
}

// libpng calls this for each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  // A C++ exception must not pass through libpng's C frames, so lack of memory is turned into a
  // libpng error, which ends at the jump point in encodeWithLibpng.
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

// Memory needs no flushing, but with a null function libpng would use its own, which takes the io
// pointer for a FILE.
void flushNothing(png_structp) {}

enum class EncodeResult { written, noWriteStructure, noInfoStructure, libraryError };

void describeImage(png_structp png, png_infop info, const PngWriteRequest& request) {
  // The header goes first, since libpng checks the later chunks against it.
  png_set_IHDR(png, info, request.width, request.height, request.bitDepth, request.colorType,
               request.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  // The two gray types, 0 and 4, may not carry a palette, so one given with them is left out.
  if (request.paletteCount > 0 && request.colorType != 0 && request.colorType != 4)
    png_set_PLTE(png, info, request.palette, request.paletteCount);
  if (request.gamma > 0.0) png_set_gAMA(png, info, request.gamma);
  if (request.textCount > 0) png_set_text(png, info, request.text, request.textCount);
  if (request.writeTime) {
    png_time now;
    // Converts to UTC, as the time chunk requires.
    png_convert_from_time_t(&now, std::time(nullptr));
    png_set_tIME(png, info, &now);
  }
  // Alpha values belong to palette entries, the single transparent colour to gray or RGB images;
  // either is enough to write the chunk.
  if (request.transColor || (request.transCount > 0 && request.transAlpha))
    png_set_tRNS(png, info, request.transAlpha, request.transCount, request.transColor);
}

// libpng reports its errors by jumping back to the set point, so this frame holds nothing that a
// jump would leave half made: the row pointers are made before the jump point and only read after.
EncodeResult encodeWithLibpng(const PngWriteRequest& request, std::vector<png_bytep>& pixelRows,
                              std::vector<std::uint8_t>& out) {
  // With no error handlers given, libpng uses its own, which jump to the point set below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return EncodeResult::noWriteStructure;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return EncodeResult::noInfoStructure;
  }
  // setjmp gives 0 on the first pass; a libpng error comes back here with another value. png and
  // info are not changed in between, so they still hold what must be freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return EncodeResult::libraryError;
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  if (request.rowWritten) png_set_write_status_fn(png, request.rowWritten);
  describeImage(png, info, request);
  png_write_info(png, info);
  if (request.rows) {
    // Rows handed over one by one must be sent once per pass, seven times for an interlaced image;
    // png_write_image does these passes itself.
    const int passes = request.interlace ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
      for (std::uint32_t row = 0; row < request.height; ++row) png_write_row(png, request.rows[row]);
  } else {
    png_write_image(png, pixelRows.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return EncodeResult::written;
}

// The whole file in memory; false after a message.
bool encodePng(const PngWriteRequest& request, std::vector<std::uint8_t>& out) {
  // Owned here and not in encodeWithLibpng, so a jump out of libpng cannot skip its destructor.
  std::vector<png_bytep> pixelRows;
  if (!request.rows) {
    try {
      pixelRows.resize(request.height);
    } catch (const std::bad_alloc&) {
      showPngMessage("Couldn't allocate enough memory");
      return false;
    }
    // Widened before multiplying, so a large width doesn't wrap at 32 bits. At width 100 the
    // stride is 300 and row 2 starts at byte 600.
    const std::size_t stride = std::size_t(request.width) * 3;
    for (std::uint32_t i = 0; i < request.height; ++i)
      pixelRows[i] = const_cast<png_bytep>(request.pixels + i * stride);
  }
  switch (encodeWithLibpng(request, pixelRows, out)) {
    case EncodeResult::written:
      return true;
    case EncodeResult::noWriteStructure:
      showPngMessage("Pnglib couldn't create a write structure");
      return false;
    case EncodeResult::noInfoStructure:
      showPngMessage("Pnglib couldn't create an info structure.");
      return false;
    case EncodeResult::libraryError:
      break;
  }
  showPngMessage("Pnglib error [from setjmp()].");
  return false;
}

bool writeEncodedPng(const char* path, const std::vector<std::uint8_t>& bytes) {
  if (writeFileSafely(path, bytes.data(), bytes.size(), false)) return true;
  showPngMessage("Couldn't create png file %s.", path);
  return false;
}

// The image waiting for the save dialog's name, encoded when it was asked for.
struct PendingPng {
  std::vector<std::uint8_t> bytes;
  String path;
};

// Outlives writePng, which returns while the dialog is still open; the caller's pixels are no
// longer needed by then.
PendingPng g_pendingPng;
EDITOR_STATE(g_pendingPng)

PendingPng& pendingPng() {
  return g_pendingPng;
}

void closePngDialog() {
  if (FileCP* dialog = findOpenFileDialog()) closeWindow(dialog);
}

// Runs directly for a new file, or later as the first answer to the overwrite question. It takes
// no arguments, so the path must already be stored.
void writePendingPng() {
  closeQuestion();
  // If the write fails the dialog stays open, and another name can be tried.
  if (writeEncodedPng(pendingPng().path.text(), pendingPng().bytes)) closePngDialog();
}

// The save dialog's default extension: a name whose last part has no "." gets ".png".
void addDefaultExtension(String& name) {
  const char* text = name.text();
  const char* dot = nullptr;
  for (const char* c = text; *c; ++c) {
    // A slash forgets dots in folder names: "v1.2/frame" becomes "v1.2/frame.png", while
    // "frame.jpg" stays as it is.
    if (*c == '/') dot = nullptr;
    if (*c == '.') dot = c;
  }
  if (!dot) name.append(".png");
}

// A chosen name gets the default extension "png" when it has none; an existing file is replaced
// only after the overwrite question.
void savePendingPngAs(const String& chosen) {
  String name = chosen;
  addDefaultExtension(name);
  FileCP* dialog = findOpenFileDialog();
  // A typed name is taken relative to the folder the dialog shows.
  pendingPng().path = dialog ? typedPath(name, dialog->folderPath) : name;
  if (isRegularFile(pendingPng().path.text())) {
    // The call returns before the answer; the other two answers close only the question and leave
    // the bytes pending.
    showQuestion3(String("overwrite ") + name + " ?", writePendingPng, closeQuestion, closeQuestion);
    return;
  }
  writePendingPng();
}

void askForPngName(std::vector<std::uint8_t>&& bytes) {
  // Stored before the dialog opens, because its callback reads them from there.
  pendingPng().bytes = std::move(bytes);
  openFileDialog("Save png file", "save", savePendingPngAs, pngFileKind, false, "*.png", String(),
                 dataFolderPath);
}

}  // namespace

// Returns 1 for a usable header and 0 after a message. The order matters: the colour type is
// checked before its bit depth. A depth of 3 passes the range test but fails the combined one.
int validatePngHeader(const PngWriteRequest& request) {
  if (request.width == 0 || request.height == 0) {
    showPngMessage("Invalid PNG image dimension.\n \t\t\twidth: %d\nHeight: %d", int(request.width),
                   int(request.height));
    return 0;
  }
  if (request.bitDepth < 1 || request.bitDepth > 16) {
    showPngMessage("Invalid PNG bit depth.");
    return 0;
  }
  if (!isPngColorType(request.colorType)) {
    showPngMessage("Invalid PNG color type %d.", request.colorType);
    return 0;
  }
  if (!acceptsBitDepth(request.colorType, request.bitDepth)) {
    showPngMessage("Bit depth of %d is invalid\nfor color type %d", request.bitDepth, request.colorType);
    return 0;
  }
  // 0 means no palette was given.
  if (request.paletteCount < 0 || request.paletteCount > 256) {
    showPngMessage("PNG error: Invalid number of colors in palette: %d", request.paletteCount);
    return 0;
  }
  return 1;
}

int writePng(const PngWriteRequest& request) {
  if (!validatePngHeader(request)) return 0;
  // A pixel buffer is read three bytes a pixel: any other layout would be read past its end.
  if (!request.rows && (!request.pixels || request.bitDepth != 8 || request.colorType != 2)) {
    showPngMessage("A pixel buffer holds 8-bit RGB pixels only: bit depth %d, color type %d", request.bitDepth,
                   request.colorType);
    return 0;
  }
  std::vector<std::uint8_t> bytes;
  if (!encodePng(request, bytes)) return 0;
  if (!request.fileName) {
    askForPngName(std::move(bytes));
    // 0 here means only that no file has been written yet; the dialog may still write it.
    return 0;
  }
  return writeEncodedPng(request.fileName, bytes) ? 1 : 0;
}

bool writeRgbPng(const String& path, const std::uint8_t* rgb, int width, int height) {
  PngWriteRequest request;
  // Points into path's text, which stays valid because a named request finishes within this call.
  request.fileName = path.text();
  // A negative size becomes 0, which validatePngHeader rejects; a plain cast would turn -1 into
  // 4294967295.
  request.width = std::uint32_t(width < 0 ? 0 : width);
  request.height = std::uint32_t(height < 0 ? 0 : height);
  request.bitDepth = 8;
  request.colorType = 2;
  request.pixels = rgb;
  return writePng(request) == 1;
}
