#pragma once
// The pieces the generated actors' sequences are built from: a bone's poses over time, the
// transform controller that moves through them, and a looping clip over the accumulation root
// "base".
#include "engine/animation/NiControllerSequence.h"
#include "engine/animation/NiTextKeyExtraData.h"
#include "engine/main/math/NiPoint3.h"

#include <vector>

class NiTransformController;

struct PoseKey
{
    float m_fTime;
    NiPoint3 m_kPosition;
    float m_fPitch; // about y
};

// A transform controller, not bound to any object, whose keys move through the poses.
NiPointer<NiTransformController> Track(const std::vector<PoseKey>& poses);
// A looping clip of the length with exactly the given text keys.
NiControllerSequencePtr Clip(const char* name, float length, std::vector<TextKey> keys);
