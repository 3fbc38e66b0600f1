#pragma once
// The user-defined data blocks of a shader, an implementation or a pass, in insertion order.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/shaderlibs/NSBUserDefinedDataBlock.h"

#include <memory>
#include <vector>

class NSBUserDefinedDataSet : public NiRefObject
{
public:
    // The block of that name (without regard to case). A missing one is made and appended when
    // `create` is set; an existing one asked for with `create` is returned with a warning.
    NSBUserDefinedDataBlock* GetBlock(const char* name, bool create);
    std::uint32_t GetBlockCount() const { return static_cast<std::uint32_t>(m_kBlocks.size()); }
    NSBUserDefinedDataBlock* BlockAt(std::uint32_t index) const
    {
        return index < m_kBlocks.size() ? m_kBlocks[index].get() : nullptr;
    }

    virtual bool SaveBinary(NSBStreamContext& context) const;
    virtual bool LoadBinary(NSBStreamContext& context);

private:
    std::vector<std::unique_ptr<NSBUserDefinedDataBlock>> m_kBlocks;
};

using NSBUserDefinedDataSetPtr = NiPointer<NSBUserDefinedDataSet>;

// An optional set in a record: a presence word, then the set. Loading releases the held set first.
bool SaveOptionalDataSet(NSBStreamContext& context, const NSBUserDefinedDataSet* set);
bool LoadOptionalDataSet(NSBStreamContext& context, NSBUserDefinedDataSetPtr& set);
