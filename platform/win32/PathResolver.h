#pragma once
// The one place that turns the program's Windows-style paths into host paths.
// The program writes paths with backslashes and drive letters and expects a case-insensitive
// file system; here "Z:\" is the host root, '\' becomes '/', and every existing component is
// matched against the real folder without regard to case (listings are cached per folder and
// refreshed when the folder changes).
#include <string>
#include <vector>

namespace win32
{
// Host path for a program path. Components that exist are spelled as on disk; the rest are
// kept as given (so a file about to be created gets the name the program asked for).
std::string ResolvePath(const std::wstring& programPath);

// Program form of a host path: "/home/x" becomes "Z:\home\x".
std::wstring ToProgramPath(const std::string& hostPath);

// The names in a host folder (without "." and ".."), sorted as the program expects:
// by their upper-cased UTF-16 units.
std::vector<std::string> ListFolder(const std::string& hostFolder);

// Whether a file name matches a Windows wildcard pattern ('*', '?', "*.*" = everything),
// compared without regard to case.
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);

// Upper-cases the letters the program's comparisons fold (ASCII and Latin-1).
wchar_t FoldCase(wchar_t ch);
} // namespace win32
