#pragma once

// What downloaded worlds and avatar models bring along: their WorldInfo's save permission, the
// folder their relative texture addresses name, and the downloads of their textures, started by
// the renderer the first time it draws a texture of a world opened by its address.

#include "core/string.h"

class Node;

// The netSave of the last WorldInfo under root; false when there is none.
bool lastWorldInfoNetSave(Node* root);

// Every ImageTexture and TextureEffect under root takes base (an address ending in '/') as the
// folder of its relative addresses.
void setTextureBase(Node* root, const String& base);

// Queues the download of the image of an ImageTexture (its first address that can be opened) or
// a TextureEffect, only while the download queue is empty. Tried once per address set: a texture
// whose download failed or could not start is not asked for again until its address changes.
// False when nothing was queued ("failed to open ImageTexture URL" when no address of an
// ImageTexture could be opened).
bool openTextureDownload(Node* texture);
