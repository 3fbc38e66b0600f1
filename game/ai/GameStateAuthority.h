#pragma once
// Whether this program decides the game state: a network client follows its host, and a replay
// plays back what was recorded, so controllers that create, age or destroy objects leave them
// alone there.
bool IsGameStateAuthority();
