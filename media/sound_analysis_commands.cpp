/*
 * Turns a text of frequency tracks into small triangles in the selected part, and shifts a part's
 * vertices by random depths. TrackTokens cuts the text into words, and nextToken, nextNumber and
 * nextInteger read them, throwing when the text ends or a value is not finite.
 * parseFrequencyTracks catches both and hands back a reason instead, so loadArtFromTextFile clears
 * the part's geometry only once the whole list has been read.
 */
#include "media/sound_analysis_commands.h"

#include <cmath>

#include "core/modified.h"
#include "core/random15.h"
#include "core/scene_text.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/settings.h"
#include "platform/message_box.h"
#include "sceneio/file_text.h"

namespace {

// Half the side's height of the triangle around a track point, and its reach in x.
constexpr float kTriangleRadius = 0.008f;
// 0.008 times half the square root of 3, so with corners at x - 0.008 and x + 0.004 the triangle
// is equilateral and centred on its point.
constexpr float kTriangleHalfWidth = 0.006928203f;

// Keeps a bare pointer into the string it is given, so that string must outlive it.
class TrackTokens {
 public:
  explicit TrackTokens(const String& text) : text_(text.text()), length_(text.length()) {}

  void skipLine() {
    while (pos_ < length_ && text_[pos_] != '\n') ++pos_;
    if (pos_ < length_) ++pos_;
  }

  // The next token; false at the end of the text.
  bool next(std::string& token) {
    for (;;) {
      while (pos_ < length_ && isSeparator(text_[pos_])) ++pos_;
      // A comment can be followed by blanks or by another comment, so the skipping starts over
      // after each one.
      if (pos_ < length_ && text_[pos_] == '#') {
        skipLine();
        continue;
      }
      break;
    }
    if (pos_ >= length_) return false;
    const int start = pos_;
    while (pos_ < length_ && !isSeparator(text_[pos_]) && text_[pos_] != '#') ++pos_;
    token.assign(text_ + start, std::size_t(pos_ - start));
    return true;
  }

 private:
  // Without the cast, bytes above 127 would be negative where char is signed and would count as
  // blanks.
  static bool isSeparator(char c) { return static_cast<unsigned char>(c) <= ' ' || c == ','; }

  const char* text_;
  int length_;
  int pos_ = 0;
};

struct TrackFileEnds {};
struct NotFinite {};

std::string nextToken(TrackTokens& tokens) {
  std::string token;
  if (!tokens.next(token)) throw TrackFileEnds{};
  return token;
}

double nextNumber(TrackTokens& tokens) {
  const double value = textToDouble(nextToken(tokens).c_str());
  if (!std::isfinite(value)) throw NotFinite{};
  return value;
}

// A word where an integer stands reads as 0.
long long nextInteger(TrackTokens& tokens) {
  const double value = nextNumber(tokens);
  // Casting a double too large for the integer type is undefined; a count of 1e15 or more becomes
  // -1 and its loop runs zero times.
  return std::fabs(value) < 1e15 ? static_cast<long long>(value) : -1;
}

Art* selectedPart() {
  return dynamic_cast<Art*>(selectedNodeIfAny());
}

void tellUser(const String& text) {
  showMessage(text.text(), messageOk | messageIconExclamation);
}

void appendTrackTriangle(Art& part, const FrequencyTrackPoint& point, int firstEntry) {
  M_<Vec3<float>>& coords = part.coord.value;
  const float x = float(point.time), y = float(point.gain), z = float(-point.frequency / 10000);
  const int first = coords.count;
  coords.append(Vec3<float>{x - kTriangleRadius, y, z});
  coords.append(Vec3<float>{x + kTriangleRadius / 2, y, z + kTriangleHalfWidth});
  coords.append(Vec3<float>{x + kTriangleRadius / 2, y, z - kTriangleHalfWidth});
  S_Triangle triangle;
  // Each corner pairs a coordinate index with an entry index shifted by firstEntry: coordinate 6
  // with firstEntry 100 uses entry 106.
  for (int k = 0; k < 3; ++k) triangle.corners[k] = S_Corner{&part, first + k, first + k + firstEntry};
  part.triangles.append(triangle);
}

}  // namespace

// On failure points still holds what was read before the fault, so use it only after true. The
// points of all tracks land in one list, with no mark between tracks.
bool parseFrequencyTracks(const String& text, std::vector<FrequencyTrackPoint>& points, String& error) {
  TrackTokens tokens(text);
  points.clear();
  try {
    tokens.skipLine();
    tokens.skipLine();
    nextToken(tokens);
    const long long trackCount = nextInteger(tokens);
    tokens.skipLine();
    nextToken(tokens);
    for (long long t = 0; t < trackCount; ++t) {
      nextInteger(tokens);
      const long long count = nextInteger(tokens);
      nextNumber(tokens);
      nextNumber(tokens);
      for (long long i = 0; i < count; ++i) {
        FrequencyTrackPoint point;
        point.time = nextNumber(tokens);
        point.frequency = nextNumber(tokens);
        point.gain = nextNumber(tokens);
        points.push_back(point);
      }
    }
  } catch (const TrackFileEnds&) {
    error = "the file ends before the tracks it names";
    return false;
  } catch (const NotFinite&) {
    error = "it holds a number that is not finite";
    return false;
  }
  return true;
}

void loadArtFromTextFile() {
  Art* part = selectedPart();
  if (!part) return;
  const String path = settingsNode ? settingsNode->frequencyTrackFile.value : String();
  if (path.length() == 0) {
    tellUser("No frequency tracks were imported: the setting frequencyTrackFile names no file");
    return;
  }
  String text, error;
  std::vector<FrequencyTrackPoint> points;
  if (!readWholeFile(path, text, error) || !parseFrequencyTracks(text, points, error)) {
    tellUser(path + " was not imported: " + error);
    return;
  }
  Effect* effect = part->effectiveEffect;
  // Taken before the geometry is cleared, so the new corners are numbered after the entries the
  // effect holds now.
  const int firstEntry = effect ? effect->entryCount() : 0;
  part->clearGeometry();
  for (const FrequencyTrackPoint& point : points) appendTrackTriangle(*part, point, firstEntry);
  // The colours reach every new corner's entry.
  if (auto* colours = dynamic_cast<ColorEffect*>(effect))
    colours->color.value.resize(std::max(colours->color.value.count, firstEntry + part->coord.value.count));
  if (Quiltex* model = part->model) {
    model->rebuildVertexUserLists();
    model->rebuildParts();
    model->validatePartLinks();
  }
  markModified();
}

void jitterArtZ() {
  Art* part = selectedPart();
  if (!part) return;
  M_<Vec3<float>> coords = part->coord.value;
  // A fraction of 0.75 moves the vertex by 0.005.
  for (Vec3<float>& vertex : coords) vertex.z += randomFraction() * 0.02f - 0.01f;
  part->coord.set(coords);
  markModified();
}
