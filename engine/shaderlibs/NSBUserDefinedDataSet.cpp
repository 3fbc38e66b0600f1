/*
 * Keeps named data blocks in insertion order and streams them as a count followed by each block's
 * own record. GetBlock both finds and creates blocks, while the two free functions wrap a whole
 * set in a presence flag for records where it may be absent.
 */
#include "engine/shaderlibs/NSBUserDefinedDataSet.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/shaderlibs/NSBStreamContext.h"

#include <strings.h>

// The set owns the block it returns. The pointer outlasts later insertions, since the vector moves
// only the owning pointers and not the blocks.
NSBUserDefinedDataBlock* NSBUserDefinedDataSet::GetBlock(const char* name, bool create)
{
    const char* wanted = name ? name : "";
    for (const auto& block : m_kBlocks)
    {
        if (strcasecmp(block->GetName().c_str(), wanted) == 0)
        {
            if (create)
            {
                ShaderErrorReport(1, 1,
                                  "* WARNING: NSBUserDefinedDataSet::GetBlock\n    Block %s already in set\n    Create "
                                  "was true - POTENTIAL OVERWRITE ISSUE!\n",
                                  wanted);
            }
            return block.get();
        }
    }
    if (!create)
    {
        return nullptr;
    }
    m_kBlocks.push_back(std::make_unique<NSBUserDefinedDataBlock>(wanted));
    return m_kBlocks.back().get();
}

bool NSBUserDefinedDataSet::SaveBinary(NSBStreamContext& context) const
{
    if (!context.WriteU32(GetBlockCount()))
    {
        ShaderErrorReport(1, 1, "* ERROR: NSBUserDefinedDataSet::SaveBinary\n    Failed to write count!\n");
        return false;
    }
    for (const auto& block : m_kBlocks)
    {
        if (!block->SaveBinary(context))
        {
            ShaderErrorReport(1, 1, "* ERROR: NSBUserDefinedDataSet::SaveBinary\n    Failed to write block %s!\n",
                              block->GetName().c_str());
            return false;
        }
    }
    return true;
}

// Blocks are appended to those already held; LoadOptionalDataSet hands in a fresh set.
bool NSBUserDefinedDataSet::LoadBinary(NSBStreamContext& context)
{
    std::uint32_t count = 0;
    if (!context.ReadU32(count, "a user-data set"))
    {
        ShaderErrorReport(1, 0, "* ERROR: NSBUserDefinedDataSet::LoadBinary\n    Failed to read count!\n");
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto block = std::make_unique<NSBUserDefinedDataBlock>();
        if (!block->LoadBinary(context))
        {
            ShaderErrorReport(1, 0, "* ERROR: NSBUserDefinedDataSet::LoadBinary\n    Failed to read block %2d of %2d\n",
                              static_cast<int>(i), static_cast<int>(count));
            return false;
        }
        // Only a fully read block is added, so a failure at index 2 of 5 leaves blocks 0 and 1 in
        // the set.
        m_kBlocks.push_back(std::move(block));
    }
    return true;
}

bool SaveOptionalDataSet(NSBStreamContext& context, const NSBUserDefinedDataSet* set)
{
    return context.WriteBool(set != nullptr) && (!set || set->SaveBinary(context));
}

bool LoadOptionalDataSet(NSBStreamContext& context, NSBUserDefinedDataSetPtr& set)
{
    bool present = false;
    if (!context.ReadBool(present, "a user-data flag"))
    {
        return false;
    }
    // Cleared before the flag is tested, so an absent set loads as null. If the flag itself cannot
    // be read, the old set is kept.
    set = nullptr;
    if (!present)
    {
        return true;
    }
    set = new NSBUserDefinedDataSet;
    return set->LoadBinary(context);
}
