/*
 * Filters the data store's food folder, in index order, down to the names a carrier can visibly
 * wear.
 */
#include "game/screens/GuiCustomizableFoods.h"

#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"

std::vector<std::wstring> GuiCustomizableFoodNames()
{
    std::vector<std::wstring> names;
    DataImpl* store = DATA();
    const std::uint32_t count = store->GetObjectCount(kGuiFoodFolder);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::wstring name = store->GetObjectName(i, kGuiFoodFolder);
        // An index without a name or without an existing object is skipped rather than ending the
        // loop.
        if (name.empty() || !DataObjectExists(name, kGuiFoodFolder))
        {
            continue;
        }
        const DataObjectRef food(name, kGuiFoodFolder);
        // One of the three keys is enough. They and "notcustomizeable" are tested for presence;
        // their values are not read here.
        const bool mounted = Config::HasString("sourcenodename", food) || Config::HasString("texturelayer", food) ||
                             Config::HasString("parentnodename", food);
        if (mounted && !Config::HasBool("notcustomizeable", food))
        {
            names.push_back(std::move(name));
        }
    }
    return names;
}
