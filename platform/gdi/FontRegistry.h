#pragma once
// Every font face the program can draw with, by family name: faces registered from memory
// (the game's own TrueType files), then the system's. A family that is not there falls back to
// DejaVu Sans, so "Arial" and "MS Shell Dlg" draw with it.
#include "platform/win32/Win32Types.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gdi
{
class FontFace;

class FontRegistry
{
public:
    static FontRegistry& Instance();

    // Registers the faces of a TrueType or OpenType file held in memory; answers how many.
    int AddMemoryFont(const void* data, std::size_t size);
    // Registers every font file below a host folder.
    int AddFolder(const std::string& hostFolder);
    // Registers the faces of one font file (a host path) under that path; answers how many (0:
    // unreadable or no font). A file added twice counts twice, as Windows counts its resources.
    int AddFile(const std::string& hostPath);
    // Drops one registration of the file's faces; false when the file is not registered.
    bool RemoveFile(const std::string& hostPath);
    // The face of the family (ignoring case) nearest to the style; the fallback face when the
    // family is unknown; null only when no face at all can be found.
    std::shared_ptr<FontFace> Find(const std::wstring& family, bool bold, bool italic);
    // Whether a face of this family (ignoring case) is registered or installed.
    bool HasFamily(const std::wstring& family);

    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

private:
    FontRegistry() = default;
    struct Entry
    {
        std::wstring family;
        bool bold;
        bool italic;
        std::shared_ptr<FontFace> face;
        // The host path of a file registered by AddFile and that registration's number; empty
        // and 0 for the others.
        std::string file;
        std::uint32_t registration = 0;
    };
    void ScanSystemFonts();
    int AddFaces(std::shared_ptr<std::vector<std::uint8_t>> bytes, bool front, const std::string& file = {},
                 std::uint32_t registration = 0);
    std::shared_ptr<FontFace> Lookup(const std::wstring& family, bool bold, bool italic);

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    bool m_scanned = false;
    std::uint32_t m_registrations = 0;
};
} // namespace gdi
