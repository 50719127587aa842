#pragma once

// The script runtime's program-wide list of event bindings, which the export
// walk of a scene (Node::countNodes) fills again from the start.

void resetScriptBindingList();
