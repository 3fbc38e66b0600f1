// The start-options reader on any bytes as the file: the developer word's setting, then the
// start words of the unnamed top section. Never a crash, and never a flag outside the start
// words' own.
#include "base/Application/Application.h"
#include "base/Application/StartWords.h"
#include "base/data/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

void QuietFuzzLogs();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint32_t kKnown =
        kAppFlagNoAudio | kAppFlagNoVideo | kAppFlagNoCompression | kAppFlagNoSync | kAppFlagServer | kAppFlagDeveloper;
    IniFile ini(true);
    if (!ini.ReadBytes(std::string(reinterpret_cast<const char*>(data), size), false))
    {
        return 0;
    }
    const std::string word = ReadDeveloperWord(ini, kDefaultDeveloperWord);
    if (word.empty())
    {
        std::abort(); // an empty developer word would match nothing ever written, or everything
    }
    if ((ReadStartWords(ini, word) & ~kKnown) != 0)
    {
        std::abort();
    }
    return 0;
}
