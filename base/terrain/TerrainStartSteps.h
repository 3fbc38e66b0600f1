#pragma once
// The terrain's steps of the application start and shutdown, which the program puts into its
// start-up list (game/main): "Init Terrain" (the terrain settings object is asked for
// its tile layout; the terrain takes the device's water switch), then "Init
// CellpartitionSystem" with the group keys HEATRADIATOR and COOLINGUNIT; at shutdown the cell
// partition drops its groups. The terrain itself is sized per location, not here.
class Application;

bool StartTerrain(Application& application);
bool StartCellPartition(Application& application);
void ShutdownCellPartition(Application& application);
