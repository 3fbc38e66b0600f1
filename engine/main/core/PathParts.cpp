/*
 * Splits a path into drive, directory, name and extension, and joins such pieces again. The split
 * cuts one piece after another out of a working copy, so each step sees only what the earlier ones
 * left.
 */
#include "engine/main/core/PathParts.h"

namespace
{
bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}
} // namespace

void SplitPathIntoParts(const char* path, PathParts& parts)
{
    parts = PathParts();
    std::string rest = path ? path : "";
    if (rest.size() >= 2 && rest[1] == ':')
    {
        parts.m_kDrive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    const std::size_t lastSeparator = rest.find_last_of("\\/");
    if (lastSeparator != std::string::npos)
    {
        parts.m_kDir = rest.substr(0, lastSeparator + 1);
        rest.erase(0, lastSeparator + 1);
    }
    // The directory is already cut off, so a dot in it cannot start the extension: C:\a.b\c.tar.gz
    // gives the directory \a.b\, the name c.tar and the extension .gz.
    const std::size_t dot = rest.find_last_of('.');
    if (dot != std::string::npos)
    {
        parts.m_kExt = rest.substr(dot);
        rest.erase(dot);
    }
    parts.m_kFname = rest;
}

std::string MakePathFromParts(const PathParts& parts)
{
    std::string dir = parts.m_kDir;
    if (!parts.m_kSubDir.empty())
    {
        if (!dir.empty() && !IsSeparator(dir.back()))
        {
            dir += '\\';
        }
        dir += parts.m_kSubDir;
    }
    std::string path;
    if (!parts.m_kDrive.empty())
    {
        // Only the first character is used, so C and C: both come out as C:.
        path += parts.m_kDrive[0];
        path += ':';
    }
    if (!dir.empty())
    {
        path += dir;
        if (!IsSeparator(dir.back()))
        {
            path += '\\';
        }
    }
    path += parts.m_kFname;
    if (!parts.m_kExt.empty())
    {
        if (parts.m_kExt[0] != '.')
        {
            path += '.';
        }
        path += parts.m_kExt;
    }
    return path;
}
