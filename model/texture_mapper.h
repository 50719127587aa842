#pragma once

// TextureMapper: how texture coordinates are projected onto a part. The part's
// points are turned by the inverse of orientation, and the rectangle
// (position3d, size3d) of their x and y is mapped onto the texture rectangle
// (position2d, size2d), flatly, spherically or cylindrically.

#include "core/field.h"
#include "nodes/node_class.h"

class Art;

class TextureMapper : public NodeClass<TextureMapper, Node, 10, 10, refusesElementIndex> {
 public:
  // Stores the value and refreshes the panels that show the mapper.
  class Rectangle2d : public FD<Vec2<float>, Single> {
   public:
    Rectangle2d(TextureMapper* owner, Vec2<float> initial) : FD(initial), owner(owner) {}
    void set(const Vec2<float>& value) override;
    TextureMapper* owner;
  };
  using Size2d = Rectangle2d;
  using Position2d = Rectangle2d;

  // A push button: the value stays FALSE; pressing it sets the texture rectangle to 0 0.
  class Clear : public FD<bool, Single> {
   public:
    explicit Clear(TextureMapper* owner) : owner(owner) {}
    void set(const bool&) override;
    TextureMapper* owner;
  };

  TextureMapper();

  FD<Rotation, Single> orientation;
  FD<bool, Single> autoSize3d;
  FD<Vec2<float>, Single> size3d{Vec2<float>{1, 1}};
  FD<Vec3<float>, Single> position3d;
  Size2d size2d{this, Vec2<float>{1, 1}};
  Position2d position2d{this, Vec2<float>{0, 0}};
  FD<bool, Single> flat{true};
  FD<bool, Single> spherical;
  FD<bool, Single> cylindrical;
  Clear clear{this};

  // Two words kept with the mapper.
  int mapperWords[2] = {180, 181};
};

// Sets the mapper's position3d and size3d, through their setters, to the
// rectangle that the part's triangle corners cover once turned by the inverse
// of the mapper's orientation; the rectangle always contains the origin.
void fitTextureMapperToPart(TextureMapper& mapper, Art& part);
