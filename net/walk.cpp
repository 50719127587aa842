/*
 * Moves the own avatar by the held arrow keys and makes the view follow it. Key events set the
 * flags and timers in g_walk; moveOwnAvatar scales turn and step by the time since its last call,
 * updateAvatarCamera puts the avatar on the land and derives the view, and poses go to the server
 * about three times a second. findLandPatch has to run first for there to be ground to stand on.
 */
#include "net/walk.h"

#include <cmath>
#include <cstring>

#include "core/array.h"
#include "core/editor_state.h"
#include "core/multi_user_joined.h"
#include "core/program_state.h"
#include "model/art.h"
#include "model/stem.h"
#include "net/avatar_socket.h"
#include "net/join.h"
#include "net/messages.h"
#include "net/session.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/point_math.h"
#include "render/renderer.h"
#include "sceneio/import_scene.h"

namespace {

constexpr double kUpdateInterval = 1.0 / 3.0;
constexpr float kTurnSpeed = 0.3926991f;  // π/8 rad a second
constexpr float kWalkSpeed = 2.0f;
constexpr float kPi = 3.1415927f;
constexpr float kCameraTilt = 0.3141593f;  // π/10
constexpr float kEyeHeight = 1.75f;

struct KeyState {
  bool held = false;
  double timer = 0;
};

// The walk (editor state): the arrow keys' timers, the frame clock of the last move and the land
// patch the avatar stands on.
struct WalkState {
  KeyState keys[4];
  double lastMoveTime = 0;
  std::optional<LandGrid> land;
};
WalkState g_walk;
EDITOR_STATE(g_walk)

KeyState& keyOf(WalkKey key) {
  return g_walk.keys[int(key)];
}

bool anyKeyHeld() {
  for (const KeyState& key : g_walk.keys)
    if (key.held) return true;
  return false;
}

// Whether a third of a second has passed on the key's timer; the timer then moves on by one.
bool updateDue(KeyState& key, double now) {
  if (now - key.timer <= kUpdateInterval) return false;
  // Adding the interval, not jumping to now, keeps the rate even: pressed at 10.0 and checked at
  // 10.35, the timer becomes 10.333 and the next update is due after 10.667.
  key.timer += kUpdateInterval;
  return true;
}

void sendPose(const AvatarSocket& own) {
  M_<char>& buffer = g_netClient.outgoing;
  buildPoseUpdate(buffer, own.id.value, own.orientation.value, own.position.value);
  sendToServer(buffer);
}

}  // namespace

void walkKeyDown(WalkKey key, double now) {
  KeyState& state = keyOf(key);
  // Repeated down events of a held key must not restart its timer, or no update would fall due.
  if (state.held) return;
  state.held = true;
  state.timer = now;
  if (g_walkMode && anyKeyHeld()) g_walk.lastMoveTime = now;
}

void walkKeyUp(WalkKey key) {
  keyOf(key).held = false;
}

bool walkKeyHeld(WalkKey key) {
  return keyOf(key).held;
}

void moveOwnAvatar(double now, float landOffset) {
  const double dt = now - g_walk.lastMoveTime;
  g_walk.lastMoveTime = now;
  if (!ownAvatar) return;
  AvatarSocket& own = *ownAvatar;
  bool turnDue = false;
  // Left wins when both turn keys are held, as back does over forward below.
  KeyState* turnKey = keyOf(WalkKey::turnLeft).held    ? &keyOf(WalkKey::turnLeft)
                      : keyOf(WalkKey::turnRight).held ? &keyOf(WalkKey::turnRight)
                                                       : nullptr;
  if (turnKey) {
    const float angle = float(dt) * kTurnSpeed * (turnKey == &keyOf(WalkKey::turnLeft) ? 1.0f : -1.0f);
    own.orientation.value = own.orientation.value * Rotation{0, 1, 0, angle};
    updateAvatarCamera(landOffset);
    turnDue = updateDue(*turnKey, now);
  }
  KeyState* stepKey = keyOf(WalkKey::stepBack).held      ? &keyOf(WalkKey::stepBack)
                      : keyOf(WalkKey::stepForward).held ? &keyOf(WalkKey::stepForward)
                                                         : nullptr;
  if (stepKey) {
    const float step = float(dt) * kWalkSpeed * (stepKey == &keyOf(WalkKey::stepBack) ? -1.0f : 1.0f);
    own.position.value = plus(own.position.value, own.orientation.value.rotateVector({0, 0, step}));
    updateAvatarCamera(landOffset);
    if (updateDue(*stepKey, now)) {
      sendPose(own);
      // The pose just sent already contains the turn, so a turn due in the same frame needs no
      // second message.
      return;
    }
  }
  if (turnDue) sendPose(own);
}

void updateAvatarCamera(float landOffset) {
  if (!ownAvatar) return;
  AvatarSocket& own = *ownAvatar;
  Vec3<float>& position = own.position.value;
  // Off the grid, or with no land, the avatar keeps its y.
  if (g_walk.land)
    if (const std::optional<float> height = landHeightAt(*g_walk.land, position.x, position.z))
      position.y = *height + landOffset;
  if (!currentScene) return;
  currentScene->viewOrientation =
      own.orientation.value.inverse() * Rotation{0, 1, 0, kPi} * Rotation{1, 0, 0, kCameraTilt};
  // The centre is the negated eye point: an avatar at height 2 has its eyes at 3.75, giving -3.75.
  currentScene->viewCenter = Vec3<float>{-position.x, -(position.y + kEyeHeight), -position.z};
  g_eyeDistance = 3;
}

namespace {

bool namedAsLand(const Node& node) {
  return node.name.length() > 3 && std::strncmp(node.name.text(), "land", 4) == 0;
}

std::optional<LandGrid> landOf(NurbsPatch& patch) {
  if (!patch.stem.value.count) return std::nullopt;
  auto* stem = dynamic_cast<Stem*>(patch.stem.value.data[0].get());
  // At least one cell is required, since landHeightAt divides by the count.
  if (!stem || !stem->staves.value.count || stem->staves.value.data[0] < 1 || !stem->part.value.count)
    return std::nullopt;
  auto* heights = dynamic_cast<Art*>(stem->part.value.data[0].get());
  const M_<Vec3<float>>& points = patch.designPoint.value;
  if (!heights || points.count < 2) return std::nullopt;
  LandGrid grid;
  grid.patch = Ptr<Node>(&patch);
  grid.heights = Ptr<Art>(heights);
  grid.width = std::fabs(points.data[points.count - 1].x - points.data[0].x);
  grid.cells = stem->staves.value.data[0];
  if (grid.width <= 0) return std::nullopt;
  return grid;
}

}  // namespace

void findLandPatch() {
  g_walk.land.reset();
  if (!currentScene) return;
  M_<Ptr<Node>> nodes;
  collectNodesUnder(currentScene.get(), nodes);
  for (int i = 0; i < nodes.count; ++i) {
    auto* patch = dynamic_cast<NurbsPatch*>(nodes.data[i].get());
    if (!patch || !namedAsLand(*patch)) continue;
    g_walk.land = landOf(*patch);
    // A land patch without a usable grid is passed over and the search goes on.
    if (g_walk.land) return;
  }
}

const std::optional<LandGrid>& landGrid() {
  return g_walk.land;
}

std::optional<float> landHeightAt(const LandGrid& grid, float x, float z) {
  const int n = grid.cells;
  const float c = grid.width / float(n);
  // The grid is centred on the origin: with width 100 and 10 cells, x = 12 gives fx = 6.2, so cell
  // 6 and 2 units into it.
  const float fx = (x + grid.width / 2) / c, fz = (z + grid.width / 2) / c;
  const float fi = std::floor(fx), fj = std::floor(fz);
  // Written as a negation so that NaN coordinates are refused too.
  if (!(fi >= 0 && fj >= 0 && fi < float(n) && fj < float(n))) return std::nullopt;
  const int i = int(fi), j = int(fj);
  const float ex = (fx - fi) * c, ez = (fz - fj) * c;
  const M_<Vec3<float>>& y = grid.heights->coord.value;
  // Rows of n + 1 points are taken from the highest z down: with n = 10, j = 0 uses rows 9 and 10,
  // up to index 120.
  const int m = n - 1 - j, row = n + 1;
  if ((m + 1) * row + i + 1 >= y.count) return std::nullopt;
  float a = y.data[m * row + i].y, b = y.data[m * row + i + 1].y;
  const float cc = y.data[(m + 1) * row + i].y;
  float d = y.data[(m + 1) * row + i + 1].y;
  // The diagonal splits the cell into two triangles; the corner outside the one that was hit is
  // replaced by the value lying in its plane, so the blend below is flat. With a = 1, b = 2 and cc
  // = 3, d becomes 4.
  if (ex <= ez)
    d = b + cc - a;
  else
    a = b + cc - d;
  const float tx = ex / c, tz = ez / c;
  const float left = cc + (a - cc) * tz, right = d + (b - d) * tz;
  return left + (right - left) * tx;
}
