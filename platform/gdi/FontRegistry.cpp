/*
 * Keeps one ordered list of font faces and picks from it by family and style. Fonts the program
 * adds go to the front and system fonts to the back, and on equal style the earlier entry wins.
 * Find searches what is already registered, then scans the system folders once, then tries the
 * fallback family and finally takes the first face in the list. The public calls other than
 * Instance lock m_mutex; AddFaces, ScanSystemFonts and Lookup rely on their caller holding it.
 */
#include "platform/gdi/FontRegistry.h"

#include "platform/gdi/FontFace.h"
#include "platform/win32/PathResolver.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace gdi
{
namespace
{
const wchar_t* const kFallbackFamily = L"DejaVu Sans";
const char* const kSystemFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};

// Compares one character at a time after folding case, so names of different lengths cannot match.
bool SameFamily(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (win32::FoldCase(a[i]) != win32::FoldCase(b[i]))
        {
            return false;
        }
    }
    return true;
}

bool IsFontFile(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Returns null both for a file that cannot be opened and for an empty one, so callers need a
// single test.
std::shared_ptr<std::vector<std::uint8_t>> ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    return bytes->empty() ? nullptr : bytes;
}
} // namespace

FontRegistry& FontRegistry::Instance()
{
    static FontRegistry registry;
    return registry;
}

// Opens each face in the bytes and inserts them as one block, keeping their order within the file.
// The faces share the same byte buffer. The caller must hold m_mutex.
int FontRegistry::AddFaces(std::shared_ptr<std::vector<std::uint8_t>> bytes, bool front, const std::string& file,
                           std::uint32_t registration)
{
    std::vector<Entry> added;
    // The real count is known only once a face is open. A collection of three starts with count 1,
    // opens face 0, learns 3 and goes on with 1 and 2.
    long count = 1;
    for (long index = 0; index < count; ++index)
    {
        auto face = FontFace::Open(bytes, index);
        if (!face)
        {
            // Faces opened before the failure are still registered and counted.
            break;
        }
        count = face->FaceCount();
        added.push_back({face->Family(), face->Bold(), face->Italic(), face, file, registration});
    }
    // Faces the program registers itself win over installed faces of the same family.
    m_entries.insert(front ? m_entries.begin() : m_entries.end(), added.begin(), added.end());
    return static_cast<int>(added.size());
}

int FontRegistry::AddMemoryFont(const void* data, std::size_t size)
{
    if (!data || size == 0)
    {
        return 0;
    }
    // The faces read from the bytes for as long as they live, so the caller's buffer is copied and
    // may be freed afterwards.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<const std::uint8_t*>(data),
                                                             static_cast<const std::uint8_t*>(data) + size);
    std::lock_guard<std::mutex> lock(m_mutex);
    return AddFaces(std::move(bytes), true);
}

// Lists the files before locking and then registers them in sorted order, because directory order
// is unspecified. Each file goes to the front, so of a.ttf and b.ttf the faces of b.ttf end up
// first.
int FontRegistry::AddFolder(const std::string& hostFolder)
{
    std::error_code ec;
    int added = 0;
    std::vector<std::filesystem::path> files;
    // The error code overload keeps a missing or unreadable folder from throwing; the walk just
    // ends.
    for (auto it = std::filesystem::recursive_directory_iterator(hostFolder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    {
        if (it->is_regular_file(ec) && IsFontFile(it->path()))
        {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& file : files)
    {
        if (auto bytes = ReadWhole(file))
        {
            added += AddFaces(std::move(bytes), true);
        }
    }
    return added;
}

int FontRegistry::AddFile(const std::string& hostPath)
{
    auto bytes = ReadWhole(hostPath);
    if (!bytes)
    {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The number ties together the faces of this one call, so that RemoveFile can drop them
    // without touching another registration of the same path.
    return AddFaces(std::move(bytes), true, hostPath, ++m_registrations);
}

// A file added twice might hold registrations 1 and 2. Number 2 sits nearer the front and goes
// first; a second call removes number 1. The path must equal the one given to AddFile exactly.
bool FontRegistry::RemoveFile(const std::string& hostPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One registration: the faces of the file's latest one (the front-most).
    auto first = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const Entry& entry) { return !entry.file.empty() && entry.file == hostPath; });
    if (first == m_entries.end())
    {
        return false;
    }
    const std::uint32_t registration = first->registration;
    // Erasing an entry drops only the registry's share of the face, so a holder of the shared
    // pointer can go on using it.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& entry) { return entry.registration == registration; }),
                    m_entries.end());
    return true;
}

void FontRegistry::ScanSystemFonts()
{
    if (m_scanned)
    {
        return;
    }
    // Set before the walk, so the folders are read once per process and fonts installed later are
    // not noticed.
    m_scanned = true;
    for (const char* folder : kSystemFontFolders)
    {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        {
            if (it->is_regular_file(ec) && IsFontFile(it->path()))
            {
                files.push_back(it->path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
        {
            if (auto bytes = ReadWhole(file))
            {
                // Added at the back, behind everything the program registered itself.
                AddFaces(std::move(bytes), false);
            }
        }
    }
}

// Returns the family's best style match, or null when the family is absent. The caller must hold
// m_mutex.
std::shared_ptr<FontFace> FontRegistry::Lookup(const std::wstring& family, bool bold, bool italic)
{
    std::shared_ptr<FontFace> best;
    int bestScore = -1;
    for (const Entry& entry : m_entries)
    {
        if (!SameFamily(entry.family, family))
        {
            continue;
        }
        // Weight counts more than slant. For a bold upright request, bold italic scores 2 and
        // regular scores 1, so bold italic is chosen. Even a face that matches neither scores 0,
        // which beats the initial -1.
        const int score = (entry.bold == bold ? 2 : 0) + (entry.italic == italic ? 1 : 0);
        if (score > bestScore)
        {
            bestScore = score;
            best = entry.face;
        }
    }
    return best;
}

std::shared_ptr<FontFace> FontRegistry::Find(const std::wstring& family, bool bold, bool italic)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A family that is already registered ends the search here even if its style does not fit,
    // which avoids the slow system scan.
    if (auto face = Lookup(family, bold, italic))
    {
        return face;
    }
    ScanSystemFonts();
    if (auto face = Lookup(family, bold, italic))
    {
        return face;
    }
    if (auto face = Lookup(kFallbackFamily, bold, italic))
    {
        return face;
    }
    if (m_entries.empty())
    {
        std::fprintf(stderr, "gdi: no font faces are installed; text cannot be drawn\n");
        return nullptr;
    }
    // Neither the family nor the fallback exists, so any face is preferred to drawing no text.
    return m_entries.front().face;
}

bool FontRegistry::HasFamily(const std::wstring& family)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The style passed does not matter, since Lookup returns some face whenever the family exists.
    if (Lookup(family, false, false))
    {
        return true;
    }
    ScanSystemFonts();
    return Lookup(family, false, false) != nullptr;
}
} // namespace gdi
