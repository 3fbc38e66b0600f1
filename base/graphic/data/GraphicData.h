#pragma once
// The registry of every graphic file the game can show: scene files, actor files, animation
// files and textures below the cast folders, keyed by (folder below the cast folder, file title),
// both lower-case. Nothing is loaded by the scan; an entry loads on its first LoadResource and is
// released when as many UnloadResource calls have followed. The registry also installs the
// engine's image converter, owns five tiny built-in textures and answers the developer
// statistics.
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/data/GraphicDataKind.h"
#include "base/utils/Callback.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GraphicDataImageConverter;
class Transform;

class GraphicData
{
public:
    using EntryCallback = Callback1Param<void, GraphicDataEntry* const>;
    using FolderMap = std::unordered_map<std::wstring, GraphicDataEntryPtr>;

    GraphicData();
    ~GraphicData();
    GraphicData(const GraphicData&) = delete;
    GraphicData& operator=(const GraphicData&) = delete;

    // Clears, installs the image converter, scans every cast folder and makes the built-in
    // textures. `strict`: files of models, actors and animations without a language label are
    // left out.
    bool Initialize(bool strict);
    void Clear();

    // Start-up settings: the data roots in the version file's order, the option "TextureQuality"
    // (kept lower-cased; empty or "none" keeps no prefix) and "PreloadAnimations".
    // Trailing separators are dropped.
    void AddCastFolder(const std::wstring& folder);
    const std::vector<std::wstring>& GetCastFolders() const { return m_castFolders; }
    void SetTextureQuality(const std::wstring& quality);
    const std::wstring& GetTextureQuality() const { return m_textureQuality; }
    void SetPreloadAnimations(bool preload) { m_preloadAnimations = preload; }
    bool GetPreloadAnimations() const { return m_preloadAnimations; }

    // Registers every file of that sub-folder ("." or empty: the whole cast folder) of every cast
    // folder.
    void ScanFolders(const std::wstring& subFolder, bool recursive, bool strict);
    // Forgets a folder key with all its entries.
    void RemoveFolder(const std::wstring& folder);
    // Reads one sub-folder again (the level pictures after a save): its key is removed and the
    // sub-folder scanned, not recursive, not strict.
    void RescanFolder(const std::wstring& subFolder);
    // False when the key is taken: the first file registered under a key stays.
    bool AddEntry(const std::wstring& path, const std::wstring& folder, const std::wstring& name,
                  const std::wstring& extension, std::int32_t rootIndex);

    // Lookups in any case; a missing key is looked for again in the folder's texture-quality
    // sub-folder. FindTextureEntry takes a first hit only when it is an image.
    GraphicDataEntry* FindEntry(const std::wstring& name, const std::wstring& folder) const;
    GraphicDataEntry* FindTextureEntry(const std::wstring& name, const std::wstring& folder) const;
    // True when FindEntry answers from the "TextureQuality" sub-folder: the key is missing from
    // the folder itself. Such pictures are drawn smaller than the folder's own.
    bool IsQualityEntry(const std::wstring& name, const std::wstring& folder) const;
    bool HasEntry(const std::wstring& name, const std::wstring& folder, bool texturesOnly) const;
    // 0, or the empty text, with a console line when the key is not registered.
    GraphicDataKind GetEntryKind(const std::wstring& name, const std::wstring& folder) const;
    std::wstring GetEntryFile(const std::wstring& name, const std::wstring& folder) const;

    // Counts a use and loads on the first. A first load that fails counts nothing and answers
    // false (the next call tries again).
    bool LoadResource(const std::wstring& name, const std::wstring& folder, bool texturesOnly = false);
    // Counts a release and unloads at zero; false for an unknown key or one nobody holds.
    bool UnloadResource(const std::wstring& name, const std::wstring& folder, bool texturesOnly = false);
    bool IsResourceLoaded(const std::wstring& name, const std::wstring& folder, bool texturesOnly = false) const;
    // Loads every entry of a folder.
    void LoadFolder(const std::wstring& folder);
    // Reads every loaded image again from its file; false at the first that cannot be made.
    bool ReloadTextures();
    // Loads the stream of a scene or animation entry (kinds 5 and 7) that has none yet.
    bool LoadStream(const std::wstring& folder, const std::wstring& name);

    // The cast folder plus the folder becomes the folder in which the images a scene names are
    // looked for; FinishSceneLoad ends that. Also the recursion guard of scene and actor loads.
    bool BeginSceneLoad(const std::wstring& folder, std::int32_t rootIndex);
    void FinishSceneLoad();
    bool IsLoading() const { return m_loading; }

    // Built-in 2 x 2 textures: 0 transparent white, 1 transparent black, 2 opaque white, 3 opaque
    // black, 4 the flat normal map (127, 127, 255, 255); null past 4 or before Initialize.
    NiSourceTexturePtr GetTexturingProperty(std::uint32_t index) const;

    // The kind's callback runs after an entry's first successful load; the registry owns it and
    // frees the one it replaces. Out-of-range kinds are refused (the callback is freed).
    void SetKindCallback(GraphicDataKind kind, EntryCallback* callback);

    // Enumeration in the maps' iteration order; empty texts past the end.
    std::uint32_t GetFolderCount() const { return static_cast<std::uint32_t>(m_folders.size()); }
    std::wstring GetFolderName(std::uint32_t index) const;
    std::uint32_t GetEntryCount(const std::wstring& folder) const;
    std::wstring GetEntryName(const std::wstring& folder, std::uint32_t index) const;

    std::uint32_t CountLoadedInFolder(const std::wstring& folder) const;
    std::uint32_t CountLoaded() const;
    std::uint32_t CountLoadedOfKindInFolder(const std::wstring& folder, GraphicDataKind kind) const;
    std::uint32_t CountLoadedOfKind(GraphicDataKind kind) const;
    // Texture bytes of every loaded entry; the map (may be null) receives path -> bytes of the
    // textures whose files were measured.
    std::uint32_t GetLoadedTextureMemory(std::map<std::wstring, std::uint32_t>* sizes) const;

    PathInterpolator* GetPathInterpolator(const std::wstring& name, const std::wstring& folder,
                                          std::int32_t sequenceId) const;
    // The world transform of the named node of the entry's scene.
    bool GetNodeWorldTransform(const std::wstring& name, const std::wstring& folder, const char* nodeName,
                               Transform& out) const;

    // The stamp that orders the registered files (and the effect files of the shader system):
    // one function for both, so their stamps compare. -1 when the file is missing.
    static std::int64_t GetFileTimestamp(const std::wstring& path);
    // The newest GetFileTimestamp of every registered file; -1 before a scan found one.
    std::int64_t GetNewestFileTime() const { return m_newestFileTime; }
    GraphicDataImageConverter* GetImageConverter() const;

private:
    void ScanFolder(std::int32_t rootIndex, const std::wstring& subFolder, const std::vector<std::wstring>& extensions,
                    const std::vector<bool>& strictFlags, bool recursive);
    const FolderMap* FindFolder(const std::wstring& lowerFolder) const;
    GraphicDataEntry* Lookup(const std::wstring& lowerName, const std::wstring& lowerFolder) const;
    GraphicDataEntry* FindForLoad(const std::wstring& name, const std::wstring& folder, bool texturesOnly) const;
    // The first load of an entry by its kind; `reason` names what failed.
    bool LoadEntry(GraphicDataEntry& entry, const std::wstring& folder, std::wstring& reason);
    bool LoadActor(GraphicDataEntry& entry, const std::wstring& folder, std::wstring& reason);
    bool LoadStreamOf(GraphicDataEntry& entry, std::wstring& reason);
    bool LoadTexture(GraphicDataEntry& entry, std::wstring& reason);
    void RunCallback(GraphicDataEntry& entry);
    void MakeDefaultTextures();
    void IgnoreEntry(GraphicDataEntry* const entry);

    std::array<NiSourceTexturePtr, 5> m_defaultTextures;
    std::vector<std::wstring> m_castFolders;
    std::wstring m_textureQuality;
    std::int64_t m_newestFileTime = -1;
    std::array<EntryCallback*, kGraphicDataKindCount> m_callbacks{};
    std::unordered_map<std::wstring, std::unique_ptr<FolderMap>> m_folders;
    // Installed as the engine's converter; held here too, so it outlives a replacement.
    NiPointer<GraphicDataImageConverter> m_imageConverter;
    bool m_loading = false;
    bool m_preloadAnimations = true;
};

GraphicData* GRAPHICDATA();
