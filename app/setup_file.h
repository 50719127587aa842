#pragma once

// The setup file: the program's options, recent files and the settings of a
// few dialogs, kept as scene text ("quiltex3dSetup.qltx" in the data folder)
// holding the Settings, OpenNetFile, PasteOptions, DeleteOptions and
// TimelineFilter nodes.

// Renews the tool nodes and reads the file into the settings and option
// nodes, then fixes what must hold whatever was read (window values, the
// palette, the colour-code presets, the current folder). A file that cannot be
// read gives the defaults and is written anew at once; a damaged one is first
// kept as "quiltex3dSetup.qltx.bak". Answers whether the file was read.
bool loadSetupFile();

// Writes the file from the current nodes, compressed while output is.
bool writeSetupFile();
