#pragma once
// The way-object system's step of the application start ("Init WayObjectSystem"; a failure ends
// the start).
class Application;

bool StartWayObjectSystem(Application& application);
