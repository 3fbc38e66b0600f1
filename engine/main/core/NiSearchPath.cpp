/*
 * Builds the candidate paths for one file name, one per call, from the parts of the stored path
 * and the reference folder. m_uiNextPath selects the candidate and moves on with each success, so
 * a caller loops until false. Setting a new file path does not rewind it; Reset does.
 */
#include "engine/main/core/NiSearchPath.h"

#include "engine/main/core/PathParts.h"

namespace
{
constexpr std::size_t MaxPathCharacters = 259;
}

void NiSearchPath::Reset()
{
    m_uiNextPath = 0;
}

void NiSearchPath::SetFilePath(const char* path)
{
    m_kFilePath = path ? std::string(path).substr(0, MaxPathCharacters) : std::string();
}

void NiSearchPath::SetReferencePath(const char* filePath)
{
    if (!filePath || !*filePath)
    {
        m_kReferencePath.clear();
        return;
    }
    PathParts parts;
    SplitPathIntoParts(filePath, parts);
    m_kReferencePath = (parts.m_kDrive + parts.m_kDir).substr(0, MaxPathCharacters);
}

bool NiSearchPath::GetNextSearchPath(std::string& path)
{
    PathParts parts;
    SplitPathIntoParts(m_kFilePath.c_str(), parts);
    PathParts candidate;
    switch (m_uiNextPath)
    {
    case 0:
        candidate = parts;
        break;
    case 1:
        candidate.m_kFname = parts.m_kFname;
        candidate.m_kExt = parts.m_kExt;
        break;
    case 2:
        candidate.m_kDir = m_kReferencePath;
        candidate.m_kSubDir = parts.m_kDir;
        candidate.m_kFname = parts.m_kFname;
        candidate.m_kExt = parts.m_kExt;
        break;
    case 3:
        candidate.m_kDir = m_kReferencePath;
        candidate.m_kFname = parts.m_kFname;
        candidate.m_kExt = parts.m_kExt;
        break;
    default:
        return false;
    }
    path = MakePathFromParts(candidate).substr(0, MaxPathCharacters);
    ++m_uiNextPath;
    return true;
}
