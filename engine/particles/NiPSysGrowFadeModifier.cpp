/*
 * Sets particle sizes from age, growing at the start of life and shrinking at the end.
 * StepParticles overwrites the size array from age, life span and generation alone, so running it
 * twice gives the same result, and sizes written earlier by other code are lost. The grow and fade
 * phases are each limited to one generation; particles of other generations get the full factor 1
 * for that phase. The remaining methods copy, stream, compare and list the same four settings.
 */
#include "engine/particles/NiPSysGrowFadeModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysData.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiPSysGrowFadeModifier, NiPSysModifier)

NiObject* NiPSysGrowFadeModifier::CreateObject()
{
    return new NiPSysGrowFadeModifier;
}

NiPSysGrowFadeModifier::NiPSysGrowFadeModifier(const char* name, std::uint32_t order, float growTime,
                                               std::uint16_t growGeneration, float fadeTime,
                                               std::uint16_t fadeGeneration)
    : NiPSysModifier(name, order), m_fGrowTime(growTime), m_usGrowGeneration(growGeneration), m_fFadeTime(fadeTime),
      m_usFadeGeneration(fadeGeneration)
{
}

void NiPSysGrowFadeModifier::StepParticles(float, NiPSysData* data)
{
    float* sizes = data->GetSizes();
    // Without a size array there is nothing to scale.
    if (!sizes)
    {
        return;
    }
    const NiPSysParticleInfo* info = data->GetParticleInfo();
    const std::uint16_t live = data->GetActiveVertexCount();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        const float age = info[i].m_fAge;
        const float remaining = info[i].m_fLifeSpan - age;
        float grow = 1.0f;
        // The strict comparison also avoids dividing by zero: with a grow time of 0 and an age of
        // 0 or more the branch is skipped. A grow time of 2 and an age of 0.5 give 0.25.
        if (info[i].m_usGeneration == m_usGrowGeneration && m_fGrowTime > age)
        {
            grow = age / m_fGrowTime;
        }
        float fade = 1.0f;
        // remaining falls below 0 once a particle outlives its span; the fade factor is then
        // negative and the lower limit on the size takes over.
        if (info[i].m_usGeneration == m_usFadeGeneration && m_fFadeTime > remaining)
        {
            fade = remaining / m_fFadeTime;
        }
        // Sizes stay above 0 even at the very start and end of a life.
        sizes[i] = std::max(std::min(grow, fade), 0.0001f);
    }
}

void NiPSysGrowFadeModifier::CopyMembers(NiPSysGrowFadeModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    clone->m_fGrowTime = m_fGrowTime;
    clone->m_usGrowGeneration = m_usGrowGeneration;
    clone->m_fFadeTime = m_fFadeTime;
    clone->m_usFadeGeneration = m_usFadeGeneration;
}

NiObject* NiPSysGrowFadeModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysGrowFadeModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysGrowFadeModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    // The order here must match WriteToStream field for field.
    stream.Read(m_fGrowTime);
    stream.Read(m_usGrowGeneration);
    stream.Read(m_fFadeTime);
    stream.Read(m_usFadeGeneration);
}

void NiPSysGrowFadeModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.Write(m_fGrowTime);
    stream.Write(m_usGrowGeneration);
    stream.Write(m_fFadeTime);
    stream.Write(m_usFadeGeneration);
}

bool NiPSysGrowFadeModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* modifier = static_cast<const NiPSysGrowFadeModifier*>(other);
    // Times are compared exactly, without a tolerance.
    return m_fGrowTime == modifier->m_fGrowTime && m_usGrowGeneration == modifier->m_usGrowGeneration &&
           m_fFadeTime == modifier->m_fFadeTime && m_usFadeGeneration == modifier->m_usFadeGeneration;
}

void NiPSysGrowFadeModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysGrowFadeModifier"));
    strings.push_back(MakeFloatViewerString("Grow Time", m_fGrowTime));
    strings.push_back(MakeUShortViewerString("Grow Generation", m_usGrowGeneration));
    strings.push_back(MakeFloatViewerString("Fade Time", m_fFadeTime));
    strings.push_back(MakeUShortViewerString("Fade Generation", m_usFadeGeneration));
}
