// Splitting the selected corner's colour or texture coordinate into an entry of its own, for every
// effect with entries.

#include "core/modified.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "model/triangle.h"

namespace {

// The corner record of the model's poly-edit selection; none when the selection names no triangle.
S_Corner* selectedCornerOf(Art& part) {
  Quiltex* model = part.model;
  if (!model || !model->triangleArt) return nullptr;
  Art& owner = *model->triangleArt;
  if (unsigned(model->selectedTriangle) >= unsigned(owner.triangles.count)) return nullptr;
  if (unsigned(model->selectedCorner) > 2) return nullptr;
  return &owner.triangles.data[model->selectedTriangle].corners[model->selectedCorner];
}

// A copy of the corner's entry is appended; the corner takes it.
template <class T>
void splitInto(M_<T>& entries, Art& part) {
  S_Corner* corner = selectedCornerOf(part);
  if (!corner) return;
  const T entry = entries[unsigned(corner->effectIndex)];
  entries.append(entry);
  corner->effectIndex = entries.count - 1;
  if (part.model) part.model->meshDirty = true;
  markModified();
}

}  // namespace

void Effect::splitSelectedCorner(Art&) {}

void ColorEffect::splitSelectedCorner(Art& part) {
  splitInto(color.value, part);
}

void MonoColorEffect::splitSelectedCorner(Art& part) {
  splitInto(color.value, part);
}

void TextureEffect::splitSelectedCorner(Art& part) {
  splitInto(texCoord.value, part);
}
