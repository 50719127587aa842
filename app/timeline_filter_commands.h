#pragma once

// Opening the timeline filter and going back from it.

class Node;

// The program's timeline filter in the node panel, in front; its ok goes back to where it was opened
// from (TimelineFilter::ReturnMode).
void openTimelineFilter(int returnMode);
// The animation menu's "timeline filter".
void openTimelineFilterCommand();

// The option actions of the filter and of the paste and delete options' filter buttons; false for
// the actions of other nodes.
bool runTimelineFilterAction(Node* node, int action);
