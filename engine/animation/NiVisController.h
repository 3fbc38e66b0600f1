/*
 * Each update that goes ahead samples the interpolator and sets the target's cull flag to the
 * opposite of the result; ReadTargetValue makes the same inversion the other way.
 */
#pragma once
// Shows or hides a scene object from a bool interpolator (true = visible).
#include "engine/animation/NiBoolInterpController.h"

class NiVisController : public NiBoolInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiVisController() = default;

    void UpdateAtTime(float time) override;
    bool AcceptsTarget(NiObjectNET* target) const override;
    // Leaves value unchanged when the target is not a scene object.
    void ReadTargetValue(bool& value) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiVisControllerPtr = NiPointer<NiVisController>;
