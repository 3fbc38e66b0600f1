#pragma once
// The game's own fonts: every ".ttf" file directly in the install folder's
// "\init\menucontrollers", registered as font resources for the run.

// Registers the files in list order; false at the first the system refuses (those registered
// before it stay). No files is success.
bool InitFonts();
// Removes the same list again, ignoring failures.
void RemoveFonts();
