/*
 * Turns the bare words of the start options into flag bits. The developer word is read first,
 * since matching the words needs it; each word is then looked up and its bit merged into one mask.
 */
#include "base/Application/StartWords.h"

#include "base/Application/Application.h"
#include "base/data/IniFile.h"

namespace
{
struct StartWord
{
    const char* word;
    std::uint32_t flag;
};

constexpr StartWord kStartWords[] = {
    {"noaudio", kAppFlagNoAudio}, {"novideo", kAppFlagNoVideo}, {"nocompression", kAppFlagNoCompression},
    {"nosync", kAppFlagNoSync},   {"server", kAppFlagServer},
};
} // namespace

std::uint32_t StartWordFlag(const std::string& word, const std::string& developerWord)
{
    for (const StartWord& entry : kStartWords)
    {
        if (word == entry.word)
        {
            return entry.flag;
        }
    }
    // The table is searched first, so a developer word spelled like a table word, such as
    // "server", yields that word's flag. An empty developer word matches nothing.
    return !developerWord.empty() && word == developerWord ? kAppFlagDeveloper : 0;
}

std::string ReadDeveloperWord(IniFile& startOptions, const std::string& current)
{
    // Section, then key: the later GetValue reads from what was selected here.
    if (!startOptions.SelectSection(kDeveloperWordSection) || !startOptions.SelectKey(kDeveloperWordKey) ||
        startOptions.GetValueCount(kDeveloperWordKey) == 0)
    {
        return current;
    }
    const std::string word = startOptions.GetValue(0);
    return word.empty() ? current : word;
}

std::uint32_t ReadStartWords(IniFile& startOptions, const std::string& developerWord)
{
    std::uint32_t flags = 0;
    startOptions.BeginKeys(std::string());
    std::string word;
    while (startOptions.NextKey(word))
    {
        // OR makes repeated words harmless.
        flags |= StartWordFlag(word, developerWord);
    }
    return flags;
}
