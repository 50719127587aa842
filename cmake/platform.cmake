# Libraries behind the platform layers. Only sources in platform/ include their headers.
find_package(PkgConfig REQUIRED)

# Services: downloads (libcurl), MIDI input (RtMidi), sound playback and capture (SDL2 audio),
# pen pressure from XInput2 devices (X11, Xi).
pkg_check_modules(QUILTEX_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(QUILTEX_RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(QUILTEX_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(QUILTEX_XINPUT REQUIRED IMPORTED_TARGET x11 xi)
target_link_libraries(quiltex PUBLIC PkgConfig::QUILTEX_CURL PkgConfig::QUILTEX_RTMIDI PkgConfig::QUILTEX_SDL2
  PkgConfig::QUILTEX_XINPUT)

# Window, input and the drawing device: SDL2 for the window and events, OpenGL for drawing.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
target_link_libraries(quiltex PUBLIC PkgConfig::SDL2 OpenGL::GL)
