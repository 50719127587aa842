/*
 * Keeps a texture effect's image address and coordinates in step with the renderer and the parts,
 * resolving relative addresses against the folder being read at construction.
 */
#include "model/texture_effect.h"

#include "model/art.h"
#include "nodes/indexed_geometry.h"
#include "platform/device.h"
#include "core/file_urls.h"

TextureEffect::TextureEffect() : baseFolder(folderOfFileBeingRead()) {
  listSurfaceFields(*this, &url, &texCoord);
}

TextureEffect::~TextureEffect() = default;

void TextureEffect::Url::set(const String& text) {
  value = text;
  changed = true;
}

void TextureEffect::bindExportGeometry(VertexGeometry& newGeometry, VertexGeometry& shared) {
  newGeometry.texCoord.value = shared.texCoord.value;
}

void TextureEffect::assignPartEntries(M_<Art*>& list) {
  for (Art* part : list) {
    // The coordinates go to the part's own effect, which need not be this one; parts with another
    // kind of effect are skipped.
    auto* target = dynamic_cast<TextureEffect*>(part->effectiveEffect);
    if (!target) continue;
    target->texCoord.value.grow(part->vertexCount());
    pointCornersAtCombinedVertices(*part);
  }
}

void TextureEffect::setFirstFieldInt(int value) {
  elementIndices[1] = value;
}

bool TextureEffect::imagePath(String& path) const {
  return urlToFilePath(url.value, baseFolder, path);
}
