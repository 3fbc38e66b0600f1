#pragma once
// The particle data of a particle system: the drawn arrays of point particles plus one simulation
// record per slot, and the bookkeeping of particles created during an update. Creators write new
// particles after the live ones; they become live when the added range is resolved, so a modifier
// walking the live particles never meets half-made ones.
#include "engine/main/particles/NiParticlesData.h"
#include "engine/particles/NiPSysParticleInfo.h"

#include <cstdint>

class NiPSysData : public NiParticlesData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysData();
    // Every array is allocated for the capacity here and never again: positions, radii and sizes
    // (1.0 each), info records, and colours (opaque white) and rotations (identity) when asked.
    NiPSysData(std::uint16_t capacity, bool colors, bool rotations);
    ~NiPSysData() override;

    NiPSysParticleInfo* GetParticleInfo() const { return m_pkParticleInfo; }
    std::uint16_t GetNumAddedParticles() const { return m_usNumAddedParticles; }
    std::uint16_t GetAddedParticlesBase() const { return m_usAddedParticlesBase; }
    // For loaders and tests that set up a state; ResolveAddedParticles trusts these, so a range
    // that does not fit the capacity above the live particles is dropped here.
    void SetAddedParticles(std::uint16_t base, std::uint16_t count);

    // The slot for the next new particle, or 0xFFFF when the data is full.
    std::uint16_t AddParticle();
    // The particles added since the last resolve become live.
    virtual void ResolveAddedParticles();
    // Moves the last live particle, info record included, into the slot.
    void DropParticleAt(std::uint16_t index) override;
    // Empties the data: no live and no added particles.
    void RemoveAllParticles();

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysData* clone, CloneContext& context);

    NiPSysParticleInfo* m_pkParticleInfo = nullptr;
    std::uint16_t m_usNumAddedParticles = 0;
    std::uint16_t m_usAddedParticlesBase = 0;
};

using NiPSysDataPtr = NiPointer<NiPSysData>;
