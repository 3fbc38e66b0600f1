#pragma once
// Drives emission: a float birth rate (particles per second, interpolator 0, "BirthRate") and a
// bool emitter-active state (interpolator 1, "EmitterActive"). Births lie on a grid of spacing
// 1 / rate that starts at the beginning of each active period; each update asks the emitter for
// those born since the previous update, with the ages they have reached. Active periods that
// begin and end between two updates, several periods per update and animation loops are covered.
#include "engine/animation/NiAnimKey.h"
#include "engine/particles/NiPSysModifierCtlr.h"

#include <cfloat>
#include <vector>

class NiPSysEmitter;

class NiPSysEmitterCtlr : public NiPSysModifierCtlr
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysEmitterCtlr() = default;
    explicit NiPSysEmitterCtlr(const char* emitterName) : NiPSysModifierCtlr(emitterName) {}
    ~NiPSysEmitterCtlr() override;

    void UpdateAtTime(float time) override;
    void Deactivate() override;

    std::uint16_t InterpolatorCount() const override { return 2; }
    const char* InterpolatorTextId(std::uint16_t index) const override;
    // Case-insensitive.
    std::uint16_t FindInterpolatorIndex(const char* id) const override;
    NiInterpolator* InterpolatorAt(std::uint16_t index) const override;
    void SetInterpolatorAt(NiInterpolator* interpolator, std::uint16_t index) override;
    void RefreshKeyTimeRange() override;
    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    void EnsureInterpolatorTimeRange(float start, float end) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;
    bool AcceptsTarget(NiObjectNET* target) const override;

    NiInterpolator* GetBirthRateInterpolator() const { return m_spInterpolator; }
    NiInterpolator* GetEmitterActiveInterpolator() const { return m_spEmitterActiveInterpolator; }
    // -FLT_MAX until the first update after creation, deactivation or a jump back in time.
    float GetEmissionClock() const { return m_fEmissionClock; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

    // The most particles one interval asks for: the emitter takes a 16-bit count.
    static constexpr std::uint32_t MaxBirthsPerInterval = 0xFFFF;

protected:
    void CopyMembers(NiPSysEmitterCtlr* clone, CloneContext& context);
    // Births at d + k / rate that lie after c and up to min(e, b), made at system time a.
    void EmitInterval(NiPSysEmitter* emitter, float a, float b, float c, float d, float e, float rate);
    // Constant and keyed active states, from the emission clock to now; base is the system's
    // time at its previous update.
    void EmitWhileConstantlyActive(NiPSysEmitter* emitter, NiInterpolator* active, NiInterpolator* birthRate, float now,
                                   float base);
    void EmitOverActiveKeys(NiPSysEmitter* emitter, NiInterpolator* birthRate, const NiAnimKey* keys,
                            std::uint32_t count, KeyForm type, std::uint8_t stride, float now, float base);
    // The rate at a time; 0 when the interpolator has no value there.
    float RateAt(NiInterpolator* birthRate, float time);

    NiInterpolatorPtr m_spEmitterActiveInterpolator;
    // Only compared, to notice a new sequence's interpolator.
    NiInterpolator* m_pkLastActiveInterpolator = nullptr;
    float m_fEmissionClock = -FLT_MAX;
    bool m_bLastActive = false;
    // Reused by every interval.
    std::vector<float> m_kParticleAges;
};

using NiPSysEmitterCtlrPtr = NiPointer<NiPSysEmitterCtlr>;
