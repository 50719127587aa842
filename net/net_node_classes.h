#pragma once

// Registers the node classes of the network client with the node factory.
void registerNetNodeClasses();
