/*
 * One program-wide switch, on from start-up until code clears it.
 */
#include "app/output_compression.h"

bool compressOutput = true;
