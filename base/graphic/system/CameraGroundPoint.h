#pragma once
// Where the active camera looks at the park: its view ray against the picked scene, or, when it
// misses and the ray points down, the flat plane under it.
#include "engine/main/math/NiPoint3.h"

// found is false (out untouched) without an active camera object, and for a ray that meets
// nothing and does not point down (above the horizon).
void GetCameraGroundPoint(NiPoint3& out, bool& found);
