#include "core/pick_data.h"

Node* pickedNode = nullptr;
Node* shownAid = nullptr;
