#pragma once
// The engine's byte stream over one framework file (plain or scrambled), so that scene and actor
// files are read through the resource-file service. The stream does not own the file.
#include "engine/main/core/NiBinaryStream.h"

class File;

class GraphicDataFileStream : public NiBinaryStream
{
public:
    explicit GraphicDataFileStream(File* file) : m_file(file) {}

    bool IsGood() const override { return m_file != nullptr; }
    // 0 without a file.
    std::uint32_t Read(void* buffer, std::uint32_t bytes) override;
    std::uint32_t Write(const void* buffer, std::uint32_t bytes) override;

private:
    File* m_file;
};
