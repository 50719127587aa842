#pragma once

// Whether the program's main window has been created; field handlers that
// repaint panels do nothing before it exists.
bool mainWindowCreated();
