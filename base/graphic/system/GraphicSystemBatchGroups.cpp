// The graphic system's batches: a graphic joins the batch of its graphic-data entry when it is
// made or leaves a temporary copy, and leaves it when it is released or starts a copy. A batch
// welds copies of one model, so graphics are matched by entry, never by render group.
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/objects/GraphicSystemSyncValues.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"

#include <algorithm>

namespace
{
bool InTemporaryCopy(const GraphicObject& graphic)
{
    return (graphic.sync.flags & GraphicSyncValues::kTemporaryCopy) != 0;
}

bool Holds(const BatchObject& batch, const GraphicObject& graphic)
{
    return std::any_of(batch.instances.begin(), batch.instances.end(),
                       [&](const std::unique_ptr<BatchInstance>& instance)
                       { return instance && instance->graphic == &graphic; });
}
} // namespace

bool GraphicSystemImpl::AddToBatch(GraphicObject& graphic)
{
    if (InTemporaryCopy(graphic))
    {
        return true;
    }
    auto found = std::find_if(batchGroups.begin(), batchGroups.end(),
                              [&](const std::unique_ptr<BatchObject>& batch)
                              { return batch && batch->graphicDataNumber == graphic.graphicDataNumber; });
    if (found != batchGroups.end())
    {
        // Filed already (a copy that ended without having begun): it stays where it is, once.
        if (!Holds(**found, graphic))
        {
            (*found)->AddGraphic(&graphic);
        }
        return Holds(**found, graphic);
    }
    // A graphic without geometry joins nothing (the batch accepts it without keeping it): it is
    // answered false so that it is not flagged batched, and it opens no batch that nothing would
    // ever destroy.
    auto batch = std::make_unique<BatchObject>();
    batch->AddGraphic(&graphic);
    if (!Holds(*batch, graphic))
    {
        return false;
    }
    batchGroups.push_back(std::move(batch));
    return true;
}

void GraphicSystemImpl::RemoveFromBatch(GraphicObject& graphic)
{
    const auto found = std::find_if(batchGroups.begin(), batchGroups.end(),
                                    [&](const std::unique_ptr<BatchObject>& batch)
                                    { return batch && batch->graphicDataNumber == graphic.graphicDataNumber; });
    if (found == batchGroups.end())
    {
        return;
    }
    (*found)->RemoveGraphic(&graphic);
    if ((*found)->instances.empty())
    {
        batchGroups.erase(found);
    }
}

void GraphicSystemImpl::DumpBatches(std::wstring& text) const
{
    text += L"\n";
    for (const std::unique_ptr<BatchObject>& batch : batchGroups)
    {
        if (batch)
        {
            batch->GetStatistics(text);
        }
    }
    text += L"\n";
}
