#pragma once

// Four floats handled as one, and the mask a lane-wise comparison gives (each lane all ones where it
// holds, zero where not). Lane arithmetic is the scalar arithmetic of each lane, correctly rounded
// lane by lane, so a loop over lanes gives the bits a loop over the floats gives.
typedef float Lanes __attribute__((vector_size(16)));
typedef int LaneMask __attribute__((vector_size(16)));
