// packdef <source> <target>
// Packs a version-file text (ini syntax) into the "COMP" container the program reads at start,
// then reads the result back the way the program does and checks that every key survived.
#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/SafeSave.h"
#include "platform/win32/PathResolver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::wstring ProgramPath(const char* hostPath)
{
    return win32::ToProgramPath(std::filesystem::absolute(hostPath).lexically_normal().string());
}

// Counts keys and values, the way the program walks the file.
std::size_t CountValues(IniFile& ini)
{
    std::size_t count = 0;
    ini.BeginKeys(std::string());
    for (std::string key; ini.NextKey(key);)
    {
        count += 1 + ini.GetValueCount(key);
    }
    return count;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: packdef <source> <target>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "packdef: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // A short text may not shrink by the container's margin; a trailing comment line of one
    // repeated character is free to pack and changes no key.
    Compression compression;
    std::string packedText = text;
    for (int attempt = 0; !compression.Compress(static_cast<std::uint32_t>(packedText.size()),
                                                reinterpret_cast<const std::uint8_t*>(packedText.data()));
         ++attempt)
    {
        if (attempt == 4)
        {
            std::fprintf(stderr, "packdef: %s does not pack\n", argv[1]);
            return 1;
        }
        packedText += "\n//" + std::string(512, '-') + "\n";
    }
    const std::wstring target = ProgramPath(argv[2]);
    if (!WriteFileSafely(target, "COMP", 4, compression.GetBuffer(), compression.GetSize()))
    {
        std::fprintf(stderr, "packdef: cannot write %s\n", argv[2]);
        return 1;
    }

    IniFile plain;
    IniFile packed;
    if (!plain.ReadBytes(text, false) || !packed.Open(target, false, false, true))
    {
        std::fprintf(stderr, "packdef: %s does not read back\n", argv[2]);
        return 1;
    }
    if (CountValues(plain) != CountValues(packed) || packed.GetValueCount("lang") == 0)
    {
        std::fprintf(stderr, "packdef: %s reads back differently (is \"lang\" missing?)\n", argv[2]);
        return 1;
    }
    return 0;
}
