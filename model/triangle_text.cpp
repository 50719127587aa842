/*
 * Writes triangles as scene text, the list form passing the single-triangle writer to the shared
 * list writer.
 */
#include "model/triangle_text.h"

#include "core/node.h"
#include "core/value_text.h"
#include "model/art.h"

void appendTriangleText(String& dest, const S_Triangle& triangle) {
  dest.appendChar('(');
  // Owners A, B and none with vertices 1, 2, 3 and effect indices 4, 5, 6 give "( NULL 3 6 B 2 5 A
  // 1 4)".
  for (int corner = 2; corner >= 0; --corner) {
    const S_Corner& c = triangle.corners[corner];
    dest.appendChar(' ');
    if (c.owner) {
      dest.append(c.owner->name);
    } else {
      dest += "NULL";
    }
    dest.appendChar(' ');
    dest.appendInt(c.vertex);
    dest.appendChar(' ');
    dest.appendInt(c.effectIndex);
  }
  dest.appendChar(')');
}

void appendSceneText(String& dest, const M_<S_Triangle>& list) {
  appendListWith(dest, list, 80, appendTriangleText);
}
