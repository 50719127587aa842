#pragma once

// Registers the node classes of core/ with the node factory.
void registerCoreNodeClasses();
