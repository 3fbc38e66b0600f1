// The market's article table: every animal and staff type of the data folders whose names begin
// with "animal" or "maintenance". Values are read only where the data object holds them with the
// typed parameter's type. Flows are given per 30-day month and kept per update.
#include "game/ai/MarketplaceController.h"

#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
bool IsMarketFolder(const std::wstring& folder)
{
    return folder.starts_with(L"animal") || folder.starts_with(L"maintenance");
}

// A chance the data gives per month or as a spread: a negative one, or one that is not a number,
// counts as none.
float SaneChance(float value, const std::wstring& key, const char* setting)
{
    if (std::isfinite(value) && value >= 0.0f)
    {
        return value;
    }
    LogErrorFormat(LOGSOURCE(), false, L"Market type # has # = #: taken as 0", key, ToWide(setting), value);
    return 0.0f;
}
} // namespace

bool MarketplaceController::ReadSettings()
{
    std::set<std::wstring> folders;
    DATA()->GetFolderNames(folders);
    for (const std::wstring& folder : folders)
    {
        if (!IsMarketFolder(folder))
        {
            continue;
        }
        // Listed before they are looked at: the existence test restarts the store's listing.
        DataImpl* store = DATA();
        const std::uint32_t count = store->GetObjectCount(folder);
        std::vector<std::wstring> names;
        names.reserve(count);
        for (std::uint32_t index = 0; index < count; ++index)
        {
            names.push_back(store->GetObjectName(index, folder));
        }
        for (const std::wstring& name : names)
        {
            ReadEntry(folder, name);
        }
    }
    m_chanceRemove = 0.25f;
    ReadSetting<VariableMap::Float>("chanceremovemarket", m_chanceRemove);
    return true;
}

void MarketplaceController::ReadEntry(const std::wstring& folder, const std::wstring& name)
{
    if (!DataObjectExists(name, folder))
    {
        return;
    }
    DataObjectRef data;
    data.Set(name, folder);
    GameObject* object = data.GetObject().Get();
    if (!object)
    {
        return;
    }
    MarketEntry entry;
    if (object->HasBoolByName("animal"))
    {
        if (!object->GetBoolByName("animal"))
        {
            return;
        }
        entry.kind = 1;
    }
    else if (object->HasBoolByName("staff") && object->GetBoolByName("staff"))
    {
        entry.kind = 2;
    }
    else
    {
        return;
    }
    const std::wstring key = MakeKey(folder, name);
    if (object->HasULongByName("maxmarketvolume"))
    {
        entry.maxVolume =
            static_cast<std::uint8_t>(std::min<std::uint32_t>(*object->ULongAtByName("maxmarketvolume"), 255));
    }
    if (object->HasULongByName("minmarketvolume"))
    {
        entry.minVolume =
            static_cast<std::uint8_t>(std::min<std::uint32_t>(*object->ULongAtByName("minmarketvolume"), 255));
    }
    entry.maxVolume = std::max(entry.maxVolume, entry.minVolume);
    if (object->HasULongByName("maxamount"))
    {
        entry.maxAmount = static_cast<std::uint16_t>(*object->ULongAtByName("maxamount") & 0xffffu);
    }
    if (object->HasStringByName("kind"))
    {
        entry.kindName = *object->StringAtByName("kind");
    }
    // Chances per month become chances per update: a month holds 30 days of AI ticks, the
    // controller looks at the market once every interval ticks.
    const double updatesPerMonth =
        static_cast<double>(30 * GLOBALDATE()->TicksPerDay()) / static_cast<double>(GetUpdateInterval());
    if (object->HasFloatByName("basemarketinflow"))
    {
        const float monthly = SaneChance(*object->FloatAtByName("basemarketinflow"), key, "basemarketinflow");
        entry.inflow = static_cast<float>(monthly / updatesPerMonth);
    }
    if (object->HasFloatByName("basemarketoutflow"))
    {
        const float monthly = SaneChance(*object->FloatAtByName("basemarketoutflow"), key, "basemarketoutflow");
        entry.outflow = static_cast<float>(monthly / updatesPerMonth);
    }
    if (object->HasFloatByName("attractiveness"))
    {
        const float level = *object->FloatAtByName("attractiveness");
        entry.attractiveness = std::isfinite(level) ? static_cast<std::int32_t>(std::clamp(level, -1e9f, 1e9f)) : 1;
    }
    if (object->HasFloatByName("marketpricevariation"))
    {
        const float variation = SaneChance(*object->FloatAtByName("marketpricevariation"), key, "marketpricevariation");
        // Beyond 1 the spread would reach below nothing.
        entry.priceVariation = std::min(variation, 1.0f);
    }
    if (object->HasULongByName("minprice"))
    {
        entry.minPrice = *object->ULongAtByName("minprice");
    }
    if (object->HasULongByName("maxprice"))
    {
        entry.maxPrice = *object->ULongAtByName("maxprice");
    }
    if (entry.minPrice > entry.maxPrice)
    {
        LogErrorFormat(LOGSOURCE(), false,
                       L"Market type # costs at least # but at most #: its price rises with the stock", key,
                       entry.minPrice, entry.maxPrice);
    }
    m_entries[key] = std::move(entry);
}
