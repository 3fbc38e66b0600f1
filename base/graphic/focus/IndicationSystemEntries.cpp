#include "base/graphic/focus/IndicationSystem.h"

#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/StringConvert.h"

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

std::wstring WideString(const char* key, const DataObjectRef& type)
{
    return ToWide(Config::GetString(key, type, nullptr, std::string()));
}

// The pictures the screens show for the indication: a normal and an alternative one of the
// graphic data's picture folder. Either name makes the entry one with pictures.
IndicationSystem::IndicationEntry ReadEntry(const std::wstring& name, const DataObjectRef& type)
{
    IndicationSystem::IndicationEntry entry;
    entry.name = name;
    entry.overlay = HasOverlay(type);
    entry.pictureFolder = WideString("indicationpicturefolder", type);
    entry.pictureName = WideString("indicationpicture", type);
    entry.alternativePictureName = WideString("indicationalternativepicture", type);
    entry.hasPictures = !entry.pictureName.empty() || !entry.alternativePictureName.empty();
    return entry;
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
            AddIndicationEntry(ReadEntry(name, DataObjectRef(name, m_section)));
        }
    }
}
