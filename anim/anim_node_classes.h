#pragma once

// Registers the node classes of anim/ with the node factory.
void registerAnimNodeClasses();
