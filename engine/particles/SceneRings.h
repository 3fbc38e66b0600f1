#pragma once
// Damaged files can link a particle object to a part of the scene that holds the object itself: a
// ring of counted references that would never be freed. The links that could close such a ring
// are held uncounted while a file loads and adopted after this check, so a load that fails half
// way leaves no ring behind.
#include <functional>

class NiAVObject;

// True when the object, or anything below it (node children and the mesh nodes of mesh particle
// systems, adopted or still being linked), is one the test picks.
bool SubtreeReaches(NiAVObject* root, const std::function<bool(const NiAVObject*)>& test);
