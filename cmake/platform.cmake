# Libraries behind the platform layers. Only sources in platform/ include their headers.
find_package(PkgConfig REQUIRED)

# Window, input and the drawing device: SDL2 for the window and events, OpenGL for drawing.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
target_link_libraries(quiltex_platform PUBLIC PkgConfig::SDL2 OpenGL::GL)

# Services: downloads (libcurl), MIDI input (RtMidi), pen pressure from XInput2 devices (X11, Xi);
# sound playback and capture use the SDL2 linked above.
pkg_check_modules(QUILTEX_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(QUILTEX_RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(QUILTEX_XINPUT REQUIRED IMPORTED_TARGET x11 xi)
target_link_libraries(quiltex_platform PUBLIC PkgConfig::QUILTEX_CURL PkgConfig::QUILTEX_RTMIDI PkgConfig::QUILTEX_XINPUT)
