/*
 * Checks the text form of triangles, where each corner gives its part's name and two indices, from
 * the third corner back to the first.
 */
#include "model/triangle_text.h"

#include <gtest/gtest.h>

#include "model/art.h"

namespace {

TEST(TriangleText, CornersFromTheThirdToTheFirst) {
  Part arm;
  arm.name = "Arm";
  Part leg;
  leg.name = "Leg";
  S_Triangle triangle;
  triangle.corners[0] = {&arm, 1, 10};
  triangle.corners[1] = {&arm, 2, 11};
  triangle.corners[2] = {&leg, 3, -1};
  String text;
  appendTriangleText(text, triangle);
  EXPECT_STREQ(text.text(), "( Leg 3 -1 Arm 2 11 Arm 1 10)");

  M_<S_Triangle> list;
  text = "";
  appendSceneText(text, list);
  EXPECT_STREQ(text.text(), "[]");
  list.append(triangle);
  // A default triangle has no parts, so its corners are written as NULL 0 0.
  list.append(S_Triangle{});
  text = "";
  appendSceneText(text, list);
  EXPECT_STREQ(text.text(), "[( Leg 3 -1 Arm 2 11 Arm 1 10) ( NULL 0 0 NULL 0 0 NULL 0 0)]");
}

}  // namespace
