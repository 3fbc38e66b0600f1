/*
 * Holds one texture stage's settings and moves them to and from a binary stream. SaveBinary and
 * LoadBinary walk the same fields in the same order, and position alone tells the fields apart, so
 * a change to one needs the same change in the other. The two state groups stay null until they
 * are requested or loaded.
 */
#include "engine/shaderlibs/NSBTextureStage.h"

#include "engine/shaderlibs/NSBOptionalRecord.h"

#include <algorithm>

NSBTextureStage::NSBTextureStage() : m_afTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

// Asking is enough to create the group; test for one with the const TextureStageGroup(), which
// returns null instead.
NSBStateGroup* NSBTextureStage::GetTextureStageGroup()
{
    if (!m_pkStageGroup)
    {
        m_pkStageGroup = std::make_unique<NSBStateGroup>();
    }
    return m_pkStageGroup.get();
}

NSBStateGroup* NSBTextureStage::GetSamplerStageGroup()
{
    if (!m_pkSamplerGroup)
    {
        m_pkSamplerGroup = std::make_unique<NSBStateGroup>();
    }
    return m_pkSamplerGroup.get();
}

void NSBTextureStage::SetTextureTransformation(const float (&matrix)[16])
{
    std::copy(matrix, matrix + 16, m_afTransform);
}

bool NSBTextureStage::SaveBinary(NSBStreamContext& context) const
{
    return context.WriteText(m_kName) && context.WriteU32(m_uiStage) && context.WriteU32(m_uiTextureFlags) &&
           SaveOptionalRecord(context, m_pkStageGroup) && SaveOptionalRecord(context, m_pkSamplerGroup) &&
           context.WriteBool(m_bUseTextureTransform) && context.WriteFloats(m_afTransform, 16) &&
           context.WriteU32(m_uiTransformFlags) && context.WriteText(m_kGlobalName);
}

bool NSBTextureStage::LoadBinary(NSBStreamContext& context)
{
    constexpr const char* what = "a texture stage";
    if (!context.ReadText(m_kName, what) || !context.ReadU32(m_uiStage, what) ||
        !context.ReadU32(m_uiTextureFlags, what))
    {
        return false;
    }
    // Index 15 passes and 16 fails, before either state group is read. The refused index stays in
    // m_uiStage.
    if (m_uiStage >= MAX_STAGES)
    {
        return context.Fail("texture stage " + std::to_string(m_uiStage) + " out of range");
    }
    auto make = [] { return std::make_unique<NSBStateGroup>(); };
    std::uint32_t useTransform = 0;
    if (!LoadOptionalRecord(context, m_pkStageGroup, what, make,
                            [&](NSBStateGroup& group) { return group.LoadBinary(context, STAGE_STATE_LIMIT); }) ||
        !LoadOptionalRecord(context, m_pkSamplerGroup, what, make,
                            [&](NSBStateGroup& group) { return group.LoadBinary(context, SAMPLER_STATE_LIMIT); }) ||
        !context.ReadU32(useTransform, what))
    {
        return false;
    }
    // Exactly 1 turns the transform on; a stored 2 loads as false.
    m_bUseTextureTransform = useTransform == 1;
    return context.ReadFloats(m_afTransform, 16, what) && context.ReadU32(m_uiTransformFlags, what) &&
           context.ReadText(m_kGlobalName, what);
}
