/*
 * Reads lists, switches, texts and times from an IniFile and holds the process-wide busy-wait
 * settings. The readers select a key, then fetch its values by index; a missing key leaves the
 * caller's output untouched. Reading a time does not store it: the caller passes it to the setter.
 */
#include "base/Application/IniReaders.h"

#include "base/data/IniFile.h"
#include "base/utils/StringConvert.h"

#include <sstream>

namespace
{
float g_busyWaitMilliseconds = 0.0f;
bool g_busyWaitOn = false;
} // namespace

bool ReadIniList(IniFile& ini, const std::string& key, std::vector<std::wstring>* out)
{
    if (!out || key.empty() || !ini.IsLoaded() || !ini.SelectKey(key))
    {
        return false;
    }
    out->clear();
    const std::uint32_t count = ini.GetValueCount(key);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        out->push_back(ToWide(ini.GetValue(i)));
    }
    // A key without values also answers false, but the list has been emptied by then.
    return !out->empty();
}

bool ReadIniSwitch(IniFile& ini, const std::string& key, bool& out)
{
    if (!ini.IsLoaded() || !ini.SelectKey(key))
    {
        return false;
    }
    const std::uint32_t count = ini.GetValueCount(key);
    // Reset once the key is found; a single "1" among the values is enough, so "0" and "1"
    // together give true.
    out = false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (ini.GetValue(i) == "1")
        {
            out = true;
        }
    }
    return count > 0;
}

bool ReadIniText(IniFile& ini, const std::string& key, std::string& out)
{
    if (!ini.IsLoaded() || !ini.SelectKey(key) || ini.GetValueCount(key) == 0)
    {
        return false;
    }
    out = ini.GetValue(0);
    return true;
}

std::optional<float> ReadBusyWaitTime(IniFile& ini, const std::string& key)
{
    if (!ini.IsLoaded() || !ini.SelectKey(key))
    {
        return std::nullopt;
    }
    // A missing key gives nullopt, whereas a key with no value or an unreadable one gives 0. "2.5
    // ms" reads as 2.5.
    float value = 0.0f;
    if (ini.GetValueCount(key) > 0)
    {
        std::istringstream stream(ini.GetValue(0));
        if (!(stream >> value))
        {
            value = 0.0f;
        }
    }
    return value;
}

void SetBusyWaitMilliseconds(float milliseconds)
{
    g_busyWaitMilliseconds = milliseconds;
}

float GetBusyWaitMilliseconds()
{
    return g_busyWaitMilliseconds;
}

bool IsBusyWaitOn()
{
    return g_busyWaitOn;
}

void SetBusyWaitOn(bool on)
{
    g_busyWaitOn = on;
}
