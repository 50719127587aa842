#pragma once

// Product name and version, written into the debug log and file headers.
inline constexpr const char* kProductName = "Quiltex3d";
inline constexpr const char* kProductVersion = "0.1";
