/*
 * Translates paths between the program's form and the host's, and lists and matches file names
 * without regard to case. ResolvePath walks a path from left to right and lets FindEntry replace
 * each component with its spelling on disk. FindEntry tries the exact name first and then a
 * listing from a cache guarded by g_cacheMutex, while ListFolder reads the folder afresh. FoldCase
 * decides which letters count as equal in the lookups, the sort order and the wildcard match.
 */
#include "platform/win32/PathResolver.h"

#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <cwctype>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace win32
{
namespace
{
struct CachedListing
{
    struct timespec mtime
    {
    };
    std::vector<std::string> names;
};

std::mutex g_cacheMutex;
std::unordered_map<std::string, CachedListing>& Cache()
{
    static std::unordered_map<std::string, CachedListing> cache;
    return cache;
}

// An empty folder name means the current directory. A folder that cannot be opened gives an empty
// list, the same as one without entries.
std::vector<std::string> ReadFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
    {
        return names;
    }
    while (dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
        {
            names.push_back(std::move(name));
        }
    }
    closedir(dir);
    return names;
}

std::wstring UpperUtf16Key(const std::string& name)
{
    std::wstring wide = Utf8ToWide(name);
    for (auto& ch : wide)
    {
        ch = FoldCase(ch);
    }
    return wide;
}

// Case-insensitive lookup of one component inside a host folder.
bool FindEntry(const std::string& folder, const std::string& component, std::string& found)
{
    const std::string probe = (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) + component;
    struct stat st
    {
    };
    // An exact match wins over other spellings and needs no listing; lstat also accepts a link
    // whose target is gone.
    if (lstat(probe.c_str(), &st) == 0)
    {
        found = component;
        return true;
    }
    struct stat folderStat
    {
    };
    const std::string statPath = folder.empty() ? std::string(".") : folder;
    if (stat(statPath.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
    {
        return false;
    }
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        char cwd[4096];
        std::string key = statPath;
        // Relative folders are cached under their absolute name, so a listing is not reused for
        // another folder after the working directory changes.
        if (key[0] != '/' && getcwd(cwd, sizeof(cwd)))
        {
            key = std::string(cwd) + "/" + key;
        }
        auto& entry = Cache()[key];
        // A new entry has no names and is therefore read; for the same reason an empty folder is
        // read again on each lookup that gets here.
        if (entry.mtime.tv_sec != folderStat.st_mtim.tv_sec || entry.mtime.tv_nsec != folderStat.st_mtim.tv_nsec ||
            entry.names.empty())
        {
            entry.names = ReadFolder(statPath);
            entry.mtime = folderStat.st_mtim;
        }
        // The copy lets the comparison below run without the lock.
        names = entry.names;
    }
    const std::wstring wanted = UpperUtf16Key(component);
    // When several names differ only in case, the first in readdir order is taken.
    for (const auto& name : names)
    {
        if (UpperUtf16Key(name) == wanted)
        {
            found = name;
            return true;
        }
    }
    return false;
}
} // namespace

wchar_t FoldCase(wchar_t ch)
{
    if (ch >= L'a' && ch <= L'z')
    {
        return static_cast<wchar_t>(ch - 32);
    }
    // ASCII is settled without the locale; beyond it towupper follows the C locale in force.
    if (ch < 0x80)
    {
        return ch;
    }
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
}

// Take "Z:\Data\New.txt" with a folder "data" on disk and no such file in it: the walk starts at
// position 2, skips the empty piece before the first separator, finds "data" for "Data" and
// returns "/data/New.txt".
std::string ResolvePath(const std::wstring& programPath)
{
    std::wstring path = programPath;
    std::replace(path.begin(), path.end(), L'\\', L'/');
    std::string host;
    std::size_t pos = 0;
    bool absolute = false;
    if (path.size() >= 2 && path[1] == L':' && std::iswalpha(static_cast<wint_t>(path[0])))
    {
        // Every drive is the host root; the program only ever names Z: for host paths.
        absolute = true;
        pos = 2;
    }
    else if (!path.empty() && path[0] == L'/')
    {
        absolute = true;
    }
    host = absolute ? "/" : "";

    std::string current = absolute ? "/" : "";
    bool missing = false;
    while (pos <= path.size())
    {
        std::size_t next = path.find(L'/', pos);
        if (next == std::wstring::npos)
        {
            next = path.size();
        }
        std::wstring wcomp = path.substr(pos, next - pos);
        pos = next + 1;
        if (wcomp.empty())
        {
            if (next >= path.size())
            {
                break;
            }
            continue;
        }
        std::string comp = WideToUtf8(wcomp);
        std::string actual = comp;
        // "." and ".." go to the host unchanged. Once a component is missing, nothing below it can
        // be looked up, so the rest is kept as written.
        if (!missing && comp != "." && comp != "..")
        {
            if (!FindEntry(current, comp, actual))
            {
                missing = true;
                actual = comp;
            }
        }
        if (current.empty())
        {
            current = actual;
        }
        else if (current == "/")
        {
            current += actual;
        }
        else
        {
            current += "/" + actual;
        }
        if (next >= path.size())
        {
            break;
        }
    }
    if (current.empty())
    {
        current = absolute ? "/" : ".";
    }
    // Keep a trailing separator the caller wrote (folder prefixes rely on it).
    if (!path.empty() && path.back() == L'/' && current.back() != '/')
    {
        current += "/";
    }
    return current;
}

std::wstring ToProgramPath(const std::string& hostPath)
{
    std::wstring wide = Utf8ToWide(hostPath);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (!wide.empty() && wide[0] == L'\\')
    {
        return L"Z:" + wide;
    }
    return wide;
}

std::vector<std::string> ListFolder(const std::string& hostFolder)
{
    std::vector<std::string> names = ReadFolder(hostFolder);
    std::vector<std::pair<std::wstring, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names)
    {
        // Sort by UTF-16 units, as the program's file system would list them.
        std::wstring key = UpperUtf16Key(name);
        std::wstring units;
        for (wchar_t ch : key)
        {
            if (static_cast<std::uint32_t>(ch) >= 0x10000)
            {
                // U+1F600 gives v = 0xF600 and the units 0xD83D and 0xDE00, which sort before
                // U+FF21 although the code point is larger.
                std::uint32_t v = static_cast<std::uint32_t>(ch) - 0x10000;
                units.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
                units.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
            }
            else
            {
                units.push_back(ch);
            }
        }
        keyed.emplace_back(std::move(units), std::move(name));
    }
    // Names with equal keys are ordered by their own bytes, so "A" comes before "a" whatever order
    // readdir gave.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed)
    {
        sorted.push_back(std::move(entry.second));
    }
    return sorted;
}

bool MatchesPattern(const std::wstring& name, const std::wstring& pattern)
{
    // "*.*" needs this shortcut, since the loop below would insist on a dot and refuse "README".
    if (pattern == L"*" || pattern == L"*.*")
    {
        return true;
    }
    // Iterative wildcard match with backtracking on the last '*'.
    std::size_t n = 0, p = 0, starP = std::wstring::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == L'?' || FoldCase(pattern[p]) == FoldCase(name[n])))
        {
            ++n;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == L'*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::wstring::npos)
        {
            // With "*.txt" and "a.b.txt" the first dot matches but 'b' is not 't', so the star
            // takes one more character and matching resumes at "b.txt".
            p = starP + 1;
            n = ++starN;
        }
        else
        {
            return false;
        }
    }
    // Once the name is used up, leftover stars match nothing, and so does one final dot: "readme."
    // fits "README".
    while (p < pattern.size() && (pattern[p] == L'*' || (pattern[p] == L'.' && p + 1 == pattern.size())))
    {
        ++p;
    }
    return p == pattern.size();
}
} // namespace win32
