#pragma once

// The refresh after a field value changed in a panel: the panel of a held field button repaints,
// and the views that show the field follow.
void refreshAfterFieldChange(bool held);
