#pragma once

// Registers the node classes of effects/ with the node factory.
void registerEffectsNodeClasses();
