// packdef <source> <target>
// Packs a version-file text (ini syntax) into the "COMP" container the program reads at start,
// then reads the result back the way the program does and checks that every key survived.
// When the text lists data files under "hkfiles" (relative to the target's folder, where the
// program runs), their hash value "hk" is computed from the files as they are and written
// into the packed text, so that the start's data-file check passes on exactly these files.
#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/SafeSave.h"
#include "base/utils/Sha1.h"
#include "platform/win32/PathResolver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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

// The hash text of a whole file; false when it cannot be read.
bool HashFile(const std::filesystem::path& path, std::string& out)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    Sha1 sha;
    char block[8000];
    while (in.read(block, sizeof(block)) || in.gcount() > 0)
    {
        sha.Update(block, static_cast<std::uint32_t>(in.gcount()));
    }
    sha.Final();
    out = sha.Report();
    return true;
}

// "hk" for the listed files and the target's own name (its title, ASCII letters lower-cased);
// false with the message when a listed file cannot be read.
bool ComputeHashValue(IniFile& source, const std::filesystem::path& target, std::string& value)
{
    const std::uint32_t count = source.GetValueCount("hkfiles");
    const std::filesystem::path folder = std::filesystem::absolute(target).parent_path();
    value.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        source.SelectKey("hkfiles");
        std::string listed = source.GetValue(i);
        for (char& ch : listed)
        {
            ch = ch == '\\' ? '/' : ch;
        }
        const std::filesystem::path path =
            std::filesystem::path(listed).is_absolute() ? std::filesystem::path(listed) : folder / listed;
        std::string hash;
        if (!HashFile(path, hash))
        {
            std::fprintf(stderr, "packdef: listed data file %s cannot be read\n", path.string().c_str());
            return false;
        }
        value += hash;
    }
    std::string name = target.stem().string();
    for (char& ch : name)
    {
        if (ch >= 'A' && ch <= 'Z')
        {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    Sha1 sha;
    sha.Update(name.data(), static_cast<std::uint32_t>(name.size()));
    sha.Final();
    value += sha.Report();
    return true;
}

// The text without its "hk" lines.
std::string WithoutHashValue(const std::string& text)
{
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);)
    {
        std::string key;
        for (const char ch : line)
        {
            if (ch == '=')
            {
                break;
            }
            if (ch != ' ' && ch != '\t')
            {
                key += ch;
            }
        }
        if (key != "hk")
        {
            out += line + "\n";
        }
    }
    return out;
}

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

    IniFile listed;
    if (listed.ReadBytes(text, false) && listed.GetValueCount("hkfiles") > 0)
    {
        std::string value;
        if (!ComputeHashValue(listed, argv[2], value))
        {
            return 1;
        }
        // Quoted: the reader drops blanks outside quotes.
        text = WithoutHashValue(text) + "hk=\"" + value + "\"\n";
    }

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
    // Staging packs on every run: an unchanged file keeps its time stamp.
    const std::string packedBytes =
        "COMP" + std::string(reinterpret_cast<const char*>(compression.GetBuffer()), compression.GetSize());
    if (ReadWhole(argv[2]) != packedBytes &&
        !WriteFileSafely(target, "COMP", 4, compression.GetBuffer(), compression.GetSize()))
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
