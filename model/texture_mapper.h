#pragma once

// TextureMapper: how texture coordinates are projected onto a part. The part's
// points are turned by the inverse of orientation, and the rectangle
// (position3d, size3d) of their x and y is mapped onto the texture rectangle
// (position2d, size2d), flatly, spherically or cylindrically.

#include "core/field.h"
#include "core/on_set_field.h"
#include "model/triangle.h"
#include "nodes/node_class.h"

class Art;

class TextureMapper
    : public NodeClass<TextureMapper, Node, NodeTypeId::TextureMapper, 10, refusesElementIndex> {
 public:
  TextureMapper();

  // clear, a push button: the value stays FALSE; pressing it sets the texture
  // rectangle to 0 0.
  void clearPressed(const bool&);

  FD<Rotation, Single> orientation;
  FD<bool, Single> autoSize3d;
  FD<Vec2<float>, Single> size3d{Vec2<float>{1, 1}};
  FD<Vec3<float>, Single> position3d;
  // The panels that show the mapper read these when they are next drawn.
  FD<Vec2<float>, Single> size2d{Vec2<float>{1, 1}};
  FD<Vec2<float>, Single> position2d{Vec2<float>{0, 0}};
  FD<bool, Single> flat{true};
  FD<bool, Single> spherical;
  FD<bool, Single> cylindrical;
  OnSet<TextureMapper, bool, Single, &TextureMapper::clearPressed> clear{this};

  // Flat projection of the corners from firstCorner (triangle * 3 + corner) to the last: the
  // texture coordinate at each corner's effect index becomes
  // (size2d / size3d) x ((p x M).xy - position3d.xy) + position2d, with p the corner's vertex in its
  // owner and M the rotation by the inverse of orientation. Corners are taken last first; a vertex
  // or an entry outside its list throws that list.
  void projectFlat(M_<S_Triangle>& triangles, int firstCorner, M_<Vec2<float>>& texCoords);
  // The same for the points from first to the last, the entry of point i at i + entryOffset;
  // points are taken last first.
  void projectVerticesFlat(const M_<Vec3<float>>& points, int first, M_<Vec2<float>>& texCoords,
                           int entryOffset);

  // Two words kept with the mapper.
  int mapperWords[2] = {180, 181};
};

// Sets the mapper's position3d and size3d, through their setters, to the
// rectangle that the part's triangle corners cover once turned by the inverse
// of the mapper's orientation; the rectangle always contains the origin.
void fitTextureMapperToPart(TextureMapper& mapper, Art& part);
