#pragma once
// A recording holds what the player did, the system's close with Alt+F4 among it. The system takes
// that key combination before the game does, so a replay, which feeds the game alone, would pass
// over it: while a replay plays, its Alt+F4 closes the main window as the system would, and the
// exit question and its recorded answer follow as they did.

// Listens for the replay's Alt+F4 ("Application::ReplayedClose"); called once the replay is open.
void ListenForReplayedClose();
