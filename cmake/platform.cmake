# Libraries behind the platform layers. Only sources in platform/ include their headers.
find_package(PkgConfig REQUIRED)

# Window, input and the drawing device: SDL2 for the window and events, OpenGL for drawing.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
target_link_libraries(quiltex_platform PUBLIC PkgConfig::SDL2 OpenGL::GL)

# Services: downloads (libcurl), MIDI input (RtMidi), pen pressure from XInput2 devices (X11, Xi);
# sound playback and capture use the SDL2 linked above. libcurl is opened at the first download
# (platform/download.cpp): only its headers are needed here.
pkg_check_modules(QUILTEX_CURL REQUIRED libcurl)
pkg_check_modules(QUILTEX_RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
pkg_check_modules(QUILTEX_XINPUT REQUIRED IMPORTED_TARGET x11 xi)
target_include_directories(quiltex_platform PRIVATE ${QUILTEX_CURL_INCLUDE_DIRS})
target_link_libraries(quiltex_platform PUBLIC PkgConfig::QUILTEX_RTMIDI PkgConfig::QUILTEX_XINPUT ${CMAKE_DL_LIBS})
