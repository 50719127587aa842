#pragma once

// TouchSensors touched by other users of a shared world: in the frame in which the session poll
// received a sensor's DEF name, that sensor fires as if it had been touched here.

class Node;

// Runs the touch function of every enabled TouchSensor under root whose DEF name is one of this
// frame's touched names (isNetEvent), once each; nothing when no name arrived. A function that
// fails is named in the debug log with its error.
void fireNetTouchedSensors(Node* root);
