#pragma once

// Putting one node in another's place everywhere the scene refers to it: the parent fields that the
// scene tree shows holding it (each USE too), the routes into it, and the words of the compiled
// script functions that name it or one of its fields.

class Field;
class Function;
class Node;

// Every reference to oldNode becomes one to newNode: parent fields through their set operations (an
// SFNode's on-set handler runs; an MFNode list is copied onto itself so its list handling runs),
// routes into oldNode (to newNode's field of the same name; one newNode lacks goes, logged), and
// script words. Answers the number of script lines emptied because newNode has no field of a name
// they use.
int replaceNodeReferences(Node& newNode, Node& oldNode);

// The script part of it, over the scene's script and member functions. A field word whose field
// newNode lacks is logged ("matchFieldIndex not found") and its line emptied (its words stay but
// belong to no line); the number of emptied lines is answered.
int replaceNodeInScripts(Node& oldNode, Node& newNode);

// The index in newNode's declarations of the field with the name of oldNode's declaration
// fieldIndex, searched from the last; -1 (with the log line "matchFieldIndex not found") when
// newNode declares none. An index outside oldNode's declarations throws the list.
int matchFieldIndex(int fieldIndex, Node& oldNode, Node& newNode);

// Every field word on oldNode, in every script and member function, now names field of newNode.
void retargetFieldWords(Node& oldNode, Node& newNode, Field& field);
