#pragma once

// Product name and version, written into the debug log and file headers.
inline constexpr const char* kProductName = "Quiltex3d";
inline constexpr const char* kProductVersion = "0.1";

// The version stamped into model files, the setup file, the debug log and the
// window title.
inline constexpr float kProgramVersion = 3.007f;
