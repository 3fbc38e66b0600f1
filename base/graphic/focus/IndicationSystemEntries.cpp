#include "base/graphic/focus/IndicationSystem.h"

#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"

#include <string>
#include <vector>

namespace
{
// A sprite indication with an overlay picture blends two pictures by the object's amount.
bool HasOverlay(const DataObjectRef& type)
{
    if (!Config::HasBool("sprite", type) || !Config::GetBool("sprite", type, nullptr, false))
    {
        return false;
    }
    if (Config::HasString("indicationobjectoverlayname", type))
    {
        return !Config::GetString("indicationobjectoverlayname", type, nullptr, std::string()).empty();
    }
    return Config::HasString("indicationobjectname", type) &&
           !Config::GetString("indicationobjectname", type, nullptr, std::string()).empty() &&
           Config::HasBool("indicationobjectoverlay", type) &&
           Config::GetBool("indicationobjectoverlay", type, nullptr, false);
}
} // namespace

void IndicationSystem::LoadEntries()
{
    DataImpl* store = DATA();
    const std::uint32_t count = store->GetObjectCount(m_section);
    // The names first: reading an object's values moves the store's place in the folder.
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        names.push_back(store->GetObjectName(i, m_section));
    }
    for (const std::wstring& name : names)
    {
        if (!name.empty())
        {
            AddIndicationEntry(name, HasOverlay(DataObjectRef(name, m_section)));
        }
    }
}
