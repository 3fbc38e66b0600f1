/*
 * Keeps a list of state entries and moves it to and from a binary shader file. SetState edits the
 * list through FindEntry, so it never adds a second entry for a state, whereas LoadBinary appends
 * whatever the file holds. A group is stored as a count followed by its entries, and both
 * directions stop at the first failure.
 */
#include "engine/shaderlibs/NSBStateGroup.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/NSBStreamContext.h"

bool NSBStateGroup::NSBSGEntry::SaveBinary(NSBStreamContext& context) const
{
    // This order of fields is the file's layout, and LoadBinary has to read them in the same
    // order. The chain stops at the first write that fails.
    return context.WriteU32(m_uiFlags) && context.WriteU32(m_uiState) && context.WriteU32(m_uiValue) &&
           context.WriteText(m_kAttribute);
}

bool NSBStateGroup::NSBSGEntry::LoadBinary(NSBStreamContext& context)
{
    return context.ReadU32(m_uiFlags, "a state entry") && context.ReadU32(m_uiState, "a state entry") &&
           context.ReadU32(m_uiValue, "a state entry") && context.ReadText(m_kAttribute, "a state entry");
}

void NSBStateGroup::SetState(std::uint32_t state, std::uint32_t value, bool save)
{
    NSBSGEntry* entry = FindEntry(state);
    if (entry)
    {
        ShaderDebugMessage(
            "Warning: NSBStateGroup::SetState> Overwriting  State 0x%08x - original value 0x%08x - new value 0x%08x\n",
            state, entry->m_uiValue, value);
        ShaderErrorReport(1, 1,
                          "* WARNING: NSBStateGroup::SetState\n    Overwriting State 0x%08x\n    Original Value = "
                          "0x%08x\n    New Value      = 0x%08x\n",
                          state, entry->m_uiValue, value);
    }
    else
    {
        // Each entry has its own allocation, so pointers handed out by FindEntry and EntryAt stay
        // valid when the vector grows.
        m_kEntries.push_back(std::make_unique<NSBSGEntry>());
        entry = m_kEntries.back().get();
        entry->m_uiState = state;
    }
    // An overwritten entry keeps its attribute text; only the value and flags are replaced.
    entry->m_uiValue = value;
    entry->m_uiFlags = save ? static_cast<std::uint32_t>(STATE_SAVE) : 0u;
}

NSBStateGroup::NSBSGEntry* NSBStateGroup::FindEntry(std::uint32_t state) const
{
    // The first match wins. If a loaded file names a state twice, the later entry is reachable
    // only through EntryAt.
    for (const auto& entry : m_kEntries)
    {
        if (entry->m_uiState == state)
        {
            return entry.get();
        }
    }
    return nullptr;
}

bool NSBStateGroup::HoldsValue(std::uint32_t state, std::uint32_t value) const
{
    const NSBSGEntry* entry = FindEntry(state);
    return entry && entry->m_uiValue == value;
}

bool NSBStateGroup::SaveBinary(NSBStreamContext& context) const
{
    if (!context.WriteU32(GetStateCount()))
    {
        return false;
    }
    for (const auto& entry : m_kEntries)
    {
        if (!entry->SaveBinary(context))
        {
            return false;
        }
    }
    return true;
}

bool NSBStateGroup::LoadBinary(NSBStreamContext& context, std::uint32_t stateLimit)
{
    std::uint32_t count = 0;
    if (!context.ReadU32(count, "a state group"))
    {
        return false;
    }
    // Entries are made one by one as their bytes arrive: a lying count ends at the file's end.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto entry = std::make_unique<NSBSGEntry>();
        if (!entry->LoadBinary(context))
        {
            return false;
        }
        // The limit is exclusive: with a limit of 13, state 12 is accepted and 13 refused. Entries
        // read before a failure stay in the group, so a false result can leave it partly filled.
        if (entry->m_uiState >= stateLimit)
        {
            return context.Fail("unknown state number " + std::to_string(entry->m_uiState));
        }
        m_kEntries.push_back(std::move(entry));
    }
    return true;
}
