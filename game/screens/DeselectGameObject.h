#pragma once
// Drops the player's selection and closes what belongs to it: the click on nothing, the save
// (which must not store the build tool's preview object), the screens that leave the world and
// the selection of the next object call it. A held preview that cannot be put down where it is,
// and the dressing room, keep everything as it is. keepLists leaves the object lists, the help
// menu and the camera chase, and refreshes rather than hides the customisation screen. Always
// false, as the callers expect of a click that selects nothing.
bool DeselectGameObject(bool keepLists);
