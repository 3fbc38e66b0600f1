// The ini reader on any bytes, with and without sections, plain or packed; what it reads must
// write out without trouble.
#include "base/data/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

void QuietFuzzLogs();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool sections : {false, true})
    {
        IniFile ini(sections);
        if (!ini.ReadBytes(bytes, false))
        {
            continue;
        }
        ini.BeginKeys(std::string());
        for (std::string key; ini.NextKey(key);)
        {
            const std::uint32_t count = ini.GetValueCount(key);
            for (std::uint32_t i = 0; i <= count; ++i)
            {
                ini.GetValue(i);
            }
        }
        ini.SelectSection("general");
        ini.BuildText(true);
    }
    return 0;
}
