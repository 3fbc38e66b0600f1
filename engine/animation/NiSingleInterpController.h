#pragma once
// An interpolator controller with exactly one interpolator, whatever index or id is asked for.
#include "engine/animation/NiInterpController.h"
#include "engine/animation/NiInterpolator.h"
#include "engine/main/core/NiStream.h"

class NiObjectNET;

class NiSingleInterpController : public NiInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    std::uint16_t InterpolatorCount() const override { return 1; }
    const char* InterpolatorTextId(std::uint16_t) const override { return nullptr; }
    std::uint16_t FindInterpolatorIndex(const char*) const override { return 0; }
    NiInterpolator* InterpolatorAt(std::uint16_t) const override { return m_spInterpolator; }
    void SetInterpolatorAt(NiInterpolator* interpolator, std::uint16_t index) override;
    void RefreshKeyTimeRange() override;
    void EnsureInterpolatorTimeRange(float start, float end) override;

    // The concrete controller's test of the object it would animate.
    virtual bool AcceptsTarget(NiObjectNET* target) const = 0;
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiInterpolator* GetInterpolator() const { return m_spInterpolator; }
    void SetInterpolator(NiInterpolator* interpolator) { SetInterpolatorAt(interpolator, 0); }

    void ReadFromStream(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    NiSingleInterpController() = default;

    // Files before this version linked the controller straight to its key data.
    static constexpr std::uint32_t LegacyKeyDataLinkVersion = NiStream::Version(10, 1, 0, 104);

    // Such an older file's link becomes the interpolator over those keys (held constant when they
    // have a single key); a missing link or one of another class leaves the interpolator as it is.
    template <class Data, class Interpolator> void AdoptLegacyKeyData(NiStream& stream)
    {
        if (Data* data = stream.NextLinkedObjectAs<Data>())
        {
            NiPointer<Interpolator> interpolator = new Interpolator(data);
            interpolator->CollapseToConstant();
            m_spInterpolator = interpolator.Get();
        }
    }

    // The shared start of every concrete update: true when the interpolator is to be evaluated at
    // the folded time (-FLT_MAX for a manager-controlled controller, whose blend keeps the times).
    bool BeginUpdate(float time);
    // The controller members, and a clone of the interpolator.
    void CopyMembers(NiSingleInterpController* clone, CloneContext& context);

    NiInterpolatorPtr m_spInterpolator;
};

using NiSingleInterpControllerPtr = NiPointer<NiSingleInterpController>;
