#pragma once
// Reads and writes scene files: a graph of engine objects created by class name, linked by
// index, with some objects chosen as top objects.
#include "engine/main/core/NiMainLibrary.h"
#include "engine/main/core/NiObject.h"
#include "engine/main/core/NiObjectGroup.h"
#include "engine/main/core/NiSearchPath.h"
#include "engine/main/core/NiTexturePalette.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

class NiBinaryStream;

class NiStream
{
public:
    static constexpr std::uint32_t Version(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        return (a << 24) | (b << 16) | (c << 8) | d;
    }
    static constexpr std::uint32_t CurrentVersion = 0x0A020000;
    static constexpr std::uint32_t OldestVersion = 0x0303000B;
    static constexpr std::uint32_t NullLink = 0xFFFFFFFFu;

    enum ErrorCode : std::int32_t
    {
        ERROR_NONE = 0,
        ERROR_CANNOT_OPEN = 1,
        ERROR_NOT_NIF = 2,
        ERROR_TOO_OLD = 3,
        ERROR_TOO_NEW = 4,
        ERROR_NO_CREATE_FUNCTION = 5,
        // The data break the file's own rules (truncated, indices out of range, wrong kinds).
        ERROR_CORRUPT = 6
    };

    enum BackgroundState : std::int32_t
    {
        IDLE = 0,
        LOADING = 1,
        CANCELLING = 2,
        PAUSING = 3,
        PAUSED = 4
    };

    NiStream();
    virtual ~NiStream();
    NiStream(const NiStream&) = delete;
    NiStream& operator=(const NiStream&) = delete;

    virtual bool LoadFromBinaryStream(NiBinaryStream& stream);
    // The caller's bytes are read in place, not copied.
    virtual bool LoadFromBuffer(const char* buffer, std::uint32_t size);
    // Virtual so that a user can replace how a path is opened.
    virtual bool LoadFile(const char* path);
    virtual bool SaveToBinaryStream(NiBinaryStream& stream);
    // The caller receives the buffer (free it with delete[]) and the byte count.
    virtual bool SaveToBuffer(char*& buffer, std::uint32_t& size);
    virtual bool SaveFile(const char* path);

    virtual bool RegisterObject(NiObject* object);
    virtual void ReplaceCurrentObject(NiObject* object);
    virtual std::uint32_t GetLinkId(const NiObject* object) const;
    virtual void WriteLink(const NiObject* object);

    // Top objects: the result of a load, the roots of a save.
    std::uint32_t GetObjectCount() const { return static_cast<std::uint32_t>(m_kTopObjects.size()); }
    NiObject* GetObjectAt(std::uint32_t index) const;
    void InsertTopObject(NiObject* object);
    void ReleaseTopObjects();

    std::uint32_t GetFileVersion() const { return m_uiFileVersion; }
    std::uint32_t GetUserVersion() const { return m_uiUserVersion; }
    std::int32_t GetLastError() const { return m_iErrorCode; }
    const std::string& GetLastErrorMessage() const { return m_kErrorText; }
    const std::string& GetFilePath() const { return m_kFilePath; }
    NiSearchPath& GetSearchPath() { return *m_pkSearchPath; }

    // --- used by the classes' own block readers and writers ---
    // Short reads mark the file corrupt and leave zeros, so no reader ever sees stale bytes.
    void ReadBytes(void* buffer, std::uint32_t bytes);
    void WriteBytes(const void* buffer, std::uint32_t bytes);
    template <class T> void Read(T& value)
    {
        static_assert(std::is_arithmetic_v<T>, "only plain numbers are read this way");
        ReadBytes(&value, sizeof(T));
    }
    template <class T> void Write(const T& value)
    {
        static_assert(std::is_arithmetic_v<T>, "only plain numbers are written this way");
        WriteBytes(&value, sizeof(T));
    }
    // One byte, non-zero meaning true.
    bool ReadBool8();
    void WriteBool8(bool value);
    // A u32 count followed by that many plain values. The array grows only as data arrive, so
    // an absurd count in a damaged file costs no more than the file holds.
    template <class T> void ReadArray(std::vector<T>& values, std::uint32_t count)
    {
        static_assert(std::is_arithmetic_v<T>, "only plain numbers are read this way");
        values.clear();
        constexpr std::uint32_t Chunk = 16384;
        while (count > 0 && !m_bCorrupt)
        {
            const std::uint32_t take = count < Chunk ? count : Chunk;
            const std::size_t at = values.size();
            values.resize(at + take);
            ReadBytes(values.data() + at, take * static_cast<std::uint32_t>(sizeof(T)));
            count -= take;
        }
        if (m_bCorrupt)
        {
            values.clear();
        }
    }
    void ReadString(std::optional<std::string>& text);
    void WriteString(const char* text);
    void WriteString(const std::optional<std::string>& text);

    std::uint32_t TakeLinkIndex();
    void ReadLinkList();
    void PushLinkCount(std::uint32_t count);
    NiObject* NextLinkedObject();
    // The next linked object when it is of the expected kind; any other object marks the file
    // corrupt and yields null, so a reader never treats an object as a class it is not.
    template <class T> T* NextLinkedObjectAs()
    {
        NiObject* object = NextLinkedObject();
        if (object && !ObjectIsKindOf(&T::ms_kTypeRecord, object))
        {
            MarkCorrupt("a link names an object of the wrong kind");
            return nullptr;
        }
        return static_cast<T*>(object);
    }
    std::uint32_t NextLinkCount();
    NiObject* ReadLinkNow();

    NiObjectGroup* GroupAt(std::uint32_t index) const;
    std::uint32_t IndexOfGroup(const NiObjectGroup* group) const;

    NiObject* GetTexture(const char* name, const NiObject* skip) const;
    void SetTexture(const char* name, NiObject* texture);
    NiTexturePalette* GetTexturePalette() const { return m_spTexturePalette; }
    void SetTexturePalette(NiTexturePalette* palette) { m_spTexturePalette = palette; }

    // Scratch words of the old formats: the object's, the property's and the controller's 16-bit
    // flags (derived controllers of files before 10.0.1.2 find their own bits in the last).
    std::uint16_t m_usLegacyObjectFlags = 0;
    std::uint16_t m_usLegacyPropertyFlags = 0;
    std::uint16_t m_usLegacyControllerFlags = 0;

    // Readers report data that break the file's rules; the load then fails with ERROR_CORRUPT.
    void MarkCorrupt(const char* reason);
    bool IsCorrupt() const { return m_bCorrupt; }

    // a.b.c.d as a packed version; 0 for malformed text.
    static std::uint32_t GetVersionFromString(const char* text);

    // --- background loading ---
    // Starts loading the file on a thread of its own; false when a load is already running.
    bool BackgroundLoad(const char* path);
    // The state; fills the progress (read share, link and fix-up share) while loading or paused.
    BackgroundState PollBackgroundLoad(float* progress = nullptr);
    bool FinishBackgroundLoad();
    void CancelBackgroundLoad();
    void PauseBackgroundLoad();
    void GetProgress(float& readShare, float& linkShare) const;

protected:
    virtual bool ReadHeader();
    virtual void WriteHeader();
    virtual bool LoadBody();
    virtual bool SaveBody();
    virtual void RegisterTopObjects();
    virtual void ReadTopObjects();
    virtual void WriteTopObjects();
    virtual bool LoadObjectByClassName();

private:
    bool ReadClassTable();
    void ReadGroups();
    void WriteClassTable();
    void CollectGroups();
    void WriteGroups();
    void ReleaseLoadedObjects();
    void FixOldUpdateFlags();
    void CheckNestingDepth();
    bool FailLoad();
    void SetError(std::int32_t code, const std::string& text);
    // Error 5: the class name followed by ": cannot find create function."
    void SetCreateFunctionError(const std::string& className);
    // True when the load is to stop (cancel); pauses the loading thread when asked to.
    bool CheckPoint(bool allowCancel);
    // The loading thread's answer to a pause request: it marks itself paused and waits until
    // it is resumed or cancelled.
    void PauseSelf();

    std::vector<std::unique_ptr<NiObjectGroup>> m_kGroups;
    std::uint32_t m_uiFileVersion = 0;
    std::uint32_t m_uiUserVersion = 0;
    std::string m_kFilePath;
    std::unique_ptr<NiSearchPath> m_pkSearchPath;
    std::vector<NiObjectPtr> m_kObjects;
    std::vector<NiObjectPtr> m_kTopObjects;
    NiBinaryStream* m_pkInput = nullptr;
    NiBinaryStream* m_pkOutput = nullptr;
    std::vector<std::uint32_t> m_kLinkIds;
    std::size_t m_uiLinkIdCursor = 0;
    std::vector<std::uint32_t> m_kLinkCounts;
    std::size_t m_uiLinkCountCursor = 0;
    std::unordered_map<const NiObject*, std::uint32_t> m_kObjectIndex{37};
    NiPointer<NiTexturePalette> m_spTexturePalette;
    std::uint32_t m_uiCurrentObject = 0;
    bool m_bCorrupt = false;

    // What the loading thread shares with its caller: the object counts the progress reads, the
    // state, the thread and the pause signal (NiStream.cpp), so this header needs no threading
    // headers.
    struct Background;
    std::unique_ptr<Background> m_pkBackground;

    std::int32_t m_iErrorCode = ERROR_NONE;
    std::string m_kErrorText;
};

// Deep copy through a scene file in memory.
NiObjectPtr CloneThroughStream(NiObject* object);
