#pragma once

// ALathe: the interface of the lathe generators, whose profile curve is walked by
// arc length and revolved into a surface. It extends Generator; the lathe's own
// operations follow the apply operation.

#include "nodes/generator.h"

class ALathe : public Generator {};
