#pragma once

// Stand-ins for the editor's commands of screenshots: each logs that it is not available and
// changes nothing.

void takeScreenshot();
