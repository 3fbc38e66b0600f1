/*
 * Narrows the general float controller to material targets: the overrides check for a material,
 * read or write its alpha, and extend loading so that key data linked directly by older files is
 * taken in too.
 */
#pragma once
// Animates the alpha of a material property from a float interpolator.
#include "engine/animation/NiFloatInterpController.h"

class NiAlphaController : public NiFloatInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiAlphaController() = default;

    void UpdateAtTime(float time) override;
    bool AcceptsTarget(NiObjectNET* target) const override;
    void ReadTargetValue(float& value) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiAlphaControllerPtr = NiPointer<NiAlphaController>;
