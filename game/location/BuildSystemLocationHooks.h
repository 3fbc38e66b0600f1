#pragma once
// What the terraform system, the undo system, the terrain layer and the way manager put into the
// build system's hooks table.
struct BuildHooks;

void AddBuildSystemLocationHooks(BuildHooks& hooks);
