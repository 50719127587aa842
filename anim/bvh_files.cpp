// Reading BVH motion files: the hierarchy and frames are parsed here, then written as the scene
// text of a model, its bone lathes and an animation, which the scene reader turns into nodes.

#include "anim/bvh_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "anim/anim.h"
#include "anim/anim_on_frame.h"
#include "anim/track_bindings.h"
#include "core/scene.h"
#include "core/scene_text.h"
#include "core/values.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "sceneio/file_text.h"
#include "sceneio/load_scene.h"
#include "sceneio/scene_tree_naming.h"
#include "script/words.h"

namespace {

// BVH lengths are inches.
constexpr double kInchesPerMetre = 39.37;
// Offsets and position channels are multiplied by this on reading, so 39.37 in the file becomes 1
// in the scene.
constexpr double kMetresPerInch = 1 / kInchesPerMetre;
constexpr double kPi = 3.14159265358979323846;

// Thrown by BvhReader::fail at the first grammar error and caught in readBvhText, so the parsing
// methods need no error returns.
struct BvhFailure {
  String reason;
};

// Children are kept as indices into joints_ rather than pointers, because that vector can
// reallocate while the hierarchy is still being read.
struct Joint {
  std::string name;  // unique DEF name
  Vec3<float> pivot;
  std::vector<int> children;
};

// A line from a joint to one of its children or to its End Site. The start is the sum of the
// OFFSETs from the root down to the joint; the vector is the OFFSET of the far end alone. Both are
// in metres.
struct Bone {
  int joint;
  Vec3<float> start;
  Vec3<float> vector;
};

// One channel group: its kind, the axis of each of its three channels (-1: none), and the values
// it reads, three (a position) or four (a rotation) per frame.
struct Track {
  bool rotation;
  int axes[3];
  int joint;
  // False for each position group after the first in the file. Its numbers are still read, to keep
  // the following ones aligned, but no interpolator is written for it.
  bool kept;
  std::vector<float> values;
};

// Nine significant digits are enough to bring a float back unchanged when the text is parsed.
void appendNumber(std::string& out, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  out += buffer;
}

void appendVector(std::string& out, const Vec3<float>& v) {
  appendNumber(out, v.x);
  out += ' ';
  appendNumber(out, v.y);
  out += ' ';
  appendNumber(out, v.z);
}

// A recursive-descent parser with pos_ as its single cursor. read() has to finish before
// sceneText() is called, because it fills the joints, bones and tracks that sceneText() writes
// out. The text is held by reference and must outlive the reader.
class BvhReader {
 public:
  explicit BvhReader(const String& text) : text_(text) {}

  // Several ROOT hierarchies may follow one another. The loop ends at the first other word, which
  // must then be MOTION.
  void read() {
    if (!keyword("HIERARCHY")) fail("the file does not start with HIERARCHY");
    while (keyword("ROOT")) roots_.push_back(readJoint(-1, Vec3<float>{}));
    if (roots_.empty()) fail("the hierarchy has no ROOT joint");
    expectKeyword("MOTION");
    readMotion();
  }

  // The scene text of the model and its animation, with the onFrame lines in bindings.
  std::string sceneText(std::string& bindings) const;

  float stepsPerSecond = 0;

 private:
  // The byte given is where the cursor stands when the failure is noticed. For an unexpected word
  // that is just past the word, since token() has consumed it by then.
  [[noreturn]] void fail(const char* reason) const {
    String message(reason);
    message += " (at byte ";
    message.appendInt(pos_);
    message += ")";
    throw BvhFailure{message};
  }

  // The unsigned type matters: with a signed char, bytes above 127 would be negative and pass as
  // separators.
  bool isSeparator(unsigned char c) const { return c <= ' ' || c == ','; }

  // Moves the cursor over whitespace before testing, and peek(), keyword() and token() count on
  // that. A last byte that is a lone separator or '#' also counts as the end.
  bool atEnd() {
    skipSceneWhitespace(text_, pos_);
    if (pos_ >= text_.length()) return true;
    const unsigned char c = static_cast<unsigned char>(text_.at(unsigned(pos_)));
    return pos_ == text_.length() - 1 && (isSeparator(c) || c == '#');
  }

  // The '\0' given at the end matches neither a brace nor the start of a number, so callers fail
  // there instead of reading past the text.
  char peek() { return atEnd() ? '\0' : text_.at(unsigned(pos_)); }

  // readBody tries its alternatives one after another through this, which relies on a mismatch
  // leaving the cursor at the word.
  bool keyword(const char* word) { return !atEnd() && acceptKeyword(text_, pos_, word); }

  void expectKeyword(const char* word) {
    if (!keyword(word)) fail((std::string("expected ") + word).c_str());
  }

  void expectChar(char c) {
    if (peek() != c) fail((std::string("expected '") + c + "'").c_str());
    ++pos_;
  }

  // Stops at braces as well as separators, so "Hips{" gives "Hips" and leaves the brace for
  // expectChar.
  std::string token() {
    if (atEnd()) fail("the file ends early");
    const int start = pos_;
    while (pos_ < text_.length()) {
      const char c = text_.at(unsigned(pos_));
      if (isSeparator(static_cast<unsigned char>(c)) || c == '{' || c == '}') break;
      ++pos_;
    }
    // Reached when a brace stands where the name should be, as in "JOINT {".
    if (pos_ == start) fail("a name is missing");
    return std::string(text_.text() + start, std::size_t(pos_ - start));
  }

  double number() {
    const char c = peek();
    if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) fail("a number is missing");
    const double value = textToFloat(text_.text() + pos_);
    skipNumberChars(text_, pos_);
    // Characters still attached to the number are passed over, so the next read begins at a
    // separator.
    while (pos_ < text_.length() && !isSeparator(static_cast<unsigned char>(text_.at(unsigned(pos_)))))
      ++pos_;
    return value;
  }

  Vec3<float> offset() {
    expectKeyword("OFFSET");
    // Separate declarators are evaluated from left to right. As arguments of one function call,
    // the three reads could run in any order and mix up the axes.
    const double x = number(), y = number(), z = number();
    return {float(x * kMetresPerInch), float(y * kMetresPerInch), float(z * kMetresPerInch)};
  }

  // Tracks and bones refer to parts by name, so no two joints may share one. A second "Hand"
  // becomes "Hand2", or "Hand3" if another joint already took "Hand2".
  std::string uniqueName(const std::string& wanted) {
    std::string base = sanitizeDefName(String(wanted.c_str())).text();
    if (base.empty()) base = "joint";
    if (names_.insert(base).second) return base;
    for (int n = 2;; ++n) {
      std::string candidate = base + std::to_string(n);
      if (names_.insert(candidate).second) return candidate;
    }
  }

  // Expects the ROOT or JOINT word to be consumed already. A root has no bone leading to it; any
  // other joint adds one from its parent's position.
  int readJoint(int parent, const Vec3<float>& parentPosition) {
    const std::string name = uniqueName(token());
    expectChar('{');
    const Vec3<float> pivot = offset();
    const int index = int(joints_.size());
    // The joint is stored before its body is read, so that its children can add themselves to it
    // by index. No reference into joints_ may be held across readBody, which can grow the vector.
    joints_.push_back(Joint{name, pivot, {}});
    if (parent >= 0) {
      joints_[std::size_t(parent)].children.push_back(index);
      bones_.push_back(Bone{parent, parentPosition, pivot});
    }
    // Positions add up along the chain: a root offset of (0, 1, 0) and a child offset of (0.5, 0,
    // 0) put the child at (0.5, 1, 0).
    const Vec3<float> position{parentPosition.x + pivot.x, parentPosition.y + pivot.y,
                               parentPosition.z + pivot.z};
    readBody(index, position);
    return index;
  }

  // Runs until this joint's own closing brace; nested joints consume theirs in the recursive
  // calls. CHANNELS, JOINT and End Site entries are accepted in any order.
  void readBody(int joint, const Vec3<float>& position) {
    for (;;) {
      if (peek() == '}') {
        ++pos_;
        return;
      }
      if (keyword("CHANNELS")) {
        // Channels are handled in groups of three, each becoming one track: a count of 3 gives one
        // group, a count of 6 two, with position or rotation first.
        const double count = number();
        readChannelGroup(joint);
        if (count == 6) readChannelGroup(joint);
      } else if (keyword("JOINT")) {
        readJoint(joint, position);
      } else if (keyword("End")) {
        expectKeyword("Site");
        expectChar('{');
        // An End Site adds a bone but no joint, so no part is made for it.
        bones_.push_back(Bone{joint, position, offset()});
        expectChar('}');
      } else {
        // Tested before token(), which would report the end of the file in less specific words.
        if (atEnd()) fail("the file ends inside a joint");
        fail((std::string("unexpected word ") + token() + " in a joint").c_str());
      }
    }
  }

  void readChannelGroup(int joint) {
    if (atEnd()) fail("the file ends in a CHANNELS list");
    // Takes the eight letters after the axis letter, so "Zrotation" gives "rotation". The end test
    // above guarantees a byte at pos_, so the length left cannot be negative, and min keeps the
    // read inside the text.
    const std::string first(text_.text() + pos_ + 1,
                            std::min<std::size_t>(8, std::size_t(text_.length() - pos_ - 1)));
    if (first != "rotation" && first != "position") fail("a channel is neither a rotation nor a position");
    Track track{first == "rotation", {-1, -1, -1}, joint, true, {}};
    static const char* const rotations[] = {"Xrotation", "Yrotation", "Zrotation"};
    static const char* const positions[] = {"Xposition", "Yposition", "Zposition"};
    const char* const* names = track.rotation ? rotations : positions;
    // Each slot takes the next name if it is one of the three of this kind, so "Zrotation
    // Xrotation Yrotation" gives {2, 0, 1}. A name that does not match leaves its slot at -1 and
    // is left for readBody to reject.
    for (int& axis : track.axes)
      for (int a = 0; a < 3 && axis < 0; ++a)
        if (keyword(names[a])) axis = a;
    if (!track.rotation) {
      // The flag covers the whole file, not one joint: if the root and a later joint both have
      // position channels, the root's group is the one animated.
      track.kept = !positionKept_;
      positionKept_ = true;
    }
    // The order of this vector is the order in which each frame's numbers are handed out, so it
    // must stay the order of the CHANNELS lists.
    tracks_.push_back(std::move(track));
  }

  // Needs the complete hierarchy first, because the tracks decide how many numbers a frame takes:
  // three for each. Line ends play no part in splitting the frames.
  void readMotion() {
    expectKeyword("Frames:");
    if (atEnd()) fail("the frame count is missing");
    frames_ = readSceneInt32(text_, pos_);
    if (frames_ < 0) fail("the frame count is negative");
    expectKeyword("Frame");
    expectKeyword("Time:");
    frameTime_ = number();
    // The negated comparison also rejects NaN, and the second test rejects a time so small that
    // its reciprocal becomes infinite.
    if (!(frameTime_ > 0) || !std::isfinite(1 / frameTime_)) fail("the frame time is not a positive number");
    // Rounded to whole steps: a frame time of 0.0333333 gives int(30.00003 + 0.5) = 30.
    stepsPerSecond = float(int(1 / frameTime_ + 0.5));
    for (int k = 0; k < frames_; ++k)
      for (Track& track : tracks_) readFrameValues(track);
  }

  void readFrameValues(Track& track) {
    // A braced list is evaluated from left to right, which keeps the numbers in file order. Three
    // are taken even when a slot has no axis or the track is not kept.
    const double v[3] = {number(), number(), number()};
    if (!track.rotation) {
      // Values go to the component their channel names, and a component without a channel stays 0.
      // With axes {2, 0, 1}, the numbers 10 20 30 become x 20, y 30, z 10 before the change to
      // metres.
      Vec3<float> p{};
      float* axes[3] = {&p.x, &p.y, &p.z};
      for (int c = 0; c < 3; ++c)
        if (track.axes[c] >= 0) *axes[track.axes[c]] = float(v[c] * kMetresPerInch);
      track.values.insert(track.values.end(), {p.x, p.y, p.z});
      return;
    }
    Rotation4d r[3];
    for (int c = 0; c < 3; ++c) {
      const int axis = track.axes[c];
      if (axis < 0) continue;
      // Builds a turn about a unit axis with the angle in radians; 90 degrees becomes about
      // 1.5708.
      r[c] =
          Rotation4d{axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0, v[c] / 180 * kPi};
    }
    // The first listed channel is the leftmost factor, and changing the order would change the
    // pose. The product is worked out in double and narrowed to float just once, when stored.
    const Rotation4d key = r[0] * (r[1] * r[2]);
    track.values.insert(track.values.end(), {float(key.x), float(key.y), float(key.z), float(key.angle)});
  }

  void writePart(std::string& out, int index) const;
  void writeBone(std::string& out, const Bone& bone) const;
  void writeTrack(std::string& out, const Track& track, std::string& bindings) const;

  const String& text_;
  int pos_ = 0;
  std::unordered_set<std::string> names_;
  std::vector<Joint> joints_;
  // Indices into joints_, as are the joint numbers in bones and tracks.
  std::vector<int> roots_;
  std::vector<Bone> bones_;
  std::vector<Track> tracks_;
  bool positionKept_ = false;
  int frames_ = 0;
  double frameTime_ = 0;
};

// Nests each child inside its parent's braces, so the part tree mirrors the joint tree and every
// pivot stays relative to its parent, as the OFFSET was.
void BvhReader::writePart(std::string& out, int index) const {
  const Joint& joint = joints_[std::size_t(index)];
  out += "DEF " + joint.name + " Part { pivotPoint ";
  appendVector(out, joint.pivot);
  if (!joint.children.empty()) {
    out += " part [\n";
    for (int child : joint.children) writePart(out, child);
    out += "]";
  }
  out += " }\n";
}

// A thin lathe along the bone, its profile closed at both ends.
void BvhReader::writeBone(std::string& out, const Bone& bone) const {
  const float length = bone.vector.length();
  // The profile is drawn up the y axis, so this turns y onto the bone's direction. A bone along x,
  // for instance, needs a quarter turn about -z.
  const Rotation turn = Rotation::fromTo(Vec3<float>{0, 1, 0}, bone.vector);
  out += "NurbsLathe { part USE " + joints_[std::size_t(bone.joint)].name + " translation ";
  appendVector(out, bone.start);
  out += " rotation ";
  appendVector(out, Vec3<float>{turn.x, turn.y, turn.z});
  out += ' ';
  appendNumber(out, turn.angle);
  out += " knot [";
  for (int i = 0; i < kBoneKnotCount; ++i) {
    out += i ? " " : "";
    appendNumber(out, kBoneKnots[i]);
  }
  // One weight for each of the 7 profile points. The knot count is the point count plus the
  // curve's order, so 10 knots make order 3; the three numbers have to change together.
  out += "] weight [1 1 1 1 1 1 1] point [";
  const BoneProfile points = boneProfile(length);
  for (int i = 0; i < kBoneProfilePoints; ++i) {
    appendNumber(out, points.point[i].x);
    out += ' ';
    appendNumber(out, points.point[i].y);
    out += i + 1 < kBoneProfilePoints ? ", " : "";
  }
  out += "] }\n";
}

// Writes one interpolator and adds the two onFrame lines that drive it. Their order matters:
// set_fraction must run before value_changed is copied to the part, or the part would lag behind.
void BvhReader::writeTrack(std::string& out, const Track& track, std::string& bindings) const {
  const std::string& part = joints_[std::size_t(track.joint)].name;
  const std::string name = (track.rotation ? "oi_" : "pi_") + part;
  const int width = track.rotation ? 4 : 3;
  out +=
      "DEF " + name + (track.rotation ? " OrientationInterpolator" : " PositionInterpolator") + " {\nkey [";
  for (int k = 0; k < frames_; ++k) {
    out += k ? " " : "";
    // Keys are spread evenly from 0 to 1, so 5 frames give 0, 0.25, 0.5, 0.75 and 1. A single
    // frame gets key 0, which avoids dividing by zero.
    appendNumber(out, frames_ > 1 ? double(k) / (frames_ - 1) : 0.0);
  }
  out += "]\nkeyValue [";
  for (std::size_t i = 0; i < track.values.size(); ++i) {
    // A comma starts each new key's values: before indices 3, 6 and so on for positions, and 4, 8
    // and so on for rotations.
    out += i == 0 ? "" : (i % std::size_t(width) == 0 ? ", " : " ");
    appendNumber(out, track.values[i]);
  }
  out += "]\n}\n";
  bindings += name + ".set_fraction = v;\n";
  bindings += part + (track.rotation ? ".rotation = " : ".translation = ") + name + ".value_changed;\n";
}

// Parts are written first because the bones name them with USE. The binding lines are appended to
// the string passed in, which later becomes the body of onFrame.
std::string BvhReader::sceneText(std::string& bindings) const {
  std::string out = "Quiltex {\neffect ColorEffect {}\nskeleton [\n";
  for (int root : roots_) writePart(out, root);
  out += "]\nbuild [ GroupBuild { build [\n";
  for (const Bone& bone : bones_) writeBone(out, bone);
  out += "] } ]\n}\nAnim {\nperiod ";
  // The period covers the gaps between frames, not the frames: 61 frames of 0.05 seconds give 60 *
  // 0.05 = 3 seconds. With no frames, max keeps it at 0.
  appendNumber(out, frameTime_ * std::floor(std::max(0, frames_ - 1) * frameTime_ / frameTime_ + 0.5));
  out += "\nchildren [\n";
  for (const Track& track : tracks_)
    if (track.kept) writeTrack(out, track, bindings);
  out += "]\n}\n";
  return out;
}

// Looks at the scene's direct children alone and gives the first match or null. The scene still
// owns the result.
Anim* animOf(Scene& scene) {
  for (const Ptr<Node>& child : scene.children.value)
    if (auto* anim = dynamic_cast<Anim*>(child.get())) return anim;
  return nullptr;
}

}  // namespace

// Builds scene text, parses it, then adds the step rate and the onFrame function, which that text
// does not carry. Each failure sets the error and gives null, dropping a partly prepared scene.
Ptr<Scene> readBvhText(const String& text, String& error) {
  if (!text.length()) {
    error = "the file is empty";
    return nullptr;
  }
  std::string bindings;
  Ptr<Scene> scene;
  try {
    BvhReader reader(text);
    reader.read();
    // This call also fills the bindings, so the onFrame definition cannot be put together before
    // it.
    scene = parseSceneText(String(reader.sceneText(bindings).c_str()));
    Anim* anim = animOf(*scene);
    if (!anim) throw BvhFailure{"the animation could not be built"};
    anim->stepsPerSecond.set(int(reader.stepsPerSecond));
    Ptr<MemberFunction> onFrame = new MemberFunction();
    onFrame->functionName = "onFrame";
    // The parameter has to be called v, the name that the lines from writeTrack use.
    onFrame->definition = String(("void onFrame(float v) {\n" + bindings + "}").c_str());
    anim->onFrame.value = onFrame.get();
  } catch (const BvhFailure& failure) {
    error = failure.reason;
    return nullptr;
  } catch (const SceneLoadError& failure) {
    error = failure.message;
    return nullptr;
  } catch (const NumberOutOfRange&) {
    error = "a number is out of range";
    return nullptr;
  }
  return scene;
}

namespace {

// One channel group of the written file: a part's position or rotation.
struct Channel {
  // Not owned. The model's parts must stay alive from writeHierarchy to the end of writeMotion.
  Art* part;
  bool position;
};

// Fixed notation keeps exponents out of the file. The buffer has room for the largest float: a
// sign, 39 digits, the point and six decimals.
void appendValue(String& out, double value) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%.6f", value);
  trimNumberText(buffer, n);
  out += buffer;
}

void appendInches(String& out, const Vec3<float>& v) {
  appendValue(out, v.x * float(kInchesPerMetre));
  out += " ";
  appendValue(out, v.y * float(kInchesPerMetre));
  out += " ";
  appendValue(out, v.z * float(kInchesPerMetre));
}

// The part whose field a line sets first ("Part.field = ..."), and that field's name.
Art* partSetBy(const Function& function, const CodeLine& line, String& fieldName) {
  const W_Field* field = fieldAssignedBy(function, line);
  if (!field) return nullptr;
  // Set even when the assigned node turns out not to be a part, so callers may use the name only
  // with a non-null result.
  fieldName = field->fieldName;
  return dynamic_cast<Art*>(field->node.get());
}

// writeHierarchy must run before writeMotion: it fills channels_ while writing the CHANNELS lists,
// and writeMotion writes each frame's numbers in that same order. The Anim and its function are
// held by reference and must outlive the writer.
class BvhWriter {
 public:
  BvhWriter(Anim& anim, Function& onFrame) : anim_(anim), onFrame_(onFrame) {}

  Quiltex* drivenModel() const {
    String fieldName;
    for (auto line = onFrame_.lines.rbegin(); line != onFrame_.lines.rend(); ++line)
      if (Art* part = partSetBy(onFrame_, **line, fieldName); part && part->model) return part->model;
    return nullptr;
  }

  // A hidden top-level part is left out with everything below it; below a shown one, hidden parts
  // are still written.
  void writeHierarchy(Quiltex& model, String& out) {
    out += "HIERARCHY\n";
    model.forEachTopPart([&](Art& root) {
      if (!root.show) return;
      out += "ROOT ";
      out += root.name;
      out += "\n{\nOFFSET ";
      appendInches(out, root.pivotPoint.value);
      writeJoint(root, out);
    });
  }

  void writeMotion(String& out) {
    const float period = float(anim_.period.value);
    // A clip shorter than a step still writes its start and end, so the frame time stays a number.
    const int frames = std::max(2, int(float(anim_.stepsPerSecond.value) * period + 1.5f));
    out += "\nMOTION\nFrames: ";
    out.appendInt(frames);
    out += "\nFrame Time: ";
    // Divides by the gaps between frames, so that they fill the period: 30 steps per second over 2
    // seconds give int(61.5) = 61 frames of 2 / 60 = 0.033333 seconds.
    appendValue(out, period / float(frames - 1));
    for (int k = 0; k < frames; ++k) {
      out += "\n";
      anim_.slider.value = float(k) / float(frames - 1);
      // Has to come before the channel loop, which reads the parts' current translations and
      // rotations.
      runOnFrame(anim_, anim_.slider.value);
      for (const Channel& channel : channels_) writeChannelValues(channel, out);
    }
    out += "\n";
    anim_.evaluateOnce = 0;
  }

 private:
  void addChannels(Art& part) {
    const int before = int(channels_.size());
    String fieldName;
    for (const auto& line : onFrame_.lines) {
      if (partSetBy(onFrame_, *line, fieldName) != &part) continue;
      // Any other field counts as a rotation, including ikPos on a part that has a parent.
      const bool position = fieldName == "translation" || (fieldName == "ikPos" && !part.parentPart);
      const int n = int(channels_.size());
      bool repeated = false;
      // A part gets at most one channel of each kind, so its last two entries are enough to find a
      // repeat. Starting no earlier than before keeps the previous part's channels out of the
      // test.
      for (int i = std::max(before, n - 2); i < n; ++i)
        repeated |= channels_[std::size_t(i)].position == position;
      if (!repeated) channels_.push_back(Channel{&part, position});
    }
    if (int(channels_.size()) > before) return;
    // Inverse kinematics moves a child by turning the joints above it, so a part that no line sets
    // still gets a rotation channel if a direct child has ik on.
    bool childIk = false;
    part.forEachChild([&](Art& child) { childIk |= child.ik.value; });
    if (childIk) channels_.push_back(Channel{&part, false});
  }

  // The caller has written the name, opening brace and OFFSET; this adds the rest and the closing
  // brace. Channels are added before the recursion, so that channels_ follows the depth-first
  // order of the CHANNELS lists in the text.
  void writeJoint(Art& part, String& out) {
    const int before = int(channels_.size());
    addChannels(part);
    const int count = int(channels_.size()) - before;
    if (count > 0) {
      out += "\nCHANNELS ";
      out.appendInt(3 * count);
      for (int i = before; i < int(channels_.size()); ++i)
        out += channels_[std::size_t(i)].position ? " Xposition Yposition Zposition"
                                                  : " Yrotation Zrotation Xrotation";
    }
    bool leaf = true;
    part.forEachChild([&](Art& child) {
      leaf = false;
      out += "\nJOINT ";
      out += child.name;
      out += "\n{\nOFFSET ";
      appendInches(out, child.pivotPoint.value);
      writeJoint(child, out);
    });
    if (leaf) {
      out += "\nEnd Site\n{\nOFFSET ";
      appendInches(out, bvhEndSite(part));
      out += "\n}";
    }
    out += "\n}";
  }

  static void writeChannelValues(const Channel& channel, String& out) {
    out += " ";
    if (channel.position) {
      appendInches(out, channel.part->translation.value);
      return;
    }
    // The reader turns a joint by its channels in the order they are listed (Y, then Z, then X);
    // heading, attitude and bank compose the other way round, so the angles are those of the inverse
    // rotation, negated: read back, they give the part's rotation again.
    const Quaternion q = channel.part->rotation.value.toQuaternion();
    double heading = 0, attitude = 0, bank = 0;
    // Negating x, y and z of a unit quaternion gives the inverse rotation.
    quaternionToEuler(Quaternion{-q.x, -q.y, -q.z, q.w}, heading, attitude, bank);
    // Converts to degrees and negates in one step: for a quarter turn about Y, the inverse has a
    // heading of -1.5708, which is written as 90.
    const double degrees = -180 / float(kPi);
    // Heading, attitude and bank are the Y, Z and X angles, matching the channel names that
    // writeJoint lists.
    appendValue(out, heading * degrees);
    out += " ";
    appendValue(out, attitude * degrees);
    out += " ";
    appendValue(out, bank * degrees);
  }

  Anim& anim_;
  Function& onFrame_;
  std::vector<Channel> channels_;
};

}  // namespace

BoneProfile boneProfile(float length) {
  constexpr float r = 0.025f;
  // The length moves just points 3, 5 and 6: for 0.4 they lie at heights 0.2, 0.4 and 0.4. The
  // radius does not grow with the bone.
  return {{{0, 0}, {r, 0}, {0.55f, 0.35f}, {r, length / 2}, {0.11f, 0.82f}, {r, length}, {0, length}}};
}

Vec3<float> bvhEndSite(const Art& part) {
  float reach = 0.001f;
  const Vec3<float>& joint = part.worldCentre;
  for (const Vec3<float>& p : part.coord.value) {
    const Vec3<float> d{p.x - joint.x, p.y - joint.y, p.z - joint.z};
    reach = std::max(reach, d.length());
  }
  const Vec3<float>& pivot = part.pivotPoint.value;
  const float length = pivot.length();
  // Avoids dividing by zero for a part without a pivot, and rejects NaN as well.
  if (!(length > 0)) return {0, 0, 0};
  // Scales the pivot to the reach: a pivot of (0, 0.2, 0) and a farthest vertex 0.5 away give k =
  // 2.5 and the end (0, 0.5, 0).
  const float k = reach / length;
  return {pivot.x * k, pivot.y * k, pivot.z * k};
}

// Both checks come before the text is cleared or the slider moved, so a false result leaves the
// text and the pose as they were.
bool writeBvhText(Anim& anim, String& text, String& error) {
  auto* onFrame = dynamic_cast<Function*>(anim.onFrame.value.get());
  if (!onFrame || !onFrame->compiled) {
    error = "the animation has no compiled onFrame function";
    return false;
  }
  const float slider = anim.slider.value;
  BvhWriter writer(anim, *onFrame);
  Quiltex* model = writer.drivenModel();
  if (!model) {
    error = "no line of the animation's onFrame function sets a field of a part";
    return false;
  }
  text = String();
  anim.slider.value = 0;
  writer.writeHierarchy(*model, text);
  writer.writeMotion(text);
  // The slider goes back where it was, and the parts to its pose.
  anim.slider.value = slider;
  runOnFrame(anim, slider);
  anim.evaluateOnce = 0;
  return true;
}

// The text is complete before the file is touched, so an animation that cannot be exported leaves
// an existing file alone.
bool writeBvhFile(Anim& anim, const String& path, String& error) {
  String text;
  if (!writeBvhText(anim, text, error)) return false;
  if (text.writeToFile(path, false)) return true;
  error = "the file could not be written";
  return false;
}

// Does nothing when the scene has no Anim or its onFrame is not a Function.
void listBvhOnFrame(Scene& scene) {
  Anim* anim = animOf(scene);
  if (auto* onFrame = anim ? dynamic_cast<Function*>(anim->onFrame.value.get()) : nullptr)
    appendScriptMemberFunction(onFrame);
}

Ptr<Scene> readBvhFile(const String& path, String& error) {
  String text;
  if (!readWholeFile(path, text, error)) return nullptr;
  return readBvhText(text, error);
}
