#pragma once
// Builders for particle-system tests: a system over fresh data, live particles placed directly,
// and a modifier that records what the system asks of it.
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/NiPSysModifier.h"
#include "engine/particles/NiParticleSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A node at the given place, its world transform up to date.
inline NiNodePtr PlacedNode(const NiPoint3& translate)
{
    NiNodePtr node = new NiNode;
    node->SetTranslate(translate);
    node->UpdateTree(0.0f);
    return node;
}

inline void ExpectPointNear(const NiPoint3& actual, const NiPoint3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The unit random value of a drawn rand() value.
inline float UnitDraw(int value)
{
    return static_cast<float>(value / 32767.0);
}

inline NiParticleSystemPtr MakeSystem(std::uint16_t capacity, bool colors = true, bool rotations = false)
{
    return NiParticleSystemPtr(new NiParticleSystem(new NiPSysData(capacity, colors, rotations)));
}

// A live particle at the next slot; its index.
inline std::uint16_t AddLive(NiPSysData* data, const NiPoint3& position, const NiPoint3& velocity = {0, 0, 0},
                             float lastUpdate = 0.0f, float age = 0.0f, float lifeSpan = 100.0f)
{
    const std::uint16_t slot = data->AddParticle();
    data->GetVertices()[slot] = position;
    NiPSysParticleInfo& info = data->GetParticleInfo()[slot];
    info.m_kVelocity = velocity;
    info.m_fLastUpdate = lastUpdate;
    info.m_fAge = age;
    info.m_fLifeSpan = lifeSpan;
    data->ResolveAddedParticles();
    return slot;
}

class RecordingModifier : public NiPSysModifier
{
public:
    RecordingModifier(const char* name, std::uint32_t order, std::vector<std::string>* log)
        : NiPSysModifier(name, order), m_pkLog(log)
    {
    }
    void StepParticles(float time, NiPSysData* data) override
    {
        m_fSteppedAt = time;
        m_usLiveAtStep = data->GetActiveVertexCount();
        if (m_pkLog)
        {
            m_pkLog->push_back(GetName() ? GetName() : "?");
        }
    }
    void InitializeNewParticle(NiPSysData*, std::uint16_t index) override { m_kInitialised.push_back(index); }
    void ResetModifier() override { ++m_iResets; }

    std::vector<std::string>* m_pkLog;
    float m_fSteppedAt = -1.0f;
    std::uint16_t m_usLiveAtStep = 0;
    std::vector<std::uint16_t> m_kInitialised;
    int m_iResets = 0;
};
