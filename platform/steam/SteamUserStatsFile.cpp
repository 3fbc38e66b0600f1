#include "platform/steam/SteamUserStatsFile.h"

#include "platform/steam/SteamApi.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/SafeFileWriter.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kHeader = "menagerie-userstats 1";
// Far beyond any real file; a longer one is damaged and not read into memory.
constexpr std::uintmax_t kFileLimit = 4 * 1024 * 1024;

bool ParseInt32(const std::string& text, std::int32_t& value)
{
    if (text.empty() || text[0] == '+')
    {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

// Splits "word name value" at single blanks; false for any other shape.
bool SplitLine(const std::string& line, std::string& word, std::string& name, std::string& value)
{
    const std::size_t first = line.find(' ');
    if (first == std::string::npos)
    {
        return false;
    }
    const std::size_t second = line.find(' ', first + 1);
    if (second == std::string::npos || line.find(' ', second + 1) != std::string::npos)
    {
        return false;
    }
    word = line.substr(0, first);
    name = line.substr(first + 1, second - first - 1);
    value = line.substr(second + 1);
    return steam::IsValidApiName(name.c_str());
}

void ReportDamagedFile(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    steam::EmitWarning(1, line.c_str());
}

// The first free name beside the damaged file; empty when every name is taken, since a rename
// onto a taken name would replace an earlier damaged copy.
fs::path DamagedCopyPath(const std::string& path)
{
    std::error_code error;
    for (int n = 0; n < 1000; ++n)
    {
        fs::path candidate = n == 0 ? path + ".damaged" : path + ".damaged." + std::to_string(n);
        if (fs::symlink_status(candidate, error).type() == fs::file_type::not_found)
        {
            return candidate;
        }
    }
    return {};
}
} // namespace

namespace steam
{
bool IsValidApiName(const char* name)
{
    if (!name || !*name)
    {
        return false;
    }
    std::size_t length = 0;
    for (const char* ch = name; *ch; ++ch, ++length)
    {
        if (length + 1 >= k_cchStatNameMax || *ch <= ' ' || *ch > '~')
        {
            return false;
        }
    }
    return true;
}

bool ParseUserStats(const std::string& bytes, UserStatsData& data)
{
    UserStatsData read;
    std::size_t start = 0;
    bool header = false;
    bool ended = false;
    while (start < bytes.size())
    {
        const std::size_t newline = bytes.find('\n', start);
        if (newline == std::string::npos || ended)
        {
            // A last line without its newline, or anything after "end", is a cut or patched file.
            return false;
        }
        const std::string line = bytes.substr(start, newline - start);
        start = newline + 1;
        if (!header)
        {
            if (line != kHeader)
            {
                return false;
            }
            header = true;
            continue;
        }
        if (line == "end")
        {
            ended = true;
            continue;
        }
        std::string word;
        std::string name;
        std::string value;
        if (!SplitLine(line, word, name, value))
        {
            return false;
        }
        std::int32_t number = 0;
        if (!ParseInt32(value, number))
        {
            return false;
        }
        bool added = false;
        if (word == "stat")
        {
            added = read.stats.emplace(name, number).second;
        }
        else if (word == "achievement" && (number == 0 || number == 1))
        {
            added = read.achievements.emplace(name, number == 1).second;
        }
        else if (word == "leaderboard")
        {
            added = read.leaderboards.emplace(name, number).second;
        }
        if (!added)
        {
            return false;
        }
    }
    if (!ended)
    {
        return false;
    }
    data = std::move(read);
    return true;
}

std::string FormatUserStats(const UserStatsData& data)
{
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [name, value] : data.stats)
    {
        text += "stat " + name + " " + std::to_string(value) + "\n";
    }
    for (const auto& [name, achieved] : data.achievements)
    {
        text += "achievement " + name + (achieved ? " 1\n" : " 0\n");
    }
    for (const auto& [name, value] : data.leaderboards)
    {
        text += "leaderboard " + name + " " + std::to_string(value) + "\n";
    }
    return text + "end\n";
}

UserStatsLoad LoadUserStatsFile(const std::string& path, UserStatsData& data)
{
    data = {};
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
    {
        return UserStatsLoad::missing;
    }
    std::string bytes;
    bool whole = false;
    if (status.type() == fs::file_type::regular && fs::file_size(path, error) <= kFileLimit && !error)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        bytes = buffer.str();
        whole = in.good() || in.eof();
    }
    if (whole && ParseUserStats(bytes, data))
    {
        return UserStatsLoad::loaded;
    }
    const fs::path copy = DamagedCopyPath(path);
    if (copy.empty())
    {
        error = std::make_error_code(std::errc::file_exists);
    }
    else
    {
        fs::rename(path, copy, error);
    }
    if (error)
    {
        ReportDamagedFile("user stats file " + path + " is damaged and could not be moved aside (" + error.message() +
                          "); starting empty, nothing is stored over it");
        return UserStatsLoad::blocked;
    }
    else
    {
        ReportDamagedFile("user stats file " + path + " is damaged; kept as " + copy.string() + ", starting empty");
    }
    return UserStatsLoad::damaged;
}

bool SaveUserStatsFile(const std::string& path, const UserStatsData& data, std::string& failure)
{
    const std::string text = FormatUserStats(data);
    return win32::WriteWholeFile(win32::ToProgramPath(path), {{text.data(), text.size()}}, true, &failure);
}
} // namespace steam
