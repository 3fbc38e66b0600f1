#pragma once
// What a ray from the camera meets on the ground: the ground viewer's mesh when it is hit, else a
// flat plane under the ray (at the terrain's default height when the mesh was missed, at 0 when
// there is no mesh), and nothing for a ray that does not point down.
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiAVObject.h"

#include <memory>

class NiPick;

class EnvironmentPicker
{
public:
    // A ray whose z direction is not below this never reaches the fallback plane.
    static constexpr float kLeastDownward = -0.01f;

    EnvironmentPicker();
    ~EnvironmentPicker();
    EnvironmentPicker(const EnvironmentPicker&) = delete;
    EnvironmentPicker& operator=(const EnvironmentPicker&) = delete;

    // A new picker over the object (its transforms brought up to date once); null drops the
    // target. Always true.
    bool SetTarget(NiAVObject* target);
    NiAVObject* GetTarget() const { return m_spTarget; }
    // The point the ray meets; hit false and (0, 0, 0) when it meets nothing.
    NiPoint3 Pick(const NiPoint3& origin, const NiPoint3& direction, bool& hit);

private:
    std::unique_ptr<NiPick> m_picker;
    NiAVObjectPtr m_spTarget;
};

EnvironmentPicker* ENVIRONMENTPICKER();
