#pragma once

// C++ source from the scene, for developers who extend the program: the
// ScriptBind skeleton that binds every named node of the scene tree to a
// class, the construction code of a node (Node::writeCpp) and a node type's
// declaration lines (ProtoInterface::writeCpp).

#include "core/array.h"
#include "core/node.h"
#include "core/string.h"
#include "sceneio/write_state.h"


// The nodes of the scene-tree rows that a ScriptBind binds: named, and no
// script Function, CodeLine or script variable; in row order, a node listed in
// several rows as often.
M_<Node*> scriptBindNodes();

// The ScriptBind source for the model file at modelPath and the nodes.
String scriptBindText(const String& modelPath, const M_<Node*>& nodes);

// Writes x.cpp beside the model file x.ext, never over an existing file
// ("already exists!" and nothing written). "Can not create output file name!"
// without a path; a failed write is reported. True when the file was written.
bool exportScriptBind(const String& modelPath);
