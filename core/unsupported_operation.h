#pragma once

// Thrown by an operation that the receiving class does not offer at all: asking
// a node for the index of a field it does not own, a member function in the body
// of a node that has none, a script access the field type cannot take. It carries
// nothing; the caller knows which operation it asked for. The scene reader turns
// it into a syntax error of the text it is reading.
struct UnsupportedOperation {};
