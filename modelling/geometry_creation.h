#pragma once

// Adding geometry to the selected part: each command finds the target part (the selected part, or
// the part the selected build works on), makes a build with its defaults, gives it a TextureMapper
// when the part is textured, and adds it to the model's build list (modelling/build_insertion.h).
// The sphere, box and NURBS lathe commands arm a tool instead, whose clicks in the 3D view place
// the build (modelling/placement_tools.h). Without a usable part a command refuses and changes
// nothing.

class Art;
class Node;
class Quiltex;

// The part a build works on: the part field's node of the shape and lathe builds, the first part of
// the first Stem of a patch; none for anything else.
Art* partOfBuild(Node* node);
// The part's model; a part not yet placed by its model's rebuild is found through its row.
Quiltex* modelOfPart(Art& part);
// The part the selected row stands for (a part, or a build's part); none when there is none.
Art* selectedCreationTarget();
// The part a command acts on, or none with the refusal "A *white* Part node must be selected for
// this command"; a part clears the edit state and becomes the part mesh editing acts on.
Art* takeCreationTarget(Art* part);
// A new TextureMapper when the part's effect is a TextureEffect, else none.
Node* newTextureMapperFor(const Art& part);
// Puts the mapper into the build's textureMapper field (as a one-node list where the field is a list).
void setTextureMapper(Node& build, Node* mapper);

void buildCylinderForSelPart();
void buildConeForSelPart();
void buildTorusForSelPart();
void newRectangle();
void buildBendyLatheForSelPart();
// Needs the selected row itself to be a part.
void buildBezierLatheForSelPart();
// Shows the message of a function that is not ready (showNotReadyMessage, also spelled
// showFunctionDisabled).
void addHairNodeForSelPart();
