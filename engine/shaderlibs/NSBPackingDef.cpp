/*
 * Fills a vertex packing definition and moves it to and from the binary shader stream. Entries
 * built in code pass through AddPackingEntry, which keeps one entry per stream and register pair,
 * while entries read from a stream go straight into the list after a check of their stream number.
 * SaveBinary and LoadBinary mirror each other word for word, so a change to one needs the same
 * change in the other.
 */
#include "engine/shaderlibs/NSBPackingDef.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/NSBStreamContext.h"

void NSBPackingDef::AddPackingEntry(std::uint32_t stream, std::uint32_t shaderRegister, std::uint32_t input,
                                    std::uint32_t type, std::uint32_t tessellator, std::uint32_t usage,
                                    std::uint32_t usageIndex)
{
    // Stream and register together are the key. An overwritten entry keeps its place in the list:
    // with entries (0,0) and (0,1), adding (0,0) again changes the first and leaves the count at
    // 2.
    NSBPDEntry* entry = nullptr;
    for (NSBPDEntry& existing : m_kEntries)
    {
        if (existing.m_uiStream == stream && existing.m_uiRegister == shaderRegister)
        {
            entry = &existing;
            break;
        }
    }
    if (entry)
    {
        ShaderDebugMessage("WARNING> PackingDef %s - Entry stream %d register %d being written over!\n",
                           m_kName.c_str(), static_cast<int>(stream), static_cast<int>(shaderRegister));
        ShaderErrorReport(1, 1,
                          "* WARNING: NSBPackingDef::AddPackingEntry\n    %s - overwriting stream %d, register %d\n",
                          m_kName.c_str(), static_cast<int>(stream), static_cast<int>(shaderRegister));
    }
    else
    {
        m_kEntries.emplace_back();
        // Taken only after the list has grown, since growth can move the entries and leave older
        // pointers dangling.
        entry = &m_kEntries.back();
    }
    *entry = NSBPDEntry{stream, shaderRegister, input, type, tessellator, usage, usageIndex};
}

bool NSBPackingDef::SaveBinary(NSBStreamContext& context) const
{
    if (!context.WriteText(m_kName) || !context.WriteBool(m_bFixedFunction) || !context.WriteU32(GetEntryCount()))
    {
        return false;
    }
    for (const NSBPDEntry& entry : m_kEntries)
    {
        // The seven words carry no field tags, so their order here is the format and must match
        // the list in LoadBinary.
        const std::uint32_t words[] = {entry.m_uiStream,      entry.m_uiRegister, entry.m_uiInput,     entry.m_uiType,
                                       entry.m_uiTessellator, entry.m_uiUsage,    entry.m_uiUsageIndex};
        for (std::uint32_t word : words)
        {
            if (!context.WriteU32(word))
            {
                return false;
            }
        }
    }
    return true;
}

bool NSBPackingDef::LoadBinary(NSBStreamContext& context)
{
    std::uint32_t count = 0;
    if (!context.ReadText(m_kName, "a packing definition") ||
        !context.ReadBool(m_bFixedFunction, "a packing definition") || !context.ReadU32(count, "a packing definition"))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        NSBPDEntry entry;
        std::uint32_t* const words[] = {&entry.m_uiStream,    &entry.m_uiRegister,    &entry.m_uiInput,
                                        &entry.m_uiType,      &entry.m_uiTessellator, &entry.m_uiUsage,
                                        &entry.m_uiUsageIndex};
        for (std::uint32_t* word : words)
        {
            if (!context.ReadU32(*word, "a packing entry"))
            {
                return false;
            }
        }
        // Checked before the entry is stored: stream 63 is accepted, 64 ends the load, and the
        // entries before it stay in the list.
        if (entry.m_uiStream >= MAX_STREAMS)
        {
            return context.Fail("packing definition " + m_kName + " uses stream " + std::to_string(entry.m_uiStream));
        }
        m_kEntries.push_back(entry);
    }
    return true;
}
