#pragma once

// Registers the node classes of build/ with the node factory.
void registerBuildNodeClasses();
