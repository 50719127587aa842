#pragma once

#include "core/array.h"
#include "core/global_lists.h"
#include "core/string.h"

// Raised when the program has joined a multi-user world; nothing lowers it for
// the rest of the run. While it is up, WorldInfo keeps its netSave value and
// exports leave out avatars whose scene does not permit saving.
//
// g_joinedMultiUserWorld and g_joinedToWorld are other names of this flag.
inline auto& g_multiUserJoined = g_netSession.multiUserJoined;

// Set when a world is opened by its address: the renderer then fetches the textures of the shown
// world when it first draws them. Opening a local file clears it.
inline auto& g_walkMode = g_netSession.walkMode;

// The DEF names of the TouchSensors other users touched, as the last poll of the session received
// them; the poll empties the list first, and so does the end of the session.
// g_touchedSensorNames is this list's other name.
inline auto& netEvents = g_netSession.netEvents;  // its design name

// Whether another user touched a sensor of exactly this name (case counts) in this frame: the
// sensor then fires as if it was touched here. isNetEvent is this question's other name.
bool isTouchedByOtherUser(const String& name);
