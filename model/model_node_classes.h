#pragma once

// Registers the node classes of model/ with the node factory.
void registerModelNodeClasses();
