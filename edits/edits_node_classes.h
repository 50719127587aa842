/*
 * Declares the single call that registers the edit node classes.
 */
#pragma once

void registerEditsNodeClasses();
