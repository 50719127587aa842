#pragma once

// Keying: the current state of a part or a camera stored as keys of an animation at its slider. A
// field is keyed through every track the Anim's onFrame lines bind to it, or through a new track
// bound to it when none is.

class Anim;
class Art;
class Field;
class Node;
class Viewpoint;

// A part's rotation, translation, ikRot, ikPos, fka or fkb keyed at the slider; false (nothing
// keyed) for other fields.
bool keyPartField(Field* field, Anim& anim, Art& part);
// Whether the field is one keyPartField keys.
bool isKeyedPartField(const Art& part, const Field* field);
// After an edit of the part's field in its panel: keyed in the shown animation while auto capture is
// on and that animation stands still.
void autoKeyPartField(Node* node, Field* field);

// A camera switch: a live viewpoint first gets a unique name; every camera selector of the Anim keys
// the viewpoint (a new selector is made when the Anim has none).
void keyCameraSelectors(Viewpoint& viewpoint, Anim& anim);
// A camera's fields keyed: zoom, fieldOfView and position, and orientation while aim is off or
// lookAt and up while it is on. A field without a track gets a new one holding its current value at
// 0 and 1, then keyed.
void captureViewpoint(Anim& anim, Viewpoint& viewpoint);

// Removes from the target's compensators every range that holds the slider, with its relPos.
void removeCompensationAtFraction(Anim& anim, Node* target);
