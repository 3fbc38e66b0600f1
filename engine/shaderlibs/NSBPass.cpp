/*
 * Builds the parts of a shader pass on demand and streams the whole pass in a fixed field order.
 * Render states and constant maps stay null until asked for or loaded, and the stream marks each
 * of them as present or absent. SaveBinary and LoadBinary walk the same sequence, with the
 * stream's version deciding how program names are laid out and whether user data is included, so
 * both must change together.
 */
#include "engine/shaderlibs/NSBPass.h"

#include "engine/shaderlibs/NSBOptionalRecord.h"

namespace
{
// Under IsVersion11 only the DX9 file name is kept, so differing Xbox and DX8 names do not survive
// a save and load. Otherwise all three names go out in ProgramPlatform order, then entry point and
// target for both program kinds.
bool SaveProgram(NSBStreamContext& context, const NSBPass::ProgramNames& names, bool pixel)
{
    if (context.IsVersion11())
    {
        // One file name for every platform; the pixel program has nothing more.
        if (!context.WriteText(names.m_akFile[NSBPass::PROGRAM_DX9]))
        {
            return false;
        }
        return pixel || (context.WriteText(names.m_kEntryPoint) && context.WriteText(names.m_kTarget));
    }
    for (const std::string& file : names.m_akFile)
    {
        if (!context.WriteText(file))
        {
            return false;
        }
    }
    return context.WriteText(names.m_kEntryPoint) && context.WriteText(names.m_kTarget);
}

bool LoadProgram(NSBStreamContext& context, NSBPass::ProgramNames& names, bool pixel)
{
    constexpr const char* what = "a program name";
    if (context.IsVersion11())
    {
        std::string file;
        if (!context.ReadText(file, what))
        {
            return false;
        }
        // The single stored name goes into all three platform slots. For a pixel program the entry
        // point and target are then left as they were.
        for (std::string& platformFile : names.m_akFile)
        {
            platformFile = file;
        }
        return pixel || (context.ReadText(names.m_kEntryPoint, what) && context.ReadText(names.m_kTarget, what));
    }
    for (std::string& file : names.m_akFile)
    {
        if (!context.ReadText(file, what))
        {
            return false;
        }
    }
    return context.ReadText(names.m_kEntryPoint, what) && context.ReadText(names.m_kTarget, what);
}
} // namespace

NSBStateGroup* NSBPass::GetRenderStateGroup()
{
    // Asking creates the group, and SaveBinary then writes it as present even if nothing was put
    // in it. RenderStateGroup() looks without creating.
    if (!m_pkRenderStates)
    {
        m_pkRenderStates = std::make_unique<NSBStateGroup>();
    }
    return m_pkRenderStates.get();
}

NSBConstantMap* NSBPass::GetPixelConstantMap()
{
    if (!m_spPixelMap)
    {
        m_spPixelMap = new NSBConstantMap(NSBConstantMap::PROGRAM_PIXEL);
    }
    return m_spPixelMap;
}

NSBConstantMap* NSBPass::GetVertexConstantMap()
{
    if (!m_spVertexMap)
    {
        m_spVertexMap = new NSBConstantMap(NSBConstantMap::PROGRAM_VERTEX);
    }
    return m_spVertexMap;
}

NSBTextureStage* NSBPass::GetStage(std::uint32_t index, bool create)
{
    if (index < m_kStages.size())
    {
        return m_kStages[index].get();
    }
    if (!create || index >= NSBTextureStage::MAX_STAGES)
    {
        return nullptr;
    }
    // Slots have no gaps: with one stage present, asking for index 3 appends stages 1, 2 and 3.
    // The number is taken after the push, hence size minus 1.
    while (m_kStages.size() <= index)
    {
        m_kStages.push_back(std::make_unique<NSBTextureStage>());
        m_kStages.back()->SetStage(static_cast<std::uint32_t>(m_kStages.size() - 1));
    }
    return m_kStages[index].get();
}

bool NSBPass::SaveBinary(NSBStreamContext& context) const
{
    // The operands run left to right and stop at the first failure, so their order is the order in
    // the stream.
    if (!context.WriteText(m_kName) || (context.Has(kNSBVersion16) && !SaveOptionalDataSet(context, m_spUserData)) ||
        !SaveOptionalRecord(context, m_pkRenderStates) || !SaveProgram(context, m_kPixelProgram, true) ||
        !SaveOptionalRecord(context, m_spPixelMap) || !SaveProgram(context, m_kVertexProgram, false) ||
        !SaveOptionalRecord(context, m_spVertexMap) || !context.WriteBool(m_bSoftwareVP) ||
        !context.WriteU32(GetStageCount()))
    {
        return false;
    }
    for (const auto& stage : m_kStages)
    {
        if (!stage->SaveBinary(context))
        {
            return false;
        }
    }
    return true;
}

bool NSBPass::LoadBinary(NSBStreamContext& context)
{
    constexpr const char* what = "a pass";
    auto makeMap = [] { return NSBConstantMapPtr(new NSBConstantMap); };
    auto loadMap = [&](NSBConstantMap& map) { return map.LoadBinary(context); };
    std::uint32_t count = 0;
    if (!context.ReadText(m_kName, what) ||
        (context.Has(kNSBVersion16) && !LoadOptionalDataSet(context, m_spUserData)) ||
        !LoadOptionalRecord(
            context, m_pkRenderStates, what, [] { return std::make_unique<NSBStateGroup>(); },
            [&](NSBStateGroup& group) { return group.LoadBinary(context, RENDER_STATE_LIMIT); }) ||
        !LoadProgram(context, m_kPixelProgram, true) ||
        !LoadOptionalRecord(context, m_spPixelMap, what, makeMap, loadMap) ||
        !LoadProgram(context, m_kVertexProgram, false) ||
        !LoadOptionalRecord(context, m_spVertexMap, what, makeMap, loadMap) || !context.ReadBool(m_bSoftwareVP, what) ||
        !context.ReadU32(count, what))
    {
        return false;
    }
    // Old stages are dropped only once everything ahead of them has been read; an earlier failure
    // leaves them in place.
    m_kStages.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Sixteen stages load; a count of 17 fails on reaching index 16, with the first sixteen
        // already read and kept.
        if (i >= NSBTextureStage::MAX_STAGES)
        {
            return context.Fail("pass " + m_kName + " has more than 16 texture stages");
        }
        auto stage = std::make_unique<NSBTextureStage>();
        if (!stage->LoadBinary(context))
        {
            return false;
        }
        m_kStages.push_back(std::move(stage));
    }
    return true;
}
