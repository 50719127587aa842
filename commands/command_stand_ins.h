#pragma once

// Stand-ins for the editor's commands of screenshots and the alternate cage's pick: each logs that it
// is not available and changes nothing.

void takeScreenshot();

// The pick of a patch's points where the alternate cage shows them: the alternate cage is not built,
// so this logs and claims nothing; the caller picks through the patch's own cage instead.
bool pickThroughAlternateCage();
