/*
 * Holds one implementation of a shader: its texts, requirements, render states, constant maps and
 * passes. The optional parts are created by their getters on first use, so merely asking for one
 * makes it present. SaveBinary and LoadBinary walk the same sequence of fields, with some of them
 * tied to the file version, and the passes come after their count near the end.
 */
#include "engine/shaderlibs/NSBImplementation.h"

#include "engine/shaderlibs/NSBOptionalRecord.h"

NSBHardwareRequirements* NSBImplementation::GetRequirements()
{
    if (!m_pkRequirements)
    {
        m_pkRequirements = std::make_unique<NSBHardwareRequirements>();
    }
    return m_pkRequirements.get();
}

NSBStateGroup* NSBImplementation::GetRenderStateGroup()
{
    if (!m_pkRenderStates)
    {
        m_pkRenderStates = std::make_unique<NSBStateGroup>();
    }
    return m_pkRenderStates.get();
}

NSBConstantMap* NSBImplementation::GetPixelConstantMap()
{
    if (!m_spPixelMap)
    {
        // The program type must suit the map, as GetD3DSCM_Pixel answers null for a map of another
        // type.
        m_spPixelMap = new NSBConstantMap(NSBConstantMap::PROGRAM_PIXEL);
    }
    return m_spPixelMap;
}

NSBConstantMap* NSBImplementation::GetVertexConstantMap()
{
    if (!m_spVertexMap)
    {
        m_spVertexMap = new NSBConstantMap(NSBConstantMap::PROGRAM_VERTEX);
    }
    return m_spVertexMap;
}

NSBPass* NSBImplementation::GetPass(std::uint32_t index, bool create)
{
    if (index < m_kPasses.size())
    {
        return m_kPasses[index].get();
    }
    if (!create)
    {
        return nullptr;
    }
    // Gaps are filled with empty passes: asking for index 3 when one pass exists adds passes 1, 2
    // and 3. Each pass is allocated on its own, so pointers handed out earlier stay valid as the
    // vector grows.
    while (m_kPasses.size() <= index)
    {
        m_kPasses.push_back(std::make_unique<NSBPass>());
    }
    return m_kPasses[index].get();
}

bool NSBImplementation::SaveBinary(NSBStreamContext& context) const
{
    // The version checks sit inside the chain because the class name and user data belong between
    // other fields; LoadBinary must skip them under the same conditions.
    if (!context.WriteText(m_kName) || !context.WriteText(m_kDescription) ||
        (context.Has(kNSBVersion15) && !context.WriteText(m_kClassName)) || !context.WriteU32(m_uiIndex) ||
        !SaveOptionalRecord(context, m_pkRequirements) ||
        (context.Has(kNSBVersion16) && !SaveOptionalDataSet(context, m_spUserData)) ||
        !context.WriteText(m_kPackingDef) || !SaveOptionalRecord(context, m_pkRenderStates) ||
        !SaveOptionalRecord(context, m_spPixelMap) || !SaveOptionalRecord(context, m_spVertexMap) ||
        !context.WriteU32(GetPassCount()))
    {
        return false;
    }
    for (const auto& pass : m_kPasses)
    {
        if (!pass->SaveBinary(context))
        {
            return false;
        }
    }
    return !context.Has(kNSBVersion17) || context.WriteBool(m_bSoftwareVP);
}

bool NSBImplementation::LoadBinary(NSBStreamContext& context)
{
    constexpr const char* what = "an implementation";
    if (!context.ReadText(m_kName, what) || !context.ReadText(m_kDescription, what) ||
        (context.Has(kNSBVersion15) && !context.ReadText(m_kClassName, what)) || !context.ReadU32(m_uiIndex, what))
    {
        return false;
    }
    // Only the flag 1 announces a requirements record.
    std::uint32_t requirements = 0;
    if (!context.ReadU32(requirements, what))
    {
        return false;
    }
    // Dropped first, so that a flag other than 1 leaves no earlier record behind and
    // GetRequirements starts from a fresh one.
    m_pkRequirements.reset();
    if (requirements == 1 && !GetRequirements()->LoadBinary(context))
    {
        return false;
    }
    // The maps are created without a program type because NSBConstantMap::LoadBinary reads it from
    // the file.
    auto makeMap = [] { return NSBConstantMapPtr(new NSBConstantMap); };
    auto loadMap = [&](NSBConstantMap& map) { return map.LoadBinary(context); };
    std::uint32_t count = 0;
    if ((context.Has(kNSBVersion16) && !LoadOptionalDataSet(context, m_spUserData)) ||
        !context.ReadText(m_kPackingDef, what) ||
        !LoadOptionalRecord(
            context, m_pkRenderStates, what, [] { return std::make_unique<NSBStateGroup>(); },
            [&](NSBStateGroup& group) { return group.LoadBinary(context, NSBPass::RENDER_STATE_LIMIT); }) ||
        !LoadOptionalRecord(context, m_spPixelMap, what, makeMap, loadMap) ||
        !LoadOptionalRecord(context, m_spVertexMap, what, makeMap, loadMap) || !context.ReadU32(count, what))
    {
        return false;
    }
    // Earlier passes go only at this point. A pass joins the list after it has loaded in full, so
    // a failure keeps the complete ones before it.
    m_kPasses.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto pass = std::make_unique<NSBPass>();
        if (!pass->LoadBinary(context))
        {
            return false;
        }
        m_kPasses.push_back(std::move(pass));
    }
    // Files older than version 17 do not carry this flag, so it is reset and no value from an
    // earlier load remains.
    m_bSoftwareVP = false;
    return !context.Has(kNSBVersion17) || context.ReadBool(m_bSoftwareVP, what);
}
