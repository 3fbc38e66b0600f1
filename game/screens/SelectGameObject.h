#pragma once
// The player's selection of one game object: which objects the current state lets the player
// select, and selecting one with everything that belongs to it (the build system's selection and
// focus, the focus display, the object windows). The click listener, the object lists, the news
// list and the customisation screen call it.
#include <cstdint>

class GameObjectPtr;

// Whether the object may be selected in the application's current state: any object while an
// editor tool dialog is open; none outside the states that host a location, nor in "newgame",
// "loadgame", "stabling", "medicroom" and "training"; every object in "ingame", "editor" and
// "stresstest"; elsewhere only plants, actors and buildings, never the player's own avatar, and
// in a local game a plant only when it emits (EMITTERTARGET) or is a trap.
bool IsObjectSelectable(const GameObjectPtr& object);
// Selects the object: closes the windows of the one before (keeping the lists), makes it the
// build system's selection and focus, shows the selected focus and opens its information.
// keepDialogs leaves the editor's windows as they are. False, nothing changed, when no object
// has the id or it may not be selected.
bool SelectGameObject(std::uint32_t objectId, bool keepDialogs);
// 0 while nothing is selected.
std::uint32_t GetSelectedObjectId();
// Forgets the selected id (the deselection's part of it).
void ForgetSelectedObject();
// While the camera chases an object, it keeps chasing only an avatar that still exists; any other
// chase is switched off.
void ApplyCameraChaseRule();
// Whether the object's focus mark is a rectangle: neither an actor nor an object with a
// collision radius.
bool UsesRectangularFocus(const GameObjectPtr& object);
