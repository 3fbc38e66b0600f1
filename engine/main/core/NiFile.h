#pragma once
// A buffered file over the C library's stream files.
#include "engine/main/core/NiBinaryStream.h"

#include <cstdio>
#include <vector>

class NiFile : public NiBinaryStream
{
public:
    enum OpenMode : std::uint32_t
    {
        READ_ONLY = 0,
        WRITE_ONLY = 1,
        APPEND_ONLY = 2
    };

    NiFile(const char* path, std::uint32_t mode, std::uint32_t bufferSize);
    ~NiFile() override;

    bool IsGood() const override { return m_bGood; }
    std::uint32_t Read(void* buffer, std::uint32_t bytes) override;
    std::uint32_t Write(const void* buffer, std::uint32_t bytes) override;
    // Origin as the C library's: 0 start, 1 current, 2 end.
    virtual void SeekTo(std::int32_t offset, std::int32_t origin);
    bool Flush();

    std::uint32_t GetBufferSize() const { return m_uiBufferSize; }

private:
    std::uint32_t m_uiBufferSize;
    std::uint32_t m_uiBytesInBuffer = 0;
    std::uint32_t m_uiPos = 0;
    std::vector<char> m_kBuffer;
    std::FILE* m_pFile = nullptr;
    std::uint32_t m_uiMode;
    bool m_bGood = false;
};

// The one point through which the engine opens files; the defaults make an NiFile.
using NiFileCreateFunction = NiFile* (*)(const char* path, std::uint32_t mode, std::uint32_t bufferSize);
using NiFileAccessFunction = bool (*)(const char* path, std::uint32_t mode);

// The buffer the engine gives the scene and image files it reads and writes.
constexpr std::uint32_t NiFileDefaultBufferSize = 32768;

NiFile* CreateNiFile(const char* path, std::uint32_t mode, std::uint32_t bufferSize);
bool FileAccessible(const char* path, std::uint32_t mode);
NiFile* DefaultCreateNiFile(const char* path, std::uint32_t mode, std::uint32_t bufferSize);
bool DefaultFileAccessible(const char* path, std::uint32_t mode);
void SetFileCreateFunction(NiFileCreateFunction function);
// Whether a creator other than the default one is installed.
bool IsFileCreateFunctionReplaced();
void SetFileAccessFunction(NiFileAccessFunction function);
