#pragma once
// Candidate paths for a file named inside a scene file: as named, bare, below the scene file's
// folder with its own folder, and directly in the scene file's folder.
#include <cstdint>
#include <string>

class NiSearchPath
{
public:
    virtual ~NiSearchPath() = default;
    virtual void Reset();
    // False when there are no more candidates.
    virtual bool GetNextSearchPath(std::string& path);

    // Keeps at most 259 characters.
    void SetFilePath(const char* path);
    // Stores the drive and folder of the given file's path.
    void SetReferencePath(const char* filePath);
    const std::string& GetFilePath() const { return m_kFilePath; }
    const std::string& GetReferencePath() const { return m_kReferencePath; }

private:
    std::uint32_t m_uiNextPath = 0;
    std::string m_kFilePath;
    std::string m_kReferencePath;
};
