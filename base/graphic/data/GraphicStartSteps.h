#pragma once
// The graphics' steps of the application start, which the program puts into the application's
// step table (game/main): the ground surface table, read from its settings object for the
// graphic folder of the key "ground" ("Could not initialize GROUNDSURFACEMANAGER" is logged and
// the start goes on).
class Application;
struct SystemSteps;

bool StartGroundSurfaces(Application& application);

// Fills the graphics' entries of the step table.
void AddGraphicSteps(SystemSteps& steps);
