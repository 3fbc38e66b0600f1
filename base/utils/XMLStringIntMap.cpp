// Account maps and the like: names with 32-bit amounts, as two parallel lists of leaves.
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <map>
#include <string>
#include <vector>

bool XMLDocument::SetStringIntMap(std::string_view name, const std::unordered_map<std::string, std::int32_t>& map)
{
    // In name order, so the same map always gives the same text.
    const std::map<std::string_view, std::int32_t> sorted(map.begin(), map.end());
    XMLEnteredElement element(*this, name, false);
    if (!element || !SetUInt("size", static_cast<std::uint32_t>(map.size())))
    {
        return false;
    }
    bool written = true;
    {
        XMLEnteredElement keys(*this, "keys", false);
        std::uint32_t index = 0;
        written = static_cast<bool>(keys);
        for (auto entry = sorted.begin(); written && entry != sorted.end(); ++entry, ++index)
        {
            written = SetString(std::to_string(index), std::string(entry->first));
        }
    }
    if (!written)
    {
        return false;
    }
    XMLEnteredElement values(*this, "values", false);
    std::uint32_t index = 0;
    written = static_cast<bool>(values);
    for (auto entry = sorted.begin(); written && entry != sorted.end(); ++entry, ++index)
    {
        written = SetLong(std::to_string(index), entry->second);
    }
    return written;
}

bool XMLDocument::GetStringIntMap(std::string_view name, std::unordered_map<std::string, std::int32_t>& map)
{
    XMLEnteredElement element(*this, name, true);
    std::uint32_t size = 0;
    if (!element || !GetUInt("size", size))
    {
        return false;
    }
    // Entries are added as their leaves are found, so a "size" far beyond the leaves present
    // allocates nothing: the first missing key ends the read.
    std::vector<std::string> keys;
    {
        XMLEnteredElement keyElement(*this, "keys", size == 0);
        if (!keyElement && size > 0)
        {
            return false;
        }
        for (std::uint32_t i = 0; i < size; ++i)
        {
            std::string key;
            if (!GetString(std::to_string(i), key))
            {
                return false;
            }
            keys.push_back(std::move(key));
        }
    }
    std::vector<std::int32_t> values;
    values.reserve(keys.size());
    {
        XMLEnteredElement valueElement(*this, "values", size == 0);
        if (!valueElement && size > 0)
        {
            return false;
        }
        for (std::uint32_t i = 0; i < size; ++i)
        {
            std::int32_t value = 0;
            if (!GetLong(std::to_string(i), value))
            {
                return false;
            }
            values.push_back(value);
        }
    }
    map.clear();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        map[keys[i]] = values[i];
    }
    return true;
}
