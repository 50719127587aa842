/*
 * Defines the camera toggle as one byte that starts at zero.
 */
#include "core/camera_toggle.h"

unsigned char cameraToggle = 0;
