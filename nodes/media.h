#pragma once

// The VRML97 media nodes AudioClip, Sound, MovieTexture and PixelTexture. They
// hold their fields so that scenes with them are read, edited and written back;
// none plays, decodes or draws anything. PixelTexture keeps only its two repeat
// flags: the type declares no image.

#include "core/field.h"
#include "core/string.h"
#include "nodes/node_class.h"

class AudioClip : public NodeClass<AudioClip, Node, NodeTypeId::AudioClip, 8, 1> {
 public:
  AudioClip();

  FD<String, Single> description;
  FD<bool, Single> loop{false};
  FD<float, Single> pitch{1};
  FD<double, Single> startTime{0};
  FD<double, Single> stopTime{0};
  FD<String, Multiple> url;
  FD<double, Single> duration_changed{0};
  FD<bool, Single> isActive{false};
};

class Sound : public NodeClass<Sound, Node, NodeTypeId::Sound, 10, refusesElementIndex> {
 public:
  Sound();

  FD<Vec3<float>, Single> direction{Vec3<float>{0, 0, 1}};
  FD<float, Single> intensity{1};
  FD<Vec3<float>, Single> location;
  FD<float, Single> maxBack{10};
  FD<float, Single> maxFront{10};
  FD<float, Single> minBack{1};
  FD<float, Single> minFront{1};
  FD<float, Single> priority{0};
  FD<Ptr<Node>, Single> source;
  FD<bool, Single> spatialize{true};
};

class MovieTexture : public NodeClass<MovieTexture, Node, NodeTypeId::MovieTexture, 9, 1> {
 public:
  MovieTexture();

  FD<bool, Single> loop{false};
  FD<float, Single> speed{1};
  FD<double, Single> startTime{0};
  FD<double, Single> stopTime{0};
  FD<String, Multiple> url;
  FD<bool, Single> repeatS{true};
  FD<bool, Single> repeatT{true};
  FD<double, Single> duration_changed{0};
  FD<bool, Single> isActive{false};
};

class PixelTexture : public NodeClass<PixelTexture, Node, NodeTypeId::PixelTexture, 2, refusesElementIndex> {
 public:
  PixelTexture();

  FD<bool, Single> repeatS{true};
  FD<bool, Single> repeatT{true};
};
