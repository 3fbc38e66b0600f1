/*
 * Keeps the graphic files in a map of folders, each holding a map from file title to a
 * reference-counted entry, and answers lookups from it. Keys are compared exactly, so the lookups
 * lower-case the caller's text first and AddEntry relies on receiving lower-case keys. Cast
 * folders have to be added before Initialize, which fills the maps. A key missing from its folder
 * is tried again in the quality sub-folder. Lookups return plain pointers that hold no reference,
 * so they last only as long as the registry or another holder keeps the entry.
 */
#include "base/graphic/data/GraphicData.h"

#include "base/graphic/data/GraphicDataImageConverter.h"
#include "base/utils/FileTimestamp.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "engine/main/images/NiPNGReader.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/main/images/PixelFormat.h"

#include <iterator>

namespace
{
struct BuiltInColour
{
    std::uint8_t r, g, b, a;
};

constexpr BuiltInColour kBuiltInColours[5] = {
    {255, 255, 255, 0}, {0, 0, 0, 0}, {255, 255, 255, 255}, {0, 0, 0, 255}, {127, 127, 255, 255},
};

// Lookups lower-case the caller's key into buffers of their thread, which keep their memory, so
// a lookup allocates nothing once a thread has seen its longest key.
std::wstring& ScratchName()
{
    thread_local std::wstring buffer;
    return buffer;
}

// A second buffer, because a lookup needs the lowered name and the lowered folder at the same
// time; with one shared buffer the second would overwrite the first.
std::wstring& ScratchFolder()
{
    thread_local std::wstring buffer;
    return buffer;
}

// The result refers to the buffer itself and changes with the next lookup on the same thread, so
// it must not be kept.
const std::wstring& LowerInto(std::wstring& buffer, const std::wstring& text)
{
    buffer.assign(text);
    LowerCaseInPlace(buffer);
    return buffer;
}
} // namespace

GraphicData* GRAPHICDATA()
{
    return AccessSingleton<GraphicData>();
}

GraphicData::GraphicData()
{
    // Each slot gets an object of its own, since SetKindCallback and the destructor free the slots
    // one by one.
    for (EntryCallback*& callback : m_callbacks)
    {
        callback = NewCallback<MethodCallback1Param<GraphicData, void, GraphicDataEntry* const>>(
            this, &GraphicData::IgnoreEntry);
    }
}

GraphicData::~GraphicData()
{
    Clear();
    for (EntryCallback*& callback : m_callbacks)
    {
        FreeCallback(callback);
        callback = nullptr;
    }
    // The engine keeps its reference to the converter, which needs nothing of the registry.
    m_imageConverter = nullptr;
    ReleaseSingleton(this);
}

void GraphicData::IgnoreEntry(GraphicDataEntry* const) {}

bool GraphicData::Initialize(bool strict)
{
    Clear();
    m_imageConverter = new GraphicDataImageConverter;
    // Installing a converter clears the engine's texture folder; BeginSceneLoad sets it again.
    NiImageConverter::SetImageConverter(m_imageConverter);
    m_imageConverter->AddReader(new NiPNGReader);
    ScanFolders(L".", true, strict);
    MakeDefaultTextures();
    return true;
}

// Cast folders, texture quality, callbacks and the converter stay, so Initialize can begin with
// this and scan again.
void GraphicData::Clear()
{
    for (auto& folder : m_folders)
    {
        for (auto& entry : *folder.second)
        {
            entry.second->FinishStream();
        }
    }
    // An entry someone still holds lives on by its reference count.
    m_folders.clear();
    for (NiSourceTexturePtr& texture : m_defaultTextures)
    {
        texture = nullptr;
    }
}

void GraphicData::AddCastFolder(const std::wstring& folder)
{
    std::wstring trimmed = folder;
    // A path such as data\/ becomes data; a lone separator is kept, because the loop stops at one
    // character.
    while (trimmed.size() > 1 && (trimmed.back() == L'\\' || trimmed.back() == L'/'))
    {
        trimmed.pop_back();
    }
    m_castFolders.push_back(trimmed);
}

void GraphicData::SetTextureQuality(const std::wstring& quality)
{
    const std::wstring lowered = LowerCase(quality);
    m_textureQuality = lowered == L"none" ? std::wstring() : lowered;
}

// The texture is made from the pixel data first and the colour is written afterwards, which is why
// the pixels are then marked as changed. Four pixels of four bytes each are filled: for index 4,
// pixel 3 puts 127, 127, 255 and 255 into bytes 12 to 15. A slot is null when no texture could be
// made for it.
void GraphicData::MakeDefaultTextures()
{
    for (std::size_t index = 0; index < m_defaultTextures.size(); ++index)
    {
        NiPixelDataPtr pixels = new NiPixelData(2, 2, PixelFormat::STD_RGBA32, 1);
        TexturePrefs prefs;
        prefs.m_uiLayout = NiTexture::LPREF_DEFAULT;
        prefs.m_uiMipmap = NiTexture::MPREF_NO;
        prefs.m_uiAlpha = NiTexture::APREF_DEFAULT;
        NiSourceTexturePtr texture = NiSourceTexture::CreateFromPixelData(pixels, prefs);
        const BuiltInColour& colour = kBuiltInColours[index];
        std::uint8_t* bytes = pixels->GetPixels(0);
        for (std::uint32_t pixel = 0; pixel < 4; ++pixel)
        {
            bytes[pixel * 4 + 0] = colour.r;
            bytes[pixel * 4 + 1] = colour.g;
            bytes[pixel * 4 + 2] = colour.b;
            bytes[pixel * 4 + 3] = colour.a;
        }
        pixels->MarkAsChanged();
        if (texture)
        {
            // The program writes these pixels: the renderer must copy them again.
            texture->SetStaticPixels(false);
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"graphicdata: built-in texture # refused by the renderer",
                             static_cast<std::uint32_t>(index));
        }
        m_defaultTextures[index] = texture;
    }
}

NiSourceTexturePtr GraphicData::GetTexturingProperty(std::uint32_t index) const
{
    return index < m_defaultTextures.size() ? m_defaultTextures[index] : NiSourceTexturePtr();
}

std::int64_t GraphicData::GetFileTimestamp(const std::wstring& path)
{
    return GetFileWriteTime(path);
}

GraphicDataImageConverter* GraphicData::GetImageConverter() const
{
    return m_imageConverter;
}

void GraphicData::SetKindCallback(GraphicDataKind kind, EntryCallback* callback)
{
    if (kind < 0 || kind >= kGraphicDataKindCount)
    {
        LogConsoleFormat(LOGSOURCE(), L"graphicdata: no callback slot for kind #", kind);
        FreeCallback(callback);
        return;
    }
    FreeCallback(m_callbacks[kind]);
    m_callbacks[kind] = callback;
}

// A slot is empty after SetKindCallback was given null, which leaves that kind without a callback.
void GraphicData::RunCallback(GraphicDataEntry& entry)
{
    if (entry.kind >= 0 && entry.kind < kGraphicDataKindCount && m_callbacks[entry.kind])
    {
        m_callbacks[entry.kind]->Invoke(&entry);
    }
}

bool GraphicData::AddEntry(const std::wstring& path, const std::wstring& folder, const std::wstring& name,
                           const std::wstring& extension, std::int32_t rootIndex)
{
    std::unique_ptr<FolderMap>& entries = m_folders[folder];
    if (!entries)
    {
        entries = std::make_unique<FolderMap>();
        entries->max_load_factor(1.0f);
    }
    // The extension is not part of the key, so rock.dds and rock.png in one folder compete for it.
    // An existing entry is left untouched; a new key first gets an empty slot, which is filled
    // below.
    auto [slot, added] = entries->try_emplace(name);
    if (!added)
    {
        return false;
    }
    slot->second = new GraphicDataEntry(path, GraphicDataKindOfExtension(extension), rootIndex);
    return true;
}

void GraphicData::RemoveFolder(const std::wstring& folder)
{
    const auto found = m_folders.find(LowerCase(folder));
    if (found == m_folders.end())
    {
        return;
    }
    for (auto& entry : *found->second)
    {
        entry.second->FinishStream();
    }
    m_folders.erase(found);
}

void GraphicData::RescanFolder(const std::wstring& subFolder)
{
    // AddEntry refuses a key that is taken, so without the removal the old entries would stay,
    // those of deleted files included. The sub-folder text serves as the folder key too.
    RemoveFolder(subFolder);
    ScanFolders(subFolder, false, false);
}

const GraphicData::FolderMap* GraphicData::FindFolder(const std::wstring& lowerFolder) const
{
    const auto found = m_folders.find(lowerFolder);
    return found == m_folders.end() ? nullptr : found->second.get();
}

GraphicDataEntry* GraphicData::Lookup(const std::wstring& lowerName, const std::wstring& lowerFolder) const
{
    const FolderMap* entries = FindFolder(lowerFolder);
    if (!entries)
    {
        return nullptr;
    }
    const auto found = entries->find(lowerName);
    return found == entries->end() ? nullptr : found->second.Get();
}

// For the name Rock in the folder UI with the quality low, the keys tried are (rock, ui) and then
// (rock, ui\low).
GraphicDataEntry* GraphicData::FindEntry(const std::wstring& name, const std::wstring& folder) const
{
    const std::wstring& lowerName = LowerInto(ScratchName(), name);
    const std::wstring& lowerFolder = LowerInto(ScratchFolder(), folder);
    if (GraphicDataEntry* entry = Lookup(lowerName, lowerFolder))
    {
        return entry;
    }
    return Lookup(lowerName, lowerFolder + L"\\" + m_textureQuality);
}

bool GraphicData::IsQualityEntry(const std::wstring& name, const std::wstring& folder) const
{
    // Without a quality there is no sub-folder that could have answered.
    if (m_textureQuality.empty())
    {
        return false;
    }
    const std::wstring& lowerName = LowerInto(ScratchName(), name);
    const std::wstring& lowerFolder = LowerInto(ScratchFolder(), folder);
    return Lookup(lowerName, lowerFolder) == nullptr &&
           Lookup(lowerName, lowerFolder + L"\\" + m_textureQuality) != nullptr;
}

// A scene registered as (rock, ui) does not end the search here: the quality sub-folder is tried
// next, so a picture there can still be found.
GraphicDataEntry* GraphicData::FindTextureEntry(const std::wstring& name, const std::wstring& folder) const
{
    const std::wstring& lowerName = LowerInto(ScratchName(), name);
    const std::wstring& lowerFolder = LowerInto(ScratchFolder(), folder);
    GraphicDataEntry* entry = Lookup(lowerName, lowerFolder);
    if (entry && IsGraphicDataImageKind(entry->kind))
    {
        return entry;
    }
    return Lookup(lowerName, lowerFolder + L"\\" + m_textureQuality);
}

bool GraphicData::HasEntry(const std::wstring& name, const std::wstring& folder, bool texturesOnly) const
{
    return FindForLoad(name, folder, texturesOnly) != nullptr;
}

GraphicDataEntry* GraphicData::FindForLoad(const std::wstring& name, const std::wstring& folder,
                                           bool texturesOnly) const
{
    return texturesOnly ? FindTextureEntry(name, folder) : FindEntry(name, folder);
}

GraphicDataKind GraphicData::GetEntryKind(const std::wstring& name, const std::wstring& folder) const
{
    if (GraphicDataEntry* entry = FindEntry(name, folder))
    {
        return entry->kind;
    }
    LogConsoleFormat(LOGSOURCE(), L"graphicdata: no entry available (#/#)", folder, name);
    // This answer looks the same as that for a real texture; HasEntry with texturesOnly false uses
    // the same search and tells the two apart.
    return kGraphicDataTexture;
}

std::wstring GraphicData::GetEntryFile(const std::wstring& name, const std::wstring& folder) const
{
    if (GraphicDataEntry* entry = FindEntry(name, folder))
    {
        return entry->path;
    }
    LogConsoleFormat(LOGSOURCE(), L"graphicdata: no entry available (#/#)", folder, name);
    return std::wstring();
}

// The map has no access by number, so this steps through it from the start. An index is good only
// until folders are added or removed, which can change the order.
std::wstring GraphicData::GetFolderName(std::uint32_t index) const
{
    if (index >= m_folders.size())
    {
        return std::wstring();
    }
    auto it = m_folders.begin();
    std::advance(it, index);
    return it->first;
}

// Counts the exact folder only; files in the quality sub-folder belong to a folder key of their
// own.
std::uint32_t GraphicData::GetEntryCount(const std::wstring& folder) const
{
    const FolderMap* entries = FindFolder(LowerCase(folder));
    return entries ? static_cast<std::uint32_t>(entries->size()) : 0;
}

std::wstring GraphicData::GetEntryName(const std::wstring& folder, std::uint32_t index) const
{
    const FolderMap* entries = FindFolder(LowerCase(folder));
    // An unknown folder and an index past the end give the same empty text; with three entries the
    // valid indexes are 0 to 2.
    if (!entries || index >= entries->size())
    {
        return std::wstring();
    }
    auto it = entries->begin();
    std::advance(it, index);
    return it->first;
}
