#include "core/pick_data.h"

Node* shownAid = nullptr;
