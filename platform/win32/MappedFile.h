#pragma once
// A file's bytes mapped into memory copy-on-write: reading them costs no fresh memory (the pages
// are the system's file cache), and writing a byte copies only the page it is on, never the file.
// The game replaces its files by renaming a new one over them, so a mapped file keeps the bytes
// it had when mapped.
#include <cstddef>
#include <cstdint>
#include <string>

namespace win32
{
class MappedFile
{
public:
    // Maps the file of the program path; IsOpen() is false when it cannot be opened or mapped
    // (an empty file maps to nothing and is not open either).
    explicit MappedFile(const std::wstring& programPath);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool IsOpen() const { return m_bytes != nullptr; }
    std::uint8_t* data() const { return m_bytes; }
    std::size_t size() const { return m_size; }

private:
    std::uint8_t* m_bytes = nullptr;
    std::size_t m_size = 0;
};
} // namespace win32
