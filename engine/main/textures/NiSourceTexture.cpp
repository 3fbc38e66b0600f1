/*
 * Backs a texture with an image file, with pixel data in memory, or with both, and hands it to the
 * renderer through CreateRendererData. Naming a texture also derives a platform name, which is the
 * path that gets opened. Loading from a stream takes three steps in order: ReadFromStream reads
 * the fields and looks for a texture or file of that name, ResolveLinks attaches the pixel data,
 * and AfterLinkFixup creates the renderer data. The platform subdirectory is shared by the whole
 * process, and the search by name walks the list of live textures that NiTexture keeps.
 */
#include "engine/main/textures/NiSourceTexture.h"

#include "engine/main/core/EngineLocks.h"
#include "engine/main/core/NiFile.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/core/PathParts.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/textures/NiImageConverter.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <strings.h>

NI_IMPLEMENT_TYPE_RECORD(NiSourceTexture, NiTexture)

namespace
{
// Read only while a platform name is being made, so changing it leaves the names of existing
// textures as they are.
std::optional<std::string> s_kPlatformSubdirectory;

std::optional<std::string> CopyName(const char* name)
{
    return name ? std::optional<std::string>(name) : std::nullopt;
}

// Files older than these stored their own value for "no preference" in the layout field.
std::uint32_t MapOldLayout(std::uint32_t layout, std::uint32_t version)
{
    if (version < NiStream::Version(3, 3, 0, 12) && layout == NiTexture::LPREF_BUMP)
    {
        return NiTexture::LPREF_DEFAULT;
    }
    if (version >= NiStream::Version(3, 3, 0, 12) && version < NiStream::Version(5, 0, 0, 1) &&
        layout == NiTexture::LPREF_PAL4)
    {
        return NiTexture::LPREF_DEFAULT;
    }
    return layout;
}
} // namespace

// Compares the name as given, not the platform name, so a texture made from pixel data alone is
// passed over. The lock is held for the whole walk because textures link and unlink themselves
// under it.
NiObject* FindSourceTextureByName(const char* name, const NiObject* skip)
{
    if (!name)
    {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(TextureListLock());
    for (NiTexture* texture = NiTexture::GetListHead(); texture; texture = texture->GetListNext())
    {
        auto* source = NiDynamicCast<NiSourceTexture>(static_cast<NiObject*>(texture));
        if (source && source != skip && source->GetFileName() && strcasecmp(source->GetFileName(), name) == 0)
        {
            return source;
        }
    }
    return nullptr;
}

NiObject* NiSourceTexture::CreateObject()
{
    return new NiSourceTexture;
}

NiSourceTexture::NiSourceTexture() = default;

NiSourceTexture::~NiSourceTexture()
{
    // The file name is destroyed before ~NiTexture runs, and a search could still read it if the
    // texture left the list only there. The base destructor's own call then finds nothing to do.
    LeaveTextureList();
}

void NiSourceTexture::SetPlatformSubdirectory(const char* name)
{
    s_kPlatformSubdirectory = CopyName(name);
}

// Inserts the subdirectory between the folder and the file name. With the parts "C:", "\art\",
// "rock" and ".tga" and the subdirectory "low", the result is "C:\art\low\rock.tga". Without a
// subdirectory the name comes back unchanged, and a null name gives an empty string.
std::string NiSourceTexture::MakePlatformFileName(const char* name)
{
    if (!name)
    {
        return std::string();
    }
    if (!s_kPlatformSubdirectory)
    {
        return name;
    }
    PathParts parts;
    SplitPathIntoParts(name, parts);
    std::string directory = parts.m_kDir;
    // An empty folder gets no separator here; otherwise the relative name "rock.tga" would turn
    // into a path from the root.
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
    {
        directory += '\\';
    }
    directory += *s_kPlatformSubdirectory;
    if (directory.empty() || (directory.back() != '\\' && directory.back() != '/'))
    {
        directory += '\\';
    }
    std::string result = parts.m_kDrive + directory + parts.m_kFname + parts.m_kExt;
    // The name was built in a buffer of the platform's path length.
    if (result.size() > 259)
    {
        // The cut takes characters from the end, so the extension goes first.
        result.resize(259);
    }
    return result;
}

// Sets both names together, and null clears both. The platform name is fixed with the subdirectory
// in force at this moment.
void NiSourceTexture::SetFileNames(const char* fileName)
{
    m_kFileName = CopyName(fileName);
    m_kPlatformFileName = fileName ? std::optional<std::string>(MakePlatformFileName(fileName)) : std::nullopt;
}

namespace
{
// A texture nobody holds yet is deleted outright when the renderer refuses it.
NiSourceTexture* KeepIfAccepted(NiSourceTexture* texture)
{
    // Without a current renderer CreateRendererData reports success, so the texture is kept and
    // simply has no renderer data yet.
    if (!texture->CreateRendererData())
    {
        delete texture;
        return nullptr;
    }
    return texture;
}
} // namespace

NiSourceTexture* NiSourceTexture::CreateFromFile(const char* fileName, const TexturePrefs& prefs, bool directLoad)
{
    auto* texture = new NiSourceTexture;
    texture->m_kPrefs = prefs;
    texture->m_bDirectLoad = directLoad;
    // The preferences and names have to be in place before KeepIfAccepted, since the renderer is
    // handed the texture there.
    texture->SetFileNames(fileName);
    return KeepIfAccepted(texture);
}

NiSourceTexture* NiSourceTexture::CreateFromPixelData(NiPixelData* pixels, const TexturePrefs& prefs)
{
    auto* texture = new NiSourceTexture;
    texture->m_kPrefs = prefs;
    texture->m_spPixelData = pixels;
    return KeepIfAccepted(texture);
}

// The renderer's size wins over that of the pixel data, whose level 0 is used otherwise. A texture
// made from a file reports 0 until one of the two exists.
std::uint32_t NiSourceTexture::GetWidth() const
{
    if (GetRendererData())
    {
        return GetRendererData()->GetWidth();
    }
    return m_spPixelData ? m_spPixelData->GetWidth(0) : 0;
}

std::uint32_t NiSourceTexture::GetHeight() const
{
    if (GetRendererData())
    {
        return GetRendererData()->GetHeight();
    }
    return m_spPixelData ? m_spPixelData->GetHeight(0) : 0;
}

void NiSourceTexture::LoadPixelDataFromFile()
{
    // Data already present are not read again; to reload the file, call DestroyPixelData first.
    if (m_kFileName && !m_spPixelData)
    {
        if (NiImageConverter* converter = NiImageConverter::GetImageConverter())
        {
            // Opens the platform name, which ReadFromStream may have replaced by the path where
            // the file was found.
            m_spPixelData = converter->LoadImageFile(GetPlatformFileName(), nullptr);
        }
        else
        {
            std::fprintf(stderr, "Texture: no image converter to read \"%s\"\n", GetPlatformFileName());
        }
    }
}

bool NiSourceTexture::CreateRendererData()
{
    NiRenderer* renderer = NiRenderer::GetCurrent();
    return !renderer || renderer->MakeSourceTextureData(this);
}

void NiSourceTexture::ReadFromStream(NiStream& stream)
{
    // Being replaced by a texture of the palette drops the stream's reference mid-read.
    NiSourceTexturePtr self = this;
    NiTexture::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    bool external = false;
    std::optional<std::string> fileName;
    if (version >= NiStream::Version(10, 0, 1, 4))
    {
        external = stream.ReadBool8();
        stream.ReadString(fileName);
        stream.PushLinkCount(1);
        stream.TakeLinkIndex();
    }
    else
    {
        external = stream.ReadBool8();
        if (external)
        {
            stream.ReadString(fileName);
            m_spPixelData = nullptr;
            stream.PushLinkCount(0);
        }
        else if (stream.ReadBool8())
        {
            stream.PushLinkCount(1);
            stream.TakeLinkIndex();
        }
        else
        {
            stream.PushLinkCount(0);
        }
    }
    // Stops before a damaged name can start a file search or enter the stream's texture palette.
    if (stream.IsCorrupt())
    {
        return;
    }
    if (fileName)
    {
        SetFileNames(fileName->c_str());
    }

    if (external && m_kPlatformFileName)
    {
        NiSearchPath& search = stream.GetSearchPath();
        search.SetFilePath(m_kPlatformFileName->c_str());
        search.Reset();
        std::string candidate;
        bool replaced = false;
        // The first pass asks only for textures already known, over all candidate paths, before
        // any file is opened. A known texture on the third path is therefore preferred to a file
        // that exists on the first.
        while (search.GetNextSearchPath(candidate))
        {
            if (NiObject* known = stream.GetTexture(candidate.c_str(), this))
            {
                m_kPlatformFileName = candidate;
                stream.ReplaceCurrentObject(known);
                replaced = true;
                break;
            }
        }
        if (!replaced)
        {
            // The first pass ran the search to its end, so it has to start over.
            search.Reset();
            while (search.GetNextSearchPath(candidate))
            {
                // The file is opened only to learn whether it exists and is closed again at the
                // end of the iteration; the image is read later by LoadPixelDataFromFile.
                std::unique_ptr<NiFile> file(CreateNiFile(candidate.c_str(), NiFile::READ_ONLY, 512));
                if (file && file->IsGood())
                {
                    m_kPlatformFileName = candidate;
                    // Registers the texture under the path found, so that later textures with that
                    // path share it. If no path opens, the platform name stays as derived and
                    // nothing is registered.
                    stream.SetTexture(candidate.c_str(), this);
                    break;
                }
            }
        }
    }
    else if (m_kPlatformFileName)
    {
        // An embedded texture needs no file, so its name is looked up as it stands, without the
        // search paths.
        if (NiObject* known = stream.GetTexture(m_kPlatformFileName->c_str(), this))
        {
            stream.ReplaceCurrentObject(known);
        }
        else
        {
            stream.SetTexture(m_kPlatformFileName->c_str(), this);
        }
    }

    // These fields are read even when another texture has taken this one's place, because the
    // stream must move past them to reach the next object.
    stream.Read(m_kPrefs.m_uiLayout);
    stream.Read(m_kPrefs.m_uiMipmap);
    stream.Read(m_kPrefs.m_uiAlpha);
    m_kPrefs.m_uiLayout = MapOldLayout(m_kPrefs.m_uiLayout, version);
    m_bStaticPixels = stream.ReadBool8();
    // Older files have no such field, and the member keeps its value.
    if (version >= NiStream::Version(10, 1, 0, 103))
    {
        m_bDirectLoad = stream.ReadBool8();
    }
}

void NiSourceTexture::ResolveLinks(NiStream& stream)
{
    NiTexture::ResolveLinks(stream);
    // The count has to be taken even when it is 0, or the next object would receive this one's
    // count.
    if (stream.NextLinkCount() != 0)
    {
        m_spPixelData = stream.NextLinkedObjectAs<NiPixelData>();
    }
}

bool NiSourceTexture::RegisterForWrite(NiStream& stream)
{
    if (!NiTexture::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spPixelData)
    {
        m_spPixelData->RegisterForWrite(stream);
    }
    return true;
}

void NiSourceTexture::WriteToStream(NiStream& stream)
{
    NiTexture::WriteToStream(stream);
    // The external flag means "no pixel data", not "has a file name": a texture loaded from a file
    // is written with its pixels unless DestroyPixelData was called before. The order of fields
    // must match the newest branches of ReadFromStream.
    stream.WriteBool8(!m_spPixelData);
    stream.WriteString(m_kFileName);
    stream.WriteLink(m_spPixelData);
    stream.Write(m_kPrefs.m_uiLayout);
    stream.Write(m_kPrefs.m_uiMipmap);
    stream.Write(m_kPrefs.m_uiAlpha);
    stream.WriteBool8(m_bStaticPixels);
    stream.WriteBool8(m_bDirectLoad);
}

bool NiSourceTexture::IsEqualTo(const NiObject* other) const
{
    if (!SameTexturePart(static_cast<const NiTexture*>(other)))
    {
        return false;
    }
    const auto* texture = static_cast<const NiSourceTexture*>(other);
    // This comparison respects case, unlike FindSourceTextureByName, and the platform names are
    // left out of it.
    if (texture->m_kFileName != m_kFileName)
    {
        return false;
    }
    // The negations compare only whether each side has data; the contents are compared once both
    // are known to have some.
    if (!m_spPixelData != !texture->m_spPixelData ||
        (m_spPixelData && !m_spPixelData->IsEqualTo(texture->m_spPixelData)))
    {
        return false;
    }
    return texture->m_bStaticPixels == m_bStaticPixels && texture->m_bDirectLoad == m_bDirectLoad;
}

void NiSourceTexture::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTexture::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiSourceTexture"));
    strings.push_back(MakeStringViewerString("m_pcFileName", GetFileName()));
    strings.push_back(MakeBoolViewerString("m_bStaticPixels", m_bStaticPixels));
}

void NiSourceTexture::AfterLinkFixup(NiStream& stream)
{
    NiTexture::AfterLinkFixup(stream);
    std::lock_guard<std::recursive_mutex> lock(StreamCleanupLock());
    // Runs last because the pixel data are attached only in ResolveLinks. The result is not used:
    // a texture the renderer refuses stays alive without renderer data, unlike one from
    // CreateFromFile.
    CreateRendererData();
}
