// The market's article table: every animal and staff type of the data folders whose names begin
// with "animal" or "maintenance". Values are read only where the data object holds them with the
// typed parameter's type. Flows are given per 30-day month and kept per update.
#include "game/ai/MarketplaceController.h"

#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/VariableMaps.h"
#include "base/data/DataImpl.h"
#include "base/data/ParsedParameters.h"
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
// The parsed value of the typed parameter; null when the type does not give it. The key's name is
// looked up, never registered.
template <VariableMap M> const VariableValue<M>* ParsedValue(const ParsedParameters& parameters, const char* name)
{
    KeyId key = 0;
    if (!KEYREGISTRY()->FindKeyId(name, key))
    {
        return nullptr;
    }
    const auto* variable = (parameters.values.*VariableTraits<M>::table).Find(key);
    return variable ? &variable->value : nullptr;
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
    // The typed parameters as the store parsed them: making the type's data object would run the
    // variable schema, whose need offsets draw from the game's random numbers.
    const ParsedParameters* parameters = DATA()->ParseObjectParameters(name, folder);
    if (!parameters)
    {
        return;
    }
    MarketEntry entry;
    if (const bool* animal = ParsedValue<VariableMap::Bool>(*parameters, "animal"))
    {
        if (!*animal)
        {
            return;
        }
        entry.kind = 1;
    }
    else if (const bool* staff = ParsedValue<VariableMap::Bool>(*parameters, "staff"); staff && *staff)
    {
        entry.kind = 2;
    }
    else
    {
        return;
    }
    const std::wstring key = MakeKey(folder, name);
    if (const std::uint32_t* volume = ParsedValue<VariableMap::ULong>(*parameters, "maxmarketvolume"))
    {
        entry.maxVolume = static_cast<std::uint8_t>(std::min<std::uint32_t>(*volume, 255));
    }
    if (const std::uint32_t* volume = ParsedValue<VariableMap::ULong>(*parameters, "minmarketvolume"))
    {
        entry.minVolume = static_cast<std::uint8_t>(std::min<std::uint32_t>(*volume, 255));
    }
    entry.maxVolume = std::max(entry.maxVolume, entry.minVolume);
    if (const std::uint32_t* amount = ParsedValue<VariableMap::ULong>(*parameters, "maxamount"))
    {
        entry.maxAmount = static_cast<std::uint16_t>(*amount & 0xffffu);
    }
    if (const std::string* kind = ParsedValue<VariableMap::String>(*parameters, "kind"))
    {
        entry.kindName = *kind;
    }
    // Chances per month become chances per update: a month holds 30 days of AI ticks, the
    // controller looks at the market once every interval ticks.
    const double updatesPerMonth =
        static_cast<double>(30 * GLOBALDATE()->TicksPerDay()) / static_cast<double>(GetUpdateInterval());
    if (const float* inflow = ParsedValue<VariableMap::Float>(*parameters, "basemarketinflow"))
    {
        entry.inflow = static_cast<float>(SaneChance(*inflow, key, "basemarketinflow") / updatesPerMonth);
    }
    if (const float* outflow = ParsedValue<VariableMap::Float>(*parameters, "basemarketoutflow"))
    {
        entry.outflow = static_cast<float>(SaneChance(*outflow, key, "basemarketoutflow") / updatesPerMonth);
    }
    if (const float* level = ParsedValue<VariableMap::Float>(*parameters, "attractiveness"))
    {
        entry.attractiveness = std::isfinite(*level) ? static_cast<std::int32_t>(std::clamp(*level, -1e9f, 1e9f)) : 1;
    }
    if (const float* variation = ParsedValue<VariableMap::Float>(*parameters, "marketpricevariation"))
    {
        // Beyond 1 the spread would reach below nothing.
        entry.priceVariation = std::min(SaneChance(*variation, key, "marketpricevariation"), 1.0f);
    }
    if (const std::uint32_t* price = ParsedValue<VariableMap::ULong>(*parameters, "minprice"))
    {
        entry.minPrice = *price;
    }
    if (const std::uint32_t* price = ParsedValue<VariableMap::ULong>(*parameters, "maxprice"))
    {
        entry.maxPrice = *price;
    }
    if (entry.minPrice > entry.maxPrice)
    {
        LogErrorFormat(LOGSOURCE(), false,
                       L"Market type # costs at least # but at most #: its price rises with the stock", key,
                       entry.minPrice, entry.maxPrice);
    }
    m_entries[key] = std::move(entry);
}
