// Loading and releasing entries: use counts, the loads by kind, the scene-load folder and the
// texture reload.
#include "base/Application/EncryptionImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataFileStream.h"
#include "base/graphic/data/GraphicDataImageConverter.h"
#include "base/graphic/data/GraphicDataStream.h"
#include "base/utils/File.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/animation/NiActorManager.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "platform/win32/TextEncoding.h"

namespace
{
// The engine names files in the program's narrow code page (Windows-1252); a path with a
// character that page lacks cannot be named there.
bool ToNarrowPath(const std::wstring& path, std::string& out)
{
    out.clear();
    out.reserve(path.size());
    for (wchar_t ch : path)
    {
        // Converting the byte back exposes a character the code page lacks. On failure, out holds
        // only the part before that character.
        const unsigned char byte = win32::WideToCp1252(ch);
        if (win32::Cp1252ToWide(byte) != ch)
        {
            return false;
        }
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

// Shared by the first load and by ReloadTextures, so a texture read again gets the same
// preferences.
TexturePrefs FilePrefs()
{
    TexturePrefs prefs;
    prefs.m_uiLayout = NiTexture::LPREF_DEFAULT;
    prefs.m_uiMipmap = NiTexture::MPREF_YES;
    prefs.m_uiAlpha = NiTexture::APREF_DEFAULT;
    return prefs;
}

// Opens the entry's file through the resource-file service and keeps it with its byte stream.
bool OpenEntryFile(GraphicDataEntry& entry, std::wstring& reason)
{
    // The old byte stream points at the old file, which the next statement destroys, so it is
    // dropped first.
    entry.fileStream.reset();
    entry.file.reset(ENCRYPTION()->OpenDataFile(entry.path));
    if (!entry.file)
    {
        reason = L"the file cannot be opened";
        return false;
    }
    entry.fileStream = std::make_unique<GraphicDataFileStream>(entry.file.get());
    return true;
}
} // namespace

// Each successful call adds one use, and only the first one reads the file. After two loads and
// one unload the count is 1 and the data stays.
bool GraphicData::LoadResource(const std::wstring& name, const std::wstring& folder, bool texturesOnly)
{
    // The flag is up between BeginSceneLoad and FinishSceneLoad. A request in that span is refused
    // before the use count changes.
    if (m_loading)
    {
        LogConsoleFormat(LOGSOURCE(), L"graphicdata: recursion in load resource (#/#)", folder, name);
        return false;
    }
    GraphicDataEntry* entry = FindForLoad(name, folder, texturesOnly);
    if (!entry)
    {
        LogConsoleFormat(LOGSOURCE(), L"graphicdata: graphic resource not available (#/#)", folder, name);
        return false;
    }
    // Counted before loading, so a callback that asks for this same entry finds a count of 2 and
    // returns at once instead of loading it again.
    if (++entry->useCount > 1)
    {
        return true;
    }
    // Held while the callback runs: a callback may remove the entry's folder.
    GraphicDataEntryPtr hold = entry;
    std::wstring reason;
    // A failed load can leave pieces behind, such as an open file or an empty stream from
    // LoadActor, so the failure path unloads the entry.
    if (!LoadEntry(*entry, folder, reason))
    {
        // Counted as unused again, so that the next call tries anew and reports the failure.
        entry->Unload();
        entry->useCount = 0;
        LogConsoleFormat(LOGSOURCE(), L"graphicdata: graphic resource could not be loaded (#/#): #", folder, name,
                         reason);
        return false;
    }
    return true;
}

// Picks the loader by kind and runs the callback once the data is in place. The callback comes
// after FinishSceneLoad, so it may itself load other entries.
bool GraphicData::LoadEntry(GraphicDataEntry& entry, const std::wstring& folder, std::wstring& reason)
{
    switch (entry.kind)
    {
    case kGraphicDataActor:
        if (entry.actorManager)
        {
            return true;
        }
        if (!LoadActor(entry, folder, reason))
        {
            return false;
        }
        // World transforms are brought up to date before the callback, which can then rely on
        // them.
        entry.UpdateScene();
        RunCallback(entry);
        return true;
    case kGraphicDataScene:
    case kGraphicDataAnimation:
    {
        if (!BeginSceneLoad(folder, entry.rootIndex))
        {
            reason = L"the folder cannot be named in the engine's narrow paths";
            return false;
        }
        // The result is kept so that FinishSceneLoad runs on failure too; otherwise m_loading
        // would stay set and LoadResource would refuse every later call.
        const bool loaded = LoadStreamOf(entry, reason);
        FinishSceneLoad();
        if (!loaded)
        {
            return false;
        }
        if (entry.kind == kGraphicDataScene)
        {
            entry.UpdateScene();
        }
        RunCallback(entry);
        return true;
    }
    // Counts as loaded without opening the file or running the callback.
    case kGraphicDataSpeedTree:
        return true;
    // Covers the image kinds 1 to 4 and the plain texture kind 0.
    default:
        if (entry.texture)
        {
            return true;
        }
        if (!LoadTexture(entry, reason))
        {
            return false;
        }
        RunCallback(entry);
        return true;
    }
}

bool GraphicData::LoadActor(GraphicDataEntry& entry, const std::wstring& folder, std::wstring& reason)
{
    std::string narrowPath;
    if (!ToNarrowPath(entry.path, narrowPath))
    {
        reason = L"the path cannot be named in the engine's narrow paths";
        return false;
    }
    if (!OpenEntryFile(entry, reason))
    {
        return false;
    }
    // The entry owns this stream and the actor manager is handed only a raw pointer, so a stream
    // already present is kept.
    if (!entry.stream)
    {
        entry.stream = std::make_unique<GraphicDataStream>();
    }
    if (!BeginSceneLoad(folder, entry.rootIndex))
    {
        reason = L"the folder cannot be named in the engine's narrow paths";
        return false;
    }
    entry.actorManager = NiActorManager::CreateFromKFMFile(*entry.fileStream, narrowPath.c_str(), false,
                                                           m_preloadAnimations, entry.stream.get());
    FinishSceneLoad();
    if (!entry.actorManager)
    {
        reason = L"the actor file cannot be read";
        return false;
    }
    return true;
}

// Reads the stream alone: no use is counted, no callback runs and no scene folder is set. A later
// LoadResource finds the stream and does not read the file again.
bool GraphicData::LoadStream(const std::wstring& folder, const std::wstring& name)
{
    GraphicDataEntry* entry = FindEntry(name, folder);
    std::wstring reason;
    return entry && LoadStreamOf(*entry, reason);
}

bool GraphicData::LoadStreamOf(GraphicDataEntry& entry, std::wstring& reason)
{
    if (entry.kind != kGraphicDataScene && entry.kind != kGraphicDataAnimation)
    {
        reason = L"the entry is not a scene or animation file";
        return false;
    }
    if (entry.stream)
    {
        return true;
    }
    if (!OpenEntryFile(entry, reason))
    {
        return false;
    }
    // Built in a local and moved into the entry only after a full read, so a scene or animation
    // entry never holds a half-read stream. On failure the file is closed again as well.
    auto stream = std::make_unique<GraphicDataStream>();
    if (!stream->LoadFromBinaryStream(*entry.fileStream))
    {
        reason = L"the scene file cannot be read: " + ToWide(stream->GetLastErrorMessage());
        entry.fileStream.reset();
        entry.file.reset();
        return false;
    }
    entry.stream = std::move(stream);
    return true;
}

bool GraphicData::LoadTexture(GraphicDataEntry& entry, std::wstring& reason)
{
    std::string narrowPath;
    if (!ToNarrowPath(entry.path, narrowPath))
    {
        reason = L"the path cannot be named in the engine's narrow paths";
        return false;
    }
    entry.texture = NiSourceTexture::CreateFromFile(narrowPath.c_str(), FilePrefs(), false);
    if (!entry.texture)
    {
        reason = L"the renderer refused the texture";
        return false;
    }
    return true;
}

bool GraphicData::UnloadResource(const std::wstring& name, const std::wstring& folder, bool texturesOnly)
{
    GraphicDataEntry* entry = FindForLoad(name, folder, texturesOnly);
    // The zero test keeps the unsigned count from wrapping when there are more unloads than loads.
    if (!entry || entry->useCount == 0)
    {
        return false;
    }
    if (--entry->useCount == 0)
    {
        entry->Unload();
    }
    return true;
}

// Goes by the use count alone, so it already answers true while the entry's first load is running
// its callback.
bool GraphicData::IsResourceLoaded(const std::wstring& name, const std::wstring& folder, bool texturesOnly) const
{
    GraphicDataEntry* entry = FindForLoad(name, folder, texturesOnly);
    return entry && entry->useCount != 0;
}

void GraphicData::LoadFolder(const std::wstring& folder)
{
    // The names are copied first because LoadResource runs callbacks that may change the folder's
    // map during the walk. Each name that loads gains one use, and a failure does not stop the
    // rest.
    std::vector<std::wstring> names;
    if (const FolderMap* entries = FindFolder(LowerCase(folder)))
    {
        for (const auto& entry : *entries)
        {
            names.push_back(entry.first);
        }
    }
    for (const std::wstring& name : names)
    {
        LoadResource(name, folder, false);
    }
}

// Rereads only image entries that hold a texture and leaves use counts alone. The first failure
// ends the walk: textures before it are renewed, the failing entry has none and later ones keep
// their old texture.
bool GraphicData::ReloadTextures()
{
    for (auto& folder : m_folders)
    {
        for (auto& [name, entry] : *folder.second)
        {
            if (!IsGraphicDataImageKind(entry->kind) || !entry->texture)
            {
                continue;
            }
            entry->texture = nullptr;
            std::wstring reason;
            if (!LoadTexture(*entry, reason))
            {
                LogConsoleFormat(LOGSOURCE(), L"graphicdata: texture could not be read again (#/#): #", folder.first,
                                 name, reason);
                return false;
            }
            RunCallback(*entry);
        }
    }
    return true;
}

bool GraphicData::BeginSceneLoad(const std::wstring& folder, std::int32_t rootIndex)
{
    // A load already under way keeps its own folder, and the arguments of this call are not used.
    if (m_loading)
    {
        return true;
    }
    if (rootIndex < 0 || static_cast<std::size_t>(rootIndex) >= m_castFolders.size())
    {
        return false;
    }
    std::string narrowFolder;
    // Cast folder "D:\game\char" and folder "mon" give "D:\game\char\mon".
    if (!ToNarrowPath(m_castFolders[rootIndex] + L"\\" + folder, narrowFolder))
    {
        return false;
    }
    // Set only after every check has passed, so a caller that gets false must not call
    // FinishSceneLoad.
    m_loading = true;
    if (m_imageConverter)
    {
        m_imageConverter->SetSearchFolder(narrowFolder);
    }
    NiSourceTexture::SetPlatformSubdirectory(narrowFolder.c_str());
    return true;
}

void GraphicData::FinishSceneLoad()
{
    // No folder rather than an empty one: the engine would turn a bare image name into one at
    // the root of the drive ("\name") under an empty folder; with none it stays as stored.
    NiSourceTexture::SetPlatformSubdirectory(nullptr);
    // From here on LoadResource accepts requests again.
    m_loading = false;
}
