/*
 * Loads scene files into objects and writes objects back out. A load reads the header, class
 * table, group sizes, object blocks and top objects, then links the objects and then fixes them
 * up; link ids queued while reading are taken back in the same order while linking. Damage sets
 * m_bCorrupt, after which reads yield zeros and the load fails. A save first registers the objects
 * to write, and their order gives the link ids. A load can also run on its own thread, steered
 * through one atomic state.
 */
#include "engine/main/core/NiStream.h"

#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/EngineLocks.h"
#include "engine/main/core/NiFile.h"
#include "engine/main/core/NiMemStream.h"
#include "engine/main/core/NiSafeFile.h"

#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
constexpr char HeaderText[] = "Vantrelo File Format, Version 10.2.0.0";
constexpr std::uint32_t MaxHeaderLine = 128;
constexpr std::uint32_t MaxClassNameLength = 255;
// Room reserved up front for the objects a header announces; more comes as blocks arrive.
constexpr std::uint32_t MaxReservedObjects = 65536;
// Far beyond any skeleton or model hierarchy.
constexpr std::uint32_t MaxNestingDepth = 1024;
} // namespace

// State shared by the loading thread and the callers that poll, pause or cancel it.
// m_iBackgroundState carries requests to the thread (PAUSING, CANCELLING) and its answer (PAUSED).
// The counters are atomic so that progress can be read while the load runs.
struct NiStream::Background
{
    std::atomic<std::uint32_t> m_uiObjectCount{0};
    std::atomic<std::int32_t> m_iBackgroundState{IDLE};
    bool m_bLoadResult = false;
    std::atomic<std::uint32_t> m_uiObjectsRead{0};
    std::atomic<std::uint32_t> m_uiObjectsLinked{0};
    std::atomic<std::uint32_t> m_uiObjectsFixed{0};
    std::thread m_kLoadThread;
    std::atomic<bool> m_bThreadDone{false};
    std::mutex m_kPauseMutex;
    std::condition_variable m_kPauseSignal;
};

NiStream::NiStream()
    : m_pkSearchPath(std::make_unique<NiSearchPath>()), m_spTexturePalette(new NiDefaultTexturePalette(false)),
      m_pkBackground(std::make_unique<Background>())
{
}

NiStream::~NiStream()
{
    // Destroying a std::thread that is still joinable ends the process, and the thread works on
    // this object's members, so a running load is cancelled and joined first.
    if (m_pkBackground->m_kLoadThread.joinable())
    {
        CancelBackgroundLoad();
        FinishBackgroundLoad();
    }
    std::lock_guard<std::recursive_mutex> lock(StreamCleanupLock());
    m_kTopObjects.clear();
    m_kObjects.clear();
}

NiObject* NiStream::GetObjectAt(std::uint32_t index) const
{
    return index < m_kTopObjects.size() ? m_kTopObjects[index].Get() : nullptr;
}

void NiStream::InsertTopObject(NiObject* object)
{
    m_kTopObjects.emplace_back(object);
}

void NiStream::ReleaseTopObjects()
{
    std::lock_guard<std::recursive_mutex> lock(StreamCleanupLock());
    m_kTopObjects.clear();
}

void NiStream::SetError(std::int32_t code, const std::string& text)
{
    m_iErrorCode = code;
    m_kErrorText = text.substr(0, 259);
    const std::string line =
        "NiStream: " + (m_kFilePath.empty() ? std::string() : m_kFilePath + ": ") + m_kErrorText + "\n";
    OutputDebugStringA(line.c_str());
}

void NiStream::SetCreateFunctionError(const std::string& className)
{
    SetError(ERROR_NO_CREATE_FUNCTION, className + ": cannot find create function.");
}

void NiStream::MarkCorrupt(const char* reason)
{
    // The first reason is kept, as later failures usually just follow from it.
    if (m_bCorrupt)
    {
        return;
    }
    m_bCorrupt = true;
    SetError(ERROR_CORRUPT, std::string("Corrupt NIF file: ") + reason + ".");
}

// --- primitive reading and writing ---

void NiStream::ReadBytes(void* buffer, std::uint32_t bytes)
{
    if (bytes == 0)
    {
        return;
    }
    std::uint32_t got = 0;
    if (!m_bCorrupt && m_pkInput)
    {
        got = m_pkInput->Read(buffer, bytes);
    }
    // The part that could not be read is set to zero, so callers that test m_bCorrupt later do not
    // work on uninitialised memory. Asking for 8 bytes with 5 left gives those 5 and three zeros;
    // once the stream is corrupt, everything reads as zeros.
    if (got < bytes)
    {
        std::memset(static_cast<char*>(buffer) + got, 0, bytes - got);
        MarkCorrupt("unexpected end of data");
    }
}

void NiStream::WriteBytes(const void* buffer, std::uint32_t bytes)
{
    if (m_pkOutput && bytes > 0)
    {
        m_pkOutput->Write(buffer, bytes);
    }
}

bool NiStream::ReadBool8()
{
    std::uint8_t value = 0;
    Read(value);
    return value != 0;
}

void NiStream::WriteBool8(bool value)
{
    const std::uint8_t byte = value ? 1 : 0;
    Write(byte);
}

void NiStream::ReadString(std::optional<std::string>& text)
{
    std::int32_t length = 0;
    Read(length);
    text.reset();
    // A length of 0 or less leaves no text. WriteString writes 0 for a missing and for an empty
    // text alike, so an empty name comes back as no name.
    if (length <= 0)
    {
        return;
    }
    std::string value;
    // Grows with the data, so a huge length in a short file fails at the end of the data.
    constexpr std::uint32_t Chunk = 4096;
    std::uint32_t left = static_cast<std::uint32_t>(length);
    while (left > 0 && !m_bCorrupt)
    {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes.
        const std::uint32_t take = left < Chunk ? left : Chunk;
        const std::size_t at = value.size();
        value.resize(at + take);
        ReadBytes(value.data() + at, take);
        left -= take;
    }
    // A text cut short by the end of the data is dropped, not returned in part.
    if (!m_bCorrupt)
    {
        text = std::move(value);
    }
}

void NiStream::WriteString(const char* text)
{
    const std::uint32_t length = text ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
    Write(length);
    WriteBytes(text, length);
}

void NiStream::WriteString(const std::optional<std::string>& text)
{
    const std::uint32_t length = text ? static_cast<std::uint32_t>(text->size()) : 0;
    Write(length);
    if (length)
    {
        WriteBytes(text->data(), length);
    }
}

// --- links ---

std::uint32_t NiStream::TakeLinkIndex()
{
    std::uint32_t id = NullLink;
    Read(id);
    // A failed read leaves 0 in id, which would be a valid link to the first object, so it is
    // turned into the null link.
    if (m_bCorrupt)
    {
        id = NullLink;
    }
    else if (id != NullLink && id >= m_pkBackground->m_uiObjectCount)
    {
        MarkCorrupt("a link id lies beyond the object count");
        id = NullLink;
    }
    // A bad id still takes its place in the queue as a null link, which keeps the later ids in
    // step.
    m_kLinkIds.push_back(id);
    return id;
}

void NiStream::ReadLinkList()
{
    std::uint32_t count = 0;
    Read(count);
    std::uint32_t taken = 0;
    for (; taken < count && !m_bCorrupt; ++taken)
    {
        TakeLinkIndex();
    }
    // The count recorded is the number of ids actually recorded, so the two lists stay in step.
    m_kLinkCounts.push_back(taken);
}

void NiStream::PushLinkCount(std::uint32_t count)
{
    m_kLinkCounts.push_back(count);
}

NiObject* NiStream::NextLinkedObject()
{
    // Reached when ResolveLinks takes more links than ReadFromStream queued. The null result lets
    // the linking pass run to its end, where LoadBody sees the mark and fails the load.
    if (m_uiLinkIdCursor >= m_kLinkIds.size())
    {
        MarkCorrupt("more links taken than read");
        return nullptr;
    }
    const std::uint32_t id = m_kLinkIds[m_uiLinkIdCursor++];
    if (id == NullLink || id >= m_kObjects.size())
    {
        return nullptr;
    }
    return m_kObjects[id];
}

std::uint32_t NiStream::NextLinkCount()
{
    if (m_uiLinkCountCursor >= m_kLinkCounts.size())
    {
        MarkCorrupt("more link counts taken than read");
        return 0;
    }
    return m_kLinkCounts[m_uiLinkCountCursor++];
}

// Reads and resolves a link at once without queueing it, so ResolveLinks must not take it again.
// In files without a class table just the objects read so far exist, and a link to a later one
// gives null.
NiObject* NiStream::ReadLinkNow()
{
    std::uint32_t id = NullLink;
    Read(id);
    if (id == NullLink || m_bCorrupt)
    {
        return nullptr;
    }
    if (id >= m_pkBackground->m_uiObjectCount)
    {
        MarkCorrupt("a link id lies beyond the object count");
        return nullptr;
    }
    return id < m_kObjects.size() ? m_kObjects[id].Get() : nullptr;
}

// --- registration for saving ---

bool NiStream::RegisterObject(NiObject* object)
{
    // False for an object already listed lets a caller stop there, which ends the walk when
    // objects refer to each other.
    if (!object || m_kObjectIndex.count(object))
    {
        return false;
    }
    // The index is the object's position in m_kObjects and serves as its link id in the file.
    m_kObjectIndex[object] = static_cast<std::uint32_t>(m_kObjects.size());
    m_kObjects.emplace_back(object);
    return true;
}

void NiStream::ReplaceCurrentObject(NiObject* object)
{
    if (m_uiCurrentObject < m_kObjects.size())
    {
        // Links to this id now lead to the new object. The list's reference to the old one is
        // dropped, so an object that replaces itself while it is being read needs another holder
        // until its method returns.
        m_kObjects[m_uiCurrentObject] = object;
    }
}

std::uint32_t NiStream::GetLinkId(const NiObject* object) const
{
    if (!object)
    {
        return NullLink;
    }
    auto found = m_kObjectIndex.find(object);
    return found == m_kObjectIndex.end() ? NullLink : found->second;
}

void NiStream::WriteLink(const NiObject* object)
{
    Write(GetLinkId(object));
}

// --- groups and textures ---

NiObjectGroup* NiStream::GroupAt(std::uint32_t index) const
{
    // Number 0 means no group. Slot 0 of the table is a null placeholder, so group numbers from
    // the file index it directly.
    if (index == 0)
    {
        return nullptr;
    }
    if (index >= m_kGroups.size())
    {
        const_cast<NiStream*>(this)->MarkCorrupt("a group number lies beyond the group table");
        return nullptr;
    }
    return m_kGroups[index].get();
}

std::uint32_t NiStream::IndexOfGroup(const NiObjectGroup* group) const
{
    for (std::size_t i = 1; i < m_kGroups.size(); ++i)
    {
        if (m_kGroups[i].get() == group)
        {
            return static_cast<std::uint32_t>(i);
        }
    }
    return 0;
}

NiObject* NiStream::GetTexture(const char* name, const NiObject* skip) const
{
    return m_spTexturePalette ? m_spTexturePalette->GetTexture(name, skip) : nullptr;
}

void NiStream::SetTexture(const char* name, NiObject* texture)
{
    if (m_spTexturePalette)
    {
        m_spTexturePalette->SetTexture(name, texture);
    }
}

std::uint32_t NiStream::GetVersionFromString(const char* text)
{
    if (!text || std::strlen(text) > 15)
    {
        return 0;
    }
    std::uint32_t version = 0;
    std::int32_t parts = 0;
    const char* at = text;
    while (parts < 4)
    {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        if (end == at || value < 0 || value > 255)
        {
            return 0;
        }
        version = (version << 8) | static_cast<std::uint32_t>(value);
        ++parts;
        if (*end != '.')
        {
            break;
        }
        at = end + 1;
    }
    // Fewer than four parts give 0, as in "10.2". Text after the fourth part is ignored.
    return parts == 4 ? version : 0;
}

// --- loading ---

bool NiStream::LoadFromBinaryStream(NiBinaryStream& stream)
{
    if (!stream.IsGood())
    {
        return false;
    }
    // The stream is borrowed for this one load and the pointer cleared afterwards, since the
    // caller's stream may be gone by the next call.
    m_pkInput = &stream;
    const bool result = LoadBody();
    m_pkInput = nullptr;
    return result;
}

bool NiStream::LoadFromBuffer(const char* buffer, std::uint32_t size)
{
    NiMemStream memory(buffer, size);
    return LoadFromBinaryStream(memory);
}

bool NiStream::LoadFile(const char* path)
{
    m_kFilePath = path ? std::string(path).substr(0, 259) : std::string();
    // Set before the load, so that files named inside the scene can be looked for near it while
    // its objects are read.
    m_pkSearchPath->SetReferencePath(m_kFilePath.c_str());
    std::unique_ptr<NiFile> file(CreateNiFile(m_kFilePath.c_str(), NiFile::READ_ONLY, NiFileDefaultBufferSize));
    if (!file || !file->IsGood())
    {
        SetError(ERROR_CANNOT_OPEN, "Cannot open file.");
        return false;
    }
    return LoadFromBinaryStream(*file);
}

bool NiStream::ReadHeader()
{
    char line[MaxHeaderLine + 1];
    const std::uint32_t consumed = m_pkInput->ReadLine(line, sizeof(line));
    // A header longer than the line buffer is no header of ours.
    if (std::strlen(line) >= MaxHeaderLine || !std::strstr(line, "File Format") || consumed == 0)
    {
        SetError(ERROR_NOT_NIF, "Not a NIF file");
        return false;
    }
    std::uint32_t version = 0;
    // Read directly from the input and not through ReadBytes, which would report a corrupt file
    // where the right answer is that this is no NIF file.
    if (m_pkInput->Read(&version, 4) != 4)
    {
        SetError(ERROR_NOT_NIF, "Not a NIF file");
        return false;
    }
    if (version < OldestVersion)
    {
        SetError(ERROR_TOO_OLD, "NIF version is too old.");
        return false;
    }
    if (version > CurrentVersion)
    {
        SetError(ERROR_TOO_NEW, "Unknown NIF version.");
        return false;
    }
    m_uiFileVersion = version;
    if (version >= Version(10, 0, 1, 8))
    {
        Read(m_uiUserVersion);
        if (m_bCorrupt)
        {
            return false;
        }
        if (m_uiUserVersion > 0)
        {
            SetError(ERROR_TOO_NEW, "Unknown NIF user defined version.");
            return false;
        }
    }
    std::uint32_t objectCount = 0;
    Read(objectCount);
    if (m_bCorrupt)
    {
        return false;
    }
    // Set before any object exists: link ids are checked against it, and GetProgress divides by
    // it.
    m_pkBackground->m_uiObjectCount = objectCount;
    m_kObjects.clear();
    m_kObjects.reserve(std::min(objectCount, MaxReservedObjects));
    return true;
}

bool NiStream::ReadClassTable()
{
    std::uint16_t classCount = 0;
    Read(classCount);
    std::vector<std::string> names;
    names.reserve(classCount);
    for (std::uint32_t i = 0; i < classCount && !m_bCorrupt; ++i)
    {
        std::uint32_t length = 0;
        Read(length);
        if (length > MaxClassNameLength)
        {
            MarkCorrupt("a class name is longer than 255 bytes");
            break;
        }
        std::string name(length, '\0');
        ReadBytes(name.data(), length);
        names.push_back(std::move(name));
    }
    if (m_bCorrupt)
    {
        return false;
    }
    // Every name is checked before the first object is created, so an unknown class refuses the
    // file and is named in the error.
    for (const std::string& name : names)
    {
        if (!IsCreateFunctionRegistered(name.c_str()))
        {
            SetCreateFunctionError(name);
            return false;
        }
    }
    // Creates all objects before any block is read, so an object's position in the list, and with
    // it its link id, is settled and a link may point forward.
    for (std::uint32_t i = 0; i < m_pkBackground->m_uiObjectCount; ++i)
    {
        std::uint16_t classIndex = 0;
        Read(classIndex);
        // This test comes first because a failed read gives index 0, which would pass the range
        // check below.
        if (m_bCorrupt)
        {
            return false;
        }
        if (classIndex >= names.size())
        {
            MarkCorrupt("a class index lies beyond the class table");
            return false;
        }
        NiObject* object = CreateObjectByClassName(names[classIndex].c_str());
        if (!object)
        {
            MarkCorrupt("a create function made no object");
            return false;
        }
        m_kObjects.emplace_back(object);
    }
    return true;
}

void NiStream::ReadGroups()
{
    std::uint32_t groupCount = 0;
    Read(groupCount);
    m_kGroups.clear();
    // The null placeholder for number 0; two groups in the file then take slots 1 and 2.
    m_kGroups.emplace_back(nullptr);
    // Every group holds at least one object's data.
    if (groupCount > m_pkBackground->m_uiObjectCount)
    {
        MarkCorrupt("more object groups than objects");
        return;
    }
    for (std::uint32_t k = 1; k <= groupCount && !m_bCorrupt; ++k)
    {
        std::uint32_t size = 0;
        Read(size);
        m_kGroups.push_back(std::make_unique<NiObjectGroup>(size));
    }
}

// Used for files without a class table, where each block starts with its class name. It creates
// one object and reads it straight away.
bool NiStream::LoadObjectByClassName()
{
    std::uint32_t length = 0;
    Read(length);
    if (m_bCorrupt)
    {
        return false;
    }
    if (length > MaxClassNameLength)
    {
        MarkCorrupt("a class name is longer than 255 bytes");
        return false;
    }
    std::string name(length, '\0');
    ReadBytes(name.data(), length);
    if (m_bCorrupt)
    {
        return false;
    }
    NiObject* object = CreateObjectByClassName(name.c_str());
    if (!object)
    {
        SetCreateFunctionError(name);
        return false;
    }
    // Added before it reads itself: the list holds the reference that keeps it alive, and
    // ReplaceCurrentObject finds it in the current slot.
    m_kObjects.emplace_back(object);
    object->ReadFromStream(*this);
    return !m_bCorrupt;
}

void NiStream::ReadTopObjects()
{
    std::uint32_t count = 0;
    Read(count);
    m_kTopObjects.clear();
    for (std::uint32_t i = 0; i < count && !m_bCorrupt; ++i)
    {
        std::uint32_t id = NullLink;
        Read(id);
        if (m_bCorrupt)
        {
            break;
        }
        if (id != NullLink && id >= m_kObjects.size())
        {
            MarkCorrupt("a top-object link lies beyond the object count");
            break;
        }
        // A null link keeps its place as a null entry, so the indices for GetObjectAt match the
        // file.
        m_kTopObjects.emplace_back(id == NullLink ? nullptr : m_kObjects[id].Get());
    }
}

// Returns true when the load has to stop, and waits here while it is paused. The state is read
// again at the end because a pause may have ended in a cancel. The linking and fix-up loops pass
// false: they can be paused, but a cancel has to wait for the next check that allows it.
bool NiStream::CheckPoint(bool allowCancel)
{
    const std::int32_t state = m_pkBackground->m_iBackgroundState.load();
    if (allowCancel && state == CANCELLING)
    {
        return true;
    }
    if (state == PAUSING)
    {
        PauseSelf();
    }
    return allowCancel && m_pkBackground->m_iBackgroundState.load() == CANCELLING;
}

void NiStream::PauseSelf()
{
    std::unique_lock<std::mutex> lock(m_pkBackground->m_kPauseMutex);
    // A cancel that arrived meanwhile wins over the pause.
    std::int32_t expected = PAUSING;
    if (m_pkBackground->m_iBackgroundState.compare_exchange_strong(expected, PAUSED))
    {
        m_pkBackground->m_kPauseSignal.notify_all();
        // CancelBackgroundLoad and FinishBackgroundLoad change the state under the same mutex, so
        // their signal cannot fall between the test and the wait. The condition also covers
        // wake-ups without a signal.
        m_pkBackground->m_kPauseSignal.wait(lock,
                                            [this] { return m_pkBackground->m_iBackgroundState.load() != PAUSED; });
    }
}

// Drops everything loaded so far, top objects included, so a failed load leaves no half-linked
// scene behind.
bool NiStream::FailLoad()
{
    ReleaseLoadedObjects();
    ReleaseTopObjects();
    return false;
}

bool NiStream::LoadBody()
{
    // The mark stays set once made, so without this reset a stream that met one damaged file would
    // read zeros from the next.
    m_bCorrupt = false;
    m_pkBackground->m_uiObjectCount = 0;
    m_kObjects.clear();
    m_kLinkIds.clear();
    m_kLinkCounts.clear();
    m_uiLinkIdCursor = 0;
    m_uiLinkCountCursor = 0;
    m_kGroups.clear();
    // A file refused by its header leaves the previous load's top objects as they were: they are
    // released only once a file is known to follow.
    if (!ReadHeader())
    {
        ReleaseLoadedObjects();
        return false;
    }
    m_pkBackground->m_uiObjectsRead = 0;
    m_pkBackground->m_uiObjectsLinked = 0;
    m_pkBackground->m_uiObjectsFixed = 0;
    ReleaseTopObjects();

    const bool hasClassTable = m_uiFileVersion >= Version(5, 0, 0, 1);
    if (hasClassTable && !ReadClassTable())
    {
        return FailLoad();
    }
    if (m_uiFileVersion >= Version(5, 0, 0, 6))
    {
        ReadGroups();
        if (m_bCorrupt)
        {
            return FailLoad();
        }
    }

    for (std::uint32_t i = 0; i < m_pkBackground->m_uiObjectCount; ++i)
    {
        if (CheckPoint(true))
        {
            return FailLoad();
        }
        // Tells ReplaceCurrentObject which slot belongs to the object being read.
        m_uiCurrentObject = i;
        if (hasClassTable)
        {
            m_kObjects[i]->ReadFromStream(*this);
        }
        else if (!LoadObjectByClassName())
        {
            return FailLoad();
        }
        if (m_bCorrupt)
        {
            return FailLoad();
        }
        m_pkBackground->m_uiObjectsRead = i + 1;
    }

    ReadTopObjects();
    if (m_bCorrupt)
    {
        return FailLoad();
    }

    // Linking starts after the last block is read, because an id may point to any object. The
    // order must be that of the reading loop, since all objects take their ids from one queue.
    for (std::size_t i = 0; i < m_kObjects.size(); ++i)
    {
        CheckPoint(false);
        m_kObjects[i]->ResolveLinks(*this);
        m_pkBackground->m_uiObjectsLinked = static_cast<std::uint32_t>(i + 1);
    }
    if (m_bCorrupt)
    {
        return FailLoad();
    }
    CheckNestingDepth();
    // A separate pass, so that AfterLinkFixup finds the links of all objects resolved, not just
    // those of earlier ones.
    for (std::size_t i = 0; i < m_kObjects.size(); ++i)
    {
        CheckPoint(false);
        m_kObjects[i]->AfterLinkFixup(*this);
        m_pkBackground->m_uiObjectsFixed = static_cast<std::uint32_t>(i + 1);
    }
    if (m_bCorrupt || CheckPoint(true))
    {
        return FailLoad();
    }

    if (HasPostLoadCallbacks())
    {
        for (std::size_t i = 0; i < m_kTopObjects.size(); ++i)
        {
            if (m_kTopObjects[i])
            {
                RunPostLoadCallbacks(*this, m_kTopObjects[i]);
            }
        }
    }
    // Checked once more because a cancel may arrive, or the stream be marked corrupt, while the
    // callbacks run. The whole scene is dropped then, even though it is complete.
    if (m_pkBackground->m_iBackgroundState.load() == CANCELLING || m_bCorrupt)
    {
        return FailLoad();
    }

    // Has to come before the release below, which empties the list it walks.
    FixOldUpdateFlags();
    // From here on an object lives through the top objects or another holder; one that nothing
    // refers to is deleted now.
    ReleaseLoadedObjects();
    return true;
}

void NiStream::CheckNestingDepth()
{
    // Every pass over a scene recurses once per level; a damaged file must not be able to
    // nest deep enough to exhaust the stack of whoever updates or draws it. Roots and objects
    // outside a scene graph sit at depth 1 and need no walk of their own.
    std::unordered_map<const NiObject*, std::uint32_t> depths;
    for (const NiObjectPtr& object : m_kObjects)
    {
        if (!object || !object->GetSceneParent())
        {
            continue;
        }
        std::vector<const NiObject*> path;
        const NiObject* walk = object.Get();
        std::uint32_t base = 0;
        while (walk)
        {
            // Stops at the nearest ancestor already measured, so an object's depth is worked out
            // just once.
            auto known = depths.find(walk);
            if (known != depths.end())
            {
                base = known->second;
                break;
            }
            path.push_back(walk);
            walk = walk->GetSceneParent();
        }
        // Depths are given from the topmost object down. For a root with child A and grandchild B,
        // starting at B gives 1, 2 and 3; another child of A then finds A at 2 and gets 3.
        for (auto it = path.rbegin(); it != path.rend(); ++it)
        {
            depths[*it] = ++base;
        }
        if (base > MaxNestingDepth)
        {
            MarkCorrupt("the scene is nested too deeply");
            return;
        }
    }
}

void NiStream::FixOldUpdateFlags()
{
    if (m_uiFileVersion >= Version(4, 1, 0, 12))
    {
        return;
    }
    for (const NiObjectPtr& object : m_kObjects)
    {
        // Just the objects without a scene parent are called, as the call is meant to reach their
        // children itself.
        if (object && !object->GetSceneParent())
        {
            object->SetOldUpdateFlagsRecursive();
        }
    }
}

void NiStream::ReleaseLoadedObjects()
{
    std::lock_guard<std::recursive_mutex> lock(StreamCleanupLock());
    m_kObjects.clear();
    m_kLinkIds.clear();
    m_kLinkCounts.clear();
    m_uiLinkIdCursor = 0;
    m_uiLinkCountCursor = 0;
}

// --- saving ---

bool NiStream::SaveToBinaryStream(NiBinaryStream& stream)
{
    m_pkOutput = &stream;
    const bool result = SaveBody();
    m_pkOutput = nullptr;
    return result;
}

bool NiStream::SaveToBuffer(char*& buffer, std::uint32_t& size)
{
    NiMemStream memory;
    const bool result = SaveToBinaryStream(memory);
    size = memory.GetSize();
    // The caller owns the detached memory and frees it with delete[], as CloneThroughStream does.
    buffer = memory.Detach();
    return result;
}

bool NiStream::SaveFile(const char* path)
{
    m_kFilePath = path ? std::string(path).substr(0, 259) : std::string();
    m_pkSearchPath->SetReferencePath(m_kFilePath.c_str());
    if (!IsFileCreateFunctionReplaced())
    {
        // The file takes the old one's place only once it is whole and on disk.
        NiSafeFile file(m_kFilePath.c_str());
        if (!file.IsGood())
        {
            return false;
        }
        // A save that fails leaves the old file: the writer drops the new one unless committed.
        return SaveToBinaryStream(file) && file.Commit();
    }
    // A replaced file creator decides itself where the bytes go.
    std::unique_ptr<NiFile> file(CreateNiFile(m_kFilePath.c_str(), NiFile::WRITE_ONLY, NiFileDefaultBufferSize));
    if (!file || !file->IsGood())
    {
        return false;
    }
    return SaveToBinaryStream(*file);
}

void NiStream::RegisterTopObjects()
{
    for (const NiObjectPtr& top : m_kTopObjects)
    {
        // Null top objects are skipped here but still written by WriteTopObjects as null links, so
        // the positions survive a save.
        if (top)
        {
            top->RegisterForWrite(*this);
        }
    }
}

void NiStream::WriteHeader()
{
    m_pkOutput->WriteText(HeaderText);
    const char lineFeed = '\n';
    WriteBytes(&lineFeed, 1);
    Write(CurrentVersion);
    // The user version; ReadHeader refuses any other value in files of this version.
    Write(std::uint32_t{0});
    // Right only if no object is registered after this point.
    Write(static_cast<std::uint32_t>(m_kObjects.size()));
}

// Names are numbered in order of first appearance. Objects of the classes NiNode,
// NiStringExtraData and NiNode give two names and then the indices 0, 1, 0, which ReadClassTable
// uses to create the objects in the same order.
void NiStream::WriteClassTable()
{
    std::unordered_map<std::string, std::uint16_t> indices(37);
    std::vector<const char*> names;
    std::vector<std::uint16_t> objectClasses;
    objectClasses.reserve(m_kObjects.size());
    for (const NiObjectPtr& object : m_kObjects)
    {
        const char* name = object->GetClassName();
        auto found = indices.find(name);
        if (found == indices.end())
        {
            found = indices.emplace(name, static_cast<std::uint16_t>(names.size())).first;
            names.push_back(name);
        }
        objectClasses.push_back(found->second);
    }
    Write(static_cast<std::uint16_t>(names.size()));
    for (const char* name : names)
    {
        WriteString(name);
    }
    for (std::uint16_t index : objectClasses)
    {
        Write(index);
    }
}

void NiStream::CollectGroups()
{
    m_kGroups.clear();
    m_kGroups.emplace_back(nullptr);
    // Groups of saved objects belong to the objects' own files; the table only mirrors them.
    std::vector<NiObjectGroup*> found;
    for (const NiObjectPtr& object : m_kObjects)
    {
        NiObjectGroup* group = object->GetGroup();
        if (group && std::find(found.begin(), found.end(), group) == found.end())
        {
            found.push_back(group);
        }
    }
    for (NiObjectGroup* group : found)
    {
        // The mirror just carries a size and allocates no memory, as nothing asks it for room. Its
        // size is the sum over the saved objects of the group: 100 and 60 bytes give 160.
        auto mirror = std::make_unique<NiObjectGroup>(0);
        std::uint32_t size = 0;
        for (const NiObjectPtr& object : m_kObjects)
        {
            if (object->GetGroup() == group)
            {
                size += object->GetDataByteSize();
            }
        }
        mirror->SetSize(size);
        m_kGroups.push_back(std::move(mirror));
    }
}

void NiStream::WriteGroups()
{
    // The placeholder in slot 0 is not counted; ReadGroups adds its own.
    Write(static_cast<std::uint32_t>(m_kGroups.size() - 1));
    for (std::size_t k = 1; k < m_kGroups.size(); ++k)
    {
        Write(m_kGroups[k]->GetSize());
    }
}

void NiStream::WriteTopObjects()
{
    Write(static_cast<std::uint32_t>(m_kTopObjects.size()));
    for (const NiObjectPtr& top : m_kTopObjects)
    {
        WriteLink(top);
    }
}

bool NiStream::SaveBody()
{
    m_kObjects.clear();
    m_kObjectIndex.clear();
    // Objects are written in the current version even when they came from an older file.
    m_uiFileVersion = CurrentVersion;
    m_uiUserVersion = 0;
    // Registration comes first because the object count, the class table, the groups and the link
    // ids all depend on the finished list.
    RegisterTopObjects();
    WriteHeader();
    WriteClassTable();
    CollectGroups();
    WriteGroups();
    for (const NiObjectPtr& object : m_kObjects)
    {
        object->WriteToStream(*this);
    }
    WriteTopObjects();
    std::lock_guard<std::recursive_mutex> lock(StreamCleanupLock());
    m_kObjects.clear();
    m_kObjectIndex.clear();
    m_kGroups.clear();
    return true;
}

// --- background loading ---

bool NiStream::BackgroundLoad(const char* path)
{
    // The thread stays joinable after its work is done, so a new load is refused until
    // PollBackgroundLoad or FinishBackgroundLoad has joined the last one.
    if (m_pkBackground->m_kLoadThread.joinable())
    {
        return false;
    }
    // The thread needs its own copy, as the caller's text may be gone before it runs.
    const std::string file = path ? path : "";
    m_pkBackground->m_bThreadDone = false;
    m_pkBackground->m_iBackgroundState = LOADING;
    m_pkBackground->m_kLoadThread = std::thread(
        [this, file]
        {
            m_pkBackground->m_bLoadResult = LoadFile(file.c_str());
            // Set last, so whoever sees it knows the result is stored and the join will be brief.
            m_pkBackground->m_bThreadDone = true;
        });
    return true;
}

NiStream::BackgroundState NiStream::PollBackgroundLoad(float* progress)
{
    std::int32_t state = m_pkBackground->m_iBackgroundState.load();
    // Joins just when the thread has reported its end, so polling does not wait for a load in
    // progress. A cancelled load also ends in IDLE here.
    if ((state == LOADING || state == CANCELLING || state == PAUSING) && m_pkBackground->m_bThreadDone.load() &&
        m_pkBackground->m_kLoadThread.joinable())
    {
        m_pkBackground->m_kLoadThread.join();
        m_pkBackground->m_iBackgroundState = IDLE;
        state = IDLE;
    }
    if (progress && (state == LOADING || state == PAUSED))
    {
        // progress must have room for two floats, the share read and the share linked.
        GetProgress(progress[0], progress[1]);
    }
    return static_cast<BackgroundState>(state);
}

bool NiStream::FinishBackgroundLoad()
{
    {
        std::lock_guard<std::mutex> lock(m_pkBackground->m_kPauseMutex);
        // A paused load is set going again first, because the join below would otherwise wait for
        // a thread that is itself waiting.
        if (m_pkBackground->m_iBackgroundState.load() == PAUSED)
        {
            m_pkBackground->m_iBackgroundState = LOADING;
            m_pkBackground->m_kPauseSignal.notify_all();
        }
    }
    const std::int32_t state = m_pkBackground->m_iBackgroundState.load();
    if ((state == LOADING || state == CANCELLING || state == PAUSING) && m_pkBackground->m_kLoadThread.joinable())
    {
        m_pkBackground->m_kLoadThread.join();
        m_pkBackground->m_iBackgroundState = IDLE;
    }
    // Without a load to wait for, this is the result of the last one, or false if there was none.
    return m_pkBackground->m_bLoadResult;
}

// Asks for the stop without waiting for it: the thread gives up at its next check that allows a
// cancel. A paused thread is woken so that it can get there, and an idle stream is left alone.
void NiStream::CancelBackgroundLoad()
{
    std::lock_guard<std::mutex> lock(m_pkBackground->m_kPauseMutex);
    const std::int32_t state = m_pkBackground->m_iBackgroundState.load();
    if (state == LOADING || state == PAUSING || state == PAUSED)
    {
        m_pkBackground->m_iBackgroundState = CANCELLING;
        m_pkBackground->m_kPauseSignal.notify_all();
    }
}

void NiStream::PauseBackgroundLoad()
{
    std::int32_t expected = LOADING;
    // Changes LOADING and no other state, so a pause request cannot undo a cancel or mark an idle
    // stream as pausing.
    m_pkBackground->m_iBackgroundState.compare_exchange_strong(expected, PAUSING);
}

void NiStream::GetProgress(float& readShare, float& linkShare) const
{
    const std::uint32_t objects = m_pkBackground->m_uiObjectCount.load();
    // A count of 1 stands in for 0 to avoid dividing by zero.
    const float count = objects ? static_cast<float>(objects) : 1.0f;
    readShare = static_cast<float>(m_pkBackground->m_uiObjectsRead.load()) / count;
    // Linking and fix-up each count for half: with 200 objects, 200 linked and 100 fixed give 300
    // / 400 = 0.75.
    linkShare = static_cast<float>(m_pkBackground->m_uiObjectsLinked.load() + m_pkBackground->m_uiObjectsFixed.load()) /
                (2.0f * count);
}

// Copies an object by saving it to memory and loading that again with the same stream. The caller
// must hold a reference to the object, because the load releases the stream's own and would delete
// an object held by nobody else.
NiObjectPtr CloneThroughStream(NiObject* object)
{
    NiStream stream;
    stream.InsertTopObject(object);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    stream.SaveToBuffer(buffer, size);
    stream.LoadFromBuffer(buffer, size);
    // The load has replaced the stream's top objects, so index 0 is now the copy. Taking a
    // reference here keeps it alive when the stream goes.
    NiObjectPtr copy = stream.GetObjectAt(0);
    delete[] buffer;
    return copy;
}
