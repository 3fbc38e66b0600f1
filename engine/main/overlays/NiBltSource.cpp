/*
 * Keeps a blit image as either a file name or linked pixel data, and carries it through loading
 * and saving. Construction and destruction link and unlink each source in a shared list under one
 * lock. Loading runs in two steps: ReadFromStream records the name or a pending link, then
 * ResolveLinks fetches the pixel data and lets the current renderer build its own data.
 */
#include "engine/main/overlays/NiBltSource.h"

#include "engine/main/core/InstanceList.h"
#include "engine/main/core/NiFile.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <memory>

NI_IMPLEMENT_TYPE_RECORD(NiBltSource, NiObject)

namespace
{
// Both ends of the list change only under ListLock().
NiBltSource* s_pkListHead = nullptr;
NiBltSource* s_pkListTail = nullptr;

// A file counts as existing when it can be opened for reading; the handle closes again on return.
bool FileExists(const std::string& path)
{
    std::unique_ptr<NiFile> file(CreateNiFile(path.c_str(), NiFile::READ_ONLY, 512));
    return file && file->IsGood();
}
} // namespace

// Built on first use, so sources created during static initialization find it ready. It is
// recursive so that a thread walking the list under the lock can also create or destroy sources.
std::recursive_mutex& NiBltSource::ListLock()
{
    static std::recursive_mutex lock;
    return lock;
}

NiObject* NiBltSource::CreateObject()
{
    return new NiBltSource;
}

NiBltSource::NiBltSource()
{
    std::lock_guard<std::recursive_mutex> lock(ListLock());
    LinkAtTail(this, s_pkListHead, s_pkListTail);
}

NiBltSource::~NiBltSource()
{
    delete m_pkRendererData;
    std::lock_guard<std::recursive_mutex> lock(ListLock());
    Unlink(this, s_pkListHead, s_pkListTail);
}

NiBltSource* NiBltSource::GetListHead()
{
    return s_pkListHead;
}

// A null name clears both names.
void NiBltSource::SetFileName(const char* name)
{
    m_kFileName = name ? std::optional<std::string>(name) : std::nullopt;
    m_kPlatformFileName = name ? std::optional<std::string>(NiSourceTexture::MakePlatformFileName(name)) : std::nullopt;
}

void NiBltSource::SetRendererData(RendererData* data)
{
    // Setting the same pointer again must not delete the data that is being kept.
    if (data != m_pkRendererData)
    {
        delete m_pkRendererData;
        m_pkRendererData = data;
    }
}

std::uint32_t NiBltSource::GetWidth() const
{
    if (m_pkRendererData)
    {
        return m_pkRendererData->GetWidth();
    }
    return m_spPixelData ? m_spPixelData->GetWidth(0) : 0;
}

std::uint32_t NiBltSource::GetHeight() const
{
    if (m_pkRendererData)
    {
        return m_pkRendererData->GetHeight();
    }
    return m_spPixelData ? m_spPixelData->GetHeight(0) : 0;
}

void NiBltSource::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    if (stream.ReadBool8())
    {
        std::optional<std::string> name;
        stream.ReadString(name);
        // Every path through this method pushes exactly one link count, because ResolveLinks takes
        // one back for each source.
        stream.PushLinkCount(0);
        SetFileName(name ? name->c_str() : nullptr);
        if (!m_kPlatformFileName || stream.IsCorrupt())
        {
            return;
        }
        NiSearchPath& search = stream.GetSearchPath();
        search.SetFilePath(m_kPlatformFileName->c_str());
        search.Reset();
        std::string candidate;
        // The first candidate that opens wins. If none does, the platform name made by SetFileName
        // stays.
        while (search.GetNextSearchPath(candidate))
        {
            if (FileExists(candidate))
            {
                m_kPlatformFileName = candidate;
                break;
            }
        }
        return;
    }
    if (stream.ReadBool8())
    {
        stream.PushLinkCount(1);
        stream.TakeLinkIndex();
    }
    else
    {
        stream.PushLinkCount(0);
    }
}

void NiBltSource::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    if (stream.NextLinkCount() != 0)
    {
        m_spPixelData = stream.NextLinkedObjectAs<NiPixelData>();
    }
    // Done after the link is resolved so that the pixel data are in place when the renderer asks
    // for them.
    if (NiRenderer* renderer = NiRenderer::GetCurrent())
    {
        renderer->MakeBltSourceData(this);
    }
}

bool NiBltSource::RegisterForWrite(NiStream& stream)
{
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    // Must match WriteToStream, which writes a link to the pixel data only when there is no file
    // name.
    if (!m_kFileName && m_spPixelData)
    {
        m_spPixelData->RegisterForWrite(stream);
    }
    return true;
}

void NiBltSource::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    if (m_kFileName)
    {
        // A named source saves its name alone; the platform name is worked out again on loading.
        stream.WriteBool8(true);
        stream.WriteString(m_kFileName);
        return;
    }
    stream.WriteBool8(false);
    stream.WriteBool8(m_spPixelData != nullptr);
    if (m_spPixelData)
    {
        stream.WriteLink(m_spPixelData);
    }
}

void NiBltSource::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBltSource"));
}
