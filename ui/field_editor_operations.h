#pragma once

// Makes the control panel's editors the fields' own: Field::newButton (core/field.h) builds the
// editor of ui/field_button.cpp, through core's layer operations (core/layer_operations.h).
void installFieldEditorOperations();
