#pragma once

// Registers the node classes of the media layer with the node factory.
void registerMediaNodeClasses();
