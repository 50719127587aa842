#pragma once

// The node classes whose drawing the renderer defines with them: the four primitives.
void registerRenderNodeClasses();
