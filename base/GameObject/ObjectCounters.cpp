/*
 * Hands out running numbers per counter name and writes them to and reads them from a document.
 * All functions share the one map behind ObjectCounters, so a reset or a load changes the next
 * number given out. Saving names the entries 0, 1, 2 and so on in the map's sorted order, and
 * loading walks the same indices.
 */
#include "base/GameObject/ObjectCounters.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

std::map<std::wstring, std::uint32_t>& ObjectCounters()
{
    static std::map<std::wstring, std::uint32_t> counters;
    return counters;
}

void ResetObjectNameCounters()
{
    ObjectCounters().clear();
}

std::wstring NextObjectCounterText(GameObject& object)
{
    const std::wstring name = object.HasString(KIND) ? ToWide(*object.StringAt(KIND)) : object.GetName();
    // A name not seen before is created with 0 and counted up before use, so its first number is
    // "1".
    return std::to_wstring(++ObjectCounters()[name]);
}

bool SaveObjectCounters(XMLDocument& document)
{
    if (!document.Enter("objectcounter"))
    {
        return false;
    }
    const auto& counters = ObjectCounters();
    bool ok = document.SetULong("numobjectcounters", static_cast<std::uint32_t>(counters.size()));
    std::uint32_t index = 0;
    for (auto it = counters.begin(); ok && it != counters.end(); ++it, ++index)
    {
        ok = document.Enter(std::to_string(index));
        if (ok)
        {
            ok = document.SetString("n", ToNarrow(it->first)) && document.SetULong("c", it->second);
            document.Leave();
        }
    }
    document.Leave();
    return ok;
}

// Loaded numbers overwrite those of the same name; counters the document does not mention keep
// their value.
bool LoadObjectCounters(XMLDocument& document)
{
    if (!document.Enter("objectcounter"))
    {
        return false;
    }
    std::uint32_t count = 0;
    if (!document.GetULong("numobjectcounters", count))
    {
        document.Leave();
        return false;
    }
    // A missing entry is skipped; a long run of them means the count is damaged.
    constexpr std::uint32_t kMaxMissingRun = 1024;
    // Counts consecutive gaps only, since each entry found sets it back to 0.
    std::uint32_t missing = 0;
    for (std::uint32_t index = 0; index < count && missing < kMaxMissingRun; ++index)
    {
        if (!document.Enter(std::to_string(index), true))
        {
            ++missing;
            continue;
        }
        missing = 0;
        std::string name;
        std::uint32_t number = 0;
        if (document.GetString("n", name) && document.GetULong("c", number))
        {
            ObjectCounters()[ToWide(name)] = number;
        }
        document.Leave();
    }
    document.Leave();
    return true;
}
