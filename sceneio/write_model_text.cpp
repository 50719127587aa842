// The lines a model and its parts write right after their opening brace: the model's stored mesh
// (model/saved_mesh.cpp) and, for each part, its shown flag, split copies, colours and texture
// coordinates. While the model's text is written the coordinates that its build list makes again
// stay out of the file.

#include <algorithm>
#include <array>

#include "core/node_type_ids.h"
#include "core/value_text.h"
#include "model/quiltex.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"

namespace {

// Numbers are printed with the given decimals, kept to 0..9, while it lives.
class FixedDecimals {
 public:
  explicit FixedDecimals(int decimals) : saved_(g_numberPrecision) {
    g_numberPrecision = std::clamp(decimals, 0, 9);
  }
  ~FixedDecimals() { g_numberPrecision = saved_; }
  FixedDecimals(const FixedDecimals&) = delete;
  FixedDecimals& operator=(const FixedDecimals&) = delete;

 private:
  int saved_;
};

}  // namespace

namespace {

// "[", then one blank and the number before each of the components of each element, then "]".
template <class T, class Components>
void writeComponentList(const M_<T>& list, String& out, int decimals, Components components) {
  FixedDecimals precision(decimals);
  out.reserve(unsigned(out.length() + 2 + list.count * 24));
  out.appendChar('[');
  for (const T& element : list)
    for (float value : components(element)) {
      out.appendChar(' ');
      appendValueText(out, value);
    }
  out.appendChar(']');
}

}  // namespace

void writeFloatListText(const M_<Color3f>& colours, String& out, int decimals) {
  writeComponentList(colours, out, decimals, [](const Color3f& c) {
    return std::array<float, 3>{c.r, c.g, c.b};
  });
}

void writeFloatListText(const M_<Vec2<float>>& points, String& out, int decimals) {
  writeComponentList(points, out, decimals, [](const Vec2<float>& p) {
    return std::array<float, 2>{p.x, p.y};
  });
}

void writePartExtras(String& out, Art& part) {
  if (!part.show) out += "\nshow FALSE";
  Quiltex* model = part.model;
  // An ImmediatePart keeps its mesh in the file wherever it stands; outside a model its vertices are
  // numbered from 0.
  const bool immediate = part.typeId() == int(NodeTypeId::ImmediatePart);
  if (immediate || (model && model->savesMeshOf(part))) {
    if (part.splitSources.count > 0) {
      const int start = model ? model->savedVertexStart(part) : 0;
      out += "\nrc [";
      for (int source : part.splitSources) {
        out.appendChar(' ');
        out.appendInt(source + start);
      }
      out += "]\n";
    }
    if (part.vertexColors.count > 0) {
      out += "\ncolor ";
      writeFloatListText(part.vertexColors, out, 2);
    }
    if (part.vertexTexCoords.count > 0) {
      out += "\ntexCoord ";
      writeFloatListText(part.vertexTexCoords, out, g_roundCoords);
    }
  }
  out.appendChar('\n');
}

void writeHeadExtras(Node& node, String& out) {
  if (auto* model = asModel(&node)) return model->writeMeshFields(out);
  if (Art* part = asPart(&node)) writePartExtras(out, *part);
}

bool keepsCoordinatesOutOfText(Node& node) {
  Art* part = asPart(&node);
  return part && part->model && !part->model->writesCoordinatesOf(*part);
}
