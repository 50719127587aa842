#pragma once

// Stand-in for the alternate cage's pick: it logs that it is not available and changes nothing.

// The pick of a patch's points where the alternate cage shows them: the alternate cage is not built,
// so this logs and claims nothing; the caller picks through the patch's own cage instead.
bool pickThroughAlternateCage();
