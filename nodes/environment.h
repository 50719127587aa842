#pragma once

// What surrounds the scene: a directional light, the background and the
// navigation settings. Plain data read by the renderer while it draws.
//
// Constructed values that differ from the declared defaults: Background's
// skyColor starts empty (the declared default is one black), and is written
// when it holds colours or was given empty.

#include "core/field.h"
#include "core/string.h"
#include "nodes/node_class.h"

class DirectionalLight
    : public NodeClass<DirectionalLight, Node, NodeTypeId::DirectionalLight, 6, refusesElementIndex> {
 public:
  DirectionalLight() { setFields(&ambientIntensity, &color, &direction, &global, &intensity, &on); }
  // Draws nothing: the renderer's own light is the only light.
  void render(Matrix world, Vec3<float> scale) override;

  FD<float, Single> ambientIntensity{0};
  FD<Color3f, Single> color{Color3f{1, 1, 1}};
  FD<Vec3<float>, Single> direction{Vec3<float>{0, 0, -1}};
  FD<bool, Single> global{false};
  FD<float, Single> intensity{1};
  FD<bool, Single> on{true};
};

// Background's sky colours. Other readers take a Background without them for one black sky, while
// this program leaves the scene's colour as it is for an empty list: so the list is written whenever
// it holds colours (black too), and when empty only if a file or an edit gave it empty.
class SkyColorList : public FD<Color3f, Multiple> {
 public:
  void parseValue(const String& text, int& pos) override;
  void set(const M_<Color3f>& newValue) override;
  void setLength(int n) override;
  void writeValueIfDifferent(String& out, const Field& reference, int passThrough) const override;

  bool givenEmpty = false;
};

class Background : public NodeClass<Background, Node, NodeTypeId::Background, 12, 10> {
 public:
  Background() {
    setFields(&set_bind, &groundAngle, &groundColor, &skyAngle, &skyColor, &backUrl, &bottomUrl, &frontUrl,
              &leftUrl, &rightUrl, &topUrl, &isBound);
  }
  // Sets the open scene's background colour to the first sky colour; draws nothing.
  void render(Matrix world, Vec3<float> scale) override;

  FD<bool, Single> set_bind{false};
  FD<float, Multiple> groundAngle;
  FD<Color3f, Multiple> groundColor;
  FD<float, Multiple> skyAngle;
  SkyColorList skyColor;
  FD<String, Multiple> backUrl;
  FD<String, Multiple> bottomUrl;
  FD<String, Multiple> frontUrl;
  FD<String, Multiple> leftUrl;
  FD<String, Multiple> rightUrl;
  FD<String, Multiple> topUrl;
  FD<bool, Single> isBound{false};
};

class NavigationInfo : public NodeClass<NavigationInfo, Node, NodeTypeId::NavigationInfo, 7, 2> {
 public:
  NavigationInfo() {
    setFields(&set_bind, &avatarSize, &headlight, &speed, &type, &visibilityLimit, &isBound);
  }

  FD<bool, Single> set_bind{false};
  FD<float, Multiple> avatarSize{M_<float>{0.25f, 1.6f, 0.75f}};
  FD<bool, Single> headlight{true};
  FD<float, Single> speed{1};
  FD<String, Multiple> type{M_<String>{String("WALK"), String("ANY")}};
  FD<float, Single> visibilityLimit{0};
  FD<bool, Single> isBound{false};
};
