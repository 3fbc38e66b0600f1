#pragma once
// Drops the player's selection and closes what belongs to it: the click on nothing and the save
// (which must not store the build tool's preview object) call it. So far it leaves the build
// tool, clears the build options' chosen entry and removes the operators guide's build hint;
// the object windows, lists, focus display and camera chase join it as their screens and systems
// arrive. In the dressing room the selection stays. Always false, as the callers expect of a
// click that selects nothing.
bool DeselectGameObject(bool keepLists);
