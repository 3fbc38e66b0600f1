#pragma once
// The pieces of a Windows path as the C library's splitter yields them.
#include <string>

struct PathParts
{
    std::string m_kDir;
    std::string m_kDrive;
    std::string m_kExt;
    std::string m_kFname;
    // Appended to the directory by MakePathFromParts; empty after a split.
    std::string m_kSubDir;
};

void SplitPathIntoParts(const char* path, PathParts& parts);
std::string MakePathFromParts(const PathParts& parts);
