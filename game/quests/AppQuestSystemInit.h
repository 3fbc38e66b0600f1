#pragma once
// The game's side of the quest system, started once by the game's initialisation: the quest
// callbacks, the create function of every objective and command class under its code, and the
// GUI manager's observers that turn the player's clicks into objective events.

// False as soon as a registration fails (nothing after it is done).
bool AppQuestSystemInit();

// The registrations alone: the create function of every objective and command class under its
// code, in registration order; false at the first the factory refuses (the rest not tried).
bool RegisterQuestClasses();
