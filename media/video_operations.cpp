/*
 * Works on a Video's frameRef, the list that maps timeline frames to png files, and on those png
 * files. The editing functions only rewrite the list, so timing changes without a picture being
 * touched. The two functions that process pictures borrow one VideoFrame from frameBufferFor, look
 * each timeline index up with frameRefHas, build the path with makeFrameFileName and store the
 * result through writeFrame. Both loops stop at the first missing entry or failed write, and files
 * written up to then stay as they are.
 */
#include "media/video_operations.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "media/media_files.h"
#include "media/video_frames.h"
#include "media/video_panel.h"
#include "nodes/settings.h"
#include "platform/device.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "ui/control_panel.h"
#include "ui/png_writer.h"
#include "ui/text_cell_commands.h"

namespace {

// A 14-byte file header and a 40-byte info header; the pixel rows are taken to follow at once.
constexpr int kBmpHeaderBytes = 54;

void tellUser(const String& text) {
  showMessage(text.text(), messageOk | messageIconExclamation);
}

bool fileOpens(const String& path) {
  std::FILE* file = std::fopen(path.text(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// The picture the operations read frames into: the video panel's while it shows the Video, else one
// of the size of the Video's chosen file. False (logged) when that size cannot be read.
VideoFrame* frameBufferFor(Video& video, VideoFrame& own) {
  // The panel's picture is lent, not copied, so an operation leaves the last frame it read in it
  // until the panel paints again. A width of 0 means the panel has no frame size yet.
  if (VideoControlPanel* panel = openVideoPanel())
    if (panel->video() == &video && panel->frame.width > 0) return &panel->frame;
  video.update();
  PngHeader header;
  if (!readPngHeader(video.file.value, header) || header.width <= 0 || header.height <= 0) return nullptr;
  own.resize(header.width, header.height);
  return &own;
}

// The operation text opens the message, as in "The mask was not blended over every frame: timeline
// frame 12 has no entry in the video's frameRef".
bool frameRefHas(const Video& video, int index, const char* operation) {
  if (index >= 0 && index < video.frameRef.value.count) return true;
  String text(operation);
  text += ": timeline frame ";
  text.appendInt(index);
  text += " has no entry in the video's frameRef";
  tellUser(text);
  return false;
}

// The png writer tells the user why a frame could not be written.
bool writeFrame(const String& path, const VideoFrame& frame) {
  return writeRgbPng(path, frame.rgb.data(), frame.width, frame.height);
}

// Each byte becomes unsigned before its shift, so a top byte of 128 or more is not shifted into an
// int's sign bit. Bytes 64, 1, 0, 0 give 64 + 256 = 320. The caller must make sure that at + 3
// lies inside the vector.
int readLittleEndian32(const std::vector<unsigned char>& bytes, int at) {
  return int(unsigned(bytes[at]) | (unsigned(bytes[at + 1]) << 8) | (unsigned(bytes[at + 2]) << 16) |
             (unsigned(bytes[at + 3]) << 24));
}

// The mask file's bytes when it is a 32-bit BMP of the frame's size holding every pixel; else a
// message and false.
bool readAlphaMask(const String& path, int width, int height, std::vector<unsigned char>& mask) {
  if (path.length() == 0) {
    tellUser("No mask was blended: the setting alphaMaskFile names no file");
    return false;
  }
  std::ifstream in(path.text(), std::ios::binary);
  // The product is formed in size_t so that large pictures do not overflow int; 640 x 480 needs 54
  // + 1228800 = 1228854 bytes.
  const std::size_t needed = kBmpHeaderBytes + std::size_t(width) * std::size_t(height) * 4;
  if (in) mask.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The size test must come before the indexing: it guarantees at least 54 bytes, which covers
  // every offset read here. A BMP stored from the top down has a negative height and so fails the
  // comparison.
  const bool isMask = in && mask.size() >= needed && mask[0] == 'B' && mask[1] == 'M' &&
                      readLittleEndian32(mask, 18) == width && readLittleEndian32(mask, 22) == height &&
                      mask[28] == 32 && mask[29] == 0;
  if (isMask) return true;
  String text("No mask was blended: ");
  text += path;
  text += " is not a 32-bit BMP picture of ";
  text.appendInt(width);
  text += " x ";
  text.appendInt(height);
  text += " pixels";
  tellUser(text);
  return false;
}

void blendMask(VideoFrame& frame, const std::vector<unsigned char>& mask) {
  for (int y = 0; y < frame.height; ++y) {
    std::uint8_t* pixel = frame.row(y);
    // Frame row 0 is the top one while the mask starts with the bottom row, so in a frame 480 high
    // row 0 takes mask row 479. Rows of 4-byte pixels need no padding.
    const unsigned char* in = mask.data() + kBmpHeaderBytes + std::size_t(frame.height - 1 - y) * frame.width * 4;
    for (int x = 0; x < frame.width; ++x, pixel += 3, in += 4) {
      // With alpha 128 a frame value of 200 and a mask value of 100 give (200 * 127 + 100 * 128)
      // >> 8 = 149. The shift divides by 256, so the result is at most 254 and fits the byte.
      const unsigned alpha = in[3];
      for (int c = 0; c < 3; ++c)  // frame R, G, B against mask bytes R (2), G (1), B (0)
        pixel[c] = std::uint8_t((pixel[c] * (255 - alpha) + in[2 - c] * alpha) >> 8);
    }
  }
}

}  // namespace

void setPeriodFromVideo() {
  Anim* anim = activeAnim();
  VideoControlPanel* panel = openVideoPanel();
  // The search below starts at the panel's frameOffset, a number that belongs to the Video shown
  // there, so the animation must hold that very Video.
  if (!anim || !panel || anim->video.value.get() != panel->video()) {
    tellUser("set period from video needs an open animation whose Video shows in the video panel");
    return;
  }
  Video& video = *panel->video();
  video.update();
  // The length of the list doubles as the next offset to try, and the first number without a file
  // ends the run: files 5, 6 and 8 from offset 5 give two entries.
  M_<int> found;
  while (fileOpens(makeFrameFileName(video.sequencePrefix, panel->frameOffset + found.count, video.digitCount)))
    found.append(found.count);
  if (found.count < 2) {
    String text("The period stays: ");
    text.appendInt(found.count);
    text += " frame file of the sequence was found, and a period needs two";
    tellUser(text);
    return;
  }
  video.frameRef.value = found;
  // The period spans the gaps between frames, one fewer than the frames: 25 frames at 24 steps a
  // second last 1 second.
  anim->period.set((found.count - 1) / double(anim->stepsPerSecond.value));
  paintControlPanels();
}

void repeatVideoFrame(Video& video, int first, int count) {
  M_<int>& refs = video.frameRef.value;
  if (count < 1 || first < 0 || first >= refs.count) return;
  const int repeated = refs.data[first];
  const int oldCount = refs.count;
  refs.resize(oldCount + count);
  // Moving from the end backwards keeps an entry from being overwritten before it has moved. For
  // [7, 8, 9] with first 0 and count 1, 9 goes to index 3, 8 to 2 and 7 to 1, which gives [7, 7,
  // 8, 9].
  for (int i = oldCount - 1; i >= first; --i) refs.data[i + count] = refs.data[i];
  for (int i = first; i < first + count; ++i) refs.data[i] = repeated;
}

void eraseVideoFrames(Video& video, int first, int count) {
  M_<int>& refs = video.frameRef.value;
  if (count < 1 || first < 0 || first >= refs.count) return;
  // Comparing with what is left avoids the sum first + count, which could overflow; count 10 from
  // first 3 of 5 entries erases 2.
  refs.eraseRange(first, count < refs.count - first ? count : refs.count - first);
}

bool writeVideoOutputFrames(Video& video, int firstNumber, int count) {
  if (currentFileName.length() == 0) {
    tellUser("The video frames were not written: the scene has no file name to write them beside");
    return false;
  }
  const String folder = folderOfPath(currentFileName) + "output";
  if (!createFolderPath(folder.text())) {
    tellUser(String("The folder ") + folder + " could not be made");
    return false;
  }
  VideoFrame own;
  VideoFrame* frame = frameBufferFor(video, own);
  if (!frame) return false;
  video.update();
  // The output number follows the timeline index and not the source file, so repeated entries
  // become separate files. A count of 0 or less writes nothing and still answers true.
  for (int i = 0; i < count; ++i) {
    if (!frameRefHas(video, i, "The video frames were not all written")) return false;
    video.frameFileName = makeFrameFileName(video.sequencePrefix, video.frameRef.value.data[i], video.digitCount);
    readPngFrame(video.frameFileName, frame->width, frame->height, *frame);
    if (!writeFrame(folder + "/frame" + zeroPaddedNumber(firstNumber + (long long)i, video.digitCount) + ".png",
                    *frame))
      return false;
  }
  return true;
}

bool compositeAlphaMask(Anim& anim, Video& video) {
  VideoFrame own;
  VideoFrame* frame = frameBufferFor(video, own);
  if (!frame) return false;
  std::vector<unsigned char> mask;
  if (!readAlphaMask(settingsNode ? settingsNode->alphaMaskFile.value : String(), frame->width, frame->height, mask))
    return false;
  video.update();
  // The selection is a fraction of the period: 0.25 to 0.75 of 4 seconds at 24 steps a second is
  // 48 steps, and since both ends count, 49 timeline frames are visited.
  const double span = (anim.selectionEnd - anim.selectionStart) * anim.period.value * anim.stepsPerSecond.value;
  const int last = int(span + 0.5);
  // Repeated frameRef entries name the same file, and a second blend would lay the mask over its
  // own result. The set lasts for one call only, so calling again blends the same files again.
  std::unordered_set<int> processed;
  for (int i = 0; i <= last; ++i) {
    if (!frameRefHas(video, video.currentFrame + i, "The mask was not blended over every frame")) return false;
    const int number = video.frameRef.value.data[video.currentFrame + i];
    if (!processed.insert(number).second) continue;
    video.frameFileName = makeFrameFileName(video.sequencePrefix, number, video.digitCount);
    // A file that cannot be read is passed over, since writing it would store a picture that is
    // not its own.
    if (!readPngFrame(video.frameFileName, frame->width, frame->height, *frame)) continue;
    blendMask(*frame, mask);
    if (!writeFrame(video.frameFileName, *frame)) return false;
  }
  return true;
}
