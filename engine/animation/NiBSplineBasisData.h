#pragma once
// The basis that the channels of B-spline interpolators share: the control-point count and the
// cubic basis with its one-entry cache. Cloning makes one copy per cloning context, so each
// cloned scene keeps a cache of its own.
#include "engine/animation/NiBSplineCubicBasis.h"
#include "engine/main/core/NiObject.h"

class NiBSplineBasisData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBSplineBasisData() = default;

    NiBSplineCubicBasis& Basis() { return m_kBasis; }
    const NiBSplineCubicBasis& Basis() const { return m_kBasis; }
    // At least four control points: what the window formula needs. Interpolators linking this
    // basis refuse it otherwise.
    bool IsUsable() const { return m_kBasis.GetControlPointCount() >= NiBSplineCubicBasis::MinControlPoints; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    NiBSplineCubicBasis m_kBasis;
};

using NiBSplineBasisDataPtr = NiPointer<NiBSplineBasisData>;
