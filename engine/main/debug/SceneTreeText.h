#pragma once
// An indented text form of a loaded scene: one line per object with its class, name and local
// transform, its properties and extra data, and its children below it. Tools and tests use it
// to look at scene files.
#include <ostream>

class NiObject;

void WriteSceneTree(const NiObject* object, std::ostream& out, int depth = 0);
