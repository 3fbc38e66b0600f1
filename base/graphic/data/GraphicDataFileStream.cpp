/*
 * Passes the engine's byte reads and writes on to the framework file and returns the file's own
 * count.
 */
#include "base/graphic/data/GraphicDataFileStream.h"

#include "base/utils/File.h"

std::uint32_t GraphicDataFileStream::Read(void* buffer, std::uint32_t bytes)
{
    return m_file ? m_file->Read(buffer, bytes) : 0;
}

std::uint32_t GraphicDataFileStream::Write(const void* buffer, std::uint32_t bytes)
{
    return m_file ? m_file->Write(buffer, bytes) : 0;
}
