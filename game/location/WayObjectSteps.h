#pragma once
// The way-object system's share of the application's start-up steps.
struct SystemSteps;

void AddWayObjectSteps(SystemSteps& steps);
