/*
 * Builds a list of root folders, each with its own search depth, removes the safe-write leftovers
 * found there and writes a debugger line for each distinct path. The user's folder comes first,
 * then the shared settings, then the given save folders in their order.
 */
#include "base/Application/InterruptedWrites.h"

#include "base/utils/PathHelpers.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/SafeWriteLeftovers.h"
#include "platform/win32/TextEncoding.h"

#include <set>

namespace
{
// Settings, log and screenshots sit directly below the user's folder, saves and user files a
// level or two further down.
constexpr int kUserFolderDepth = 3;
constexpr int kSaveFolderDepth = 2;
} // namespace

std::size_t TakeBackInterruptedWrites(const std::vector<std::wstring>& saveFolders)
{
    std::vector<std::pair<std::string, int>> roots;
    // An empty path means there is no such folder to search; it is left out and the other roots
    // are still handled.
    const std::wstring user = GetBaseFolder(kBaseFolderUser, false);
    if (!user.empty())
    {
        roots.emplace_back(win32::ResolvePath(user), kUserFolderDepth);
    }
    const std::wstring shared = GetBaseFolder(kBaseFolderSharedSettings, false);
    if (!shared.empty())
    {
        roots.emplace_back(win32::ResolvePath(shared), 0);
    }
    for (const std::wstring& folder : saveFolders)
    {
        roots.emplace_back(win32::ResolvePath(folder), kSaveFolderDepth);
    }
    // Roots can overlap, such as a save folder below the user's folder. The set keeps a path from
    // being reported or counted twice.
    std::set<std::string> removed;
    for (const auto& [root, depth] : roots)
    {
        for (const std::string& path : win32::RemoveSafeWriteLeftovers(root, depth))
        {
            if (removed.insert(path).second)
            {
                const std::wstring line =
                    L"Removed the leftover of an interrupted save: " + win32::Utf8ToWide(path) + L"\n";
                OutputDebugStringW(line.c_str());
            }
        }
    }
    return removed.size();
}
