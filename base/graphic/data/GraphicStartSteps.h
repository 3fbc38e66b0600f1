#pragma once
// The graphics' steps of the application start, which the program puts into its start-up
// list (game/main): the ground surface table, read from its settings object for the
// graphic folder of the key "ground" ("Could not initialize GROUNDSURFACEMANAGER" is logged and
// the start goes on).
class Application;

bool StartGroundSurfaces(Application& application);
