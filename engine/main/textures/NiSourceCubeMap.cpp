/*
 * Holds six faces, each with a file name, a platform file name and pixel data, and loads, streams
 * and compares them. Loading and destroying work on the current face only, so code that wants
 * another face selects it first. The base class's file names mirror face 0, while its pixel data
 * pointer is set to the face last loaded from file. Streaming takes two passes: ReadFromStream
 * reads names and link indices, and ResolveLinks later turns the indices into pixel data.
 */
#include "engine/main/textures/NiSourceCubeMap.h"

#include "engine/main/core/NiFile.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/textures/NiImageConverter.h"

#include <memory>

NI_IMPLEMENT_TYPE_RECORD(NiSourceCubeMap, NiSourceTexture)

namespace
{
bool FileExists(const std::string& path)
{
    std::unique_ptr<NiFile> file(CreateNiFile(path.c_str(), NiFile::READ_ONLY, 512));
    return file && file->IsGood();
}
} // namespace

NiObject* NiSourceCubeMap::CreateObject()
{
    return new NiSourceCubeMap;
}

NiSourceCubeMap::~NiSourceCubeMap()
{
    // Done in this destructor's body, so the map leaves the list before its face names and pixels
    // are destroyed.
    LeaveTextureList();
}

void NiSourceCubeMap::SetCurrentFace(std::uint32_t face)
{
    if (face < FaceCount)
    {
        m_uiCurrentFace = face;
    }
}

// Null for a face out of range or without a name. The pointer leads into the stored string and
// holds only until that name is changed.
const char* NiSourceCubeMap::GetFaceFileName(std::uint32_t face) const
{
    return face < FaceCount && m_kFaceNames[face] ? m_kFaceNames[face]->c_str() : nullptr;
}

const char* NiSourceCubeMap::GetFacePlatformFileName(std::uint32_t face) const
{
    return face < FaceCount && m_kFacePlatformNames[face] ? m_kFacePlatformNames[face]->c_str() : nullptr;
}

void NiSourceCubeMap::SetFaceFileName(std::uint32_t face, const char* name)
{
    if (face >= FaceCount)
    {
        return;
    }
    m_kFaceNames[face] = name ? std::optional<std::string>(name) : std::nullopt;
    m_kFacePlatformNames[face] = name ? std::optional<std::string>(MakePlatformFileName(name)) : std::nullopt;
    // Face 0 also stands for the whole map in the base class, so both base names must follow it,
    // including when it is cleared.
    if (face == 0)
    {
        m_kFileName = m_kFaceNames[0];
        m_kPlatformFileName = m_kFacePlatformNames[0];
    }
}

NiPixelData* NiSourceCubeMap::GetFacePixelData(std::uint32_t face) const
{
    return face < FaceCount ? m_kFacePixels[face].Get() : nullptr;
}

void NiSourceCubeMap::SetFacePixelData(std::uint32_t face, NiPixelData* pixels)
{
    if (face < FaceCount)
    {
        m_kFacePixels[face] = pixels;
    }
}

// Does nothing for a face without a name, so pixels set by hand survive. Otherwise the face's old
// pixels are offered for reuse, and a failed load or a missing converter leaves the face null.
void NiSourceCubeMap::LoadPixelDataFromFile()
{
    const std::uint32_t face = m_uiCurrentFace;
    if (m_kFaceNames[face])
    {
        NiImageConverter* converter = NiImageConverter::GetImageConverter();
        m_kFacePixels[face] =
            converter ? converter->LoadImageFile(GetFacePlatformFileName(face), m_kFacePixels[face]) : nullptr;
        m_spPixelData = m_kFacePixels[face];
    }
}

// The base pointer and the face can refer to the same object, so both are released; either one
// alone would keep the pixels alive. The other five faces are untouched.
void NiSourceCubeMap::DestroyPixelData()
{
    m_spPixelData = nullptr;
    m_kFacePixels[m_uiCurrentFace] = nullptr;
}

bool NiSourceCubeMap::CreateRendererData()
{
    NiRenderer* renderer = NiRenderer::GetCurrent();
    // Having no renderer counts as success, since there is nothing to make data for.
    return !renderer || renderer->MakeSourceCubeMapData(this);
}

// Must read in the order WriteToStream writes: flag, six names, six links, preferences, static
// flag. It calls NiTexture's reader directly because this record, with its six names, replaces the
// one of NiSourceTexture.
void NiSourceCubeMap::ReadFromStream(NiStream& stream)
{
    // Holds a reference during the read, so that a temporary counted pointer to this object cannot
    // drop the count to zero and delete it.
    NiPointer<NiSourceCubeMap> self = this;
    NiTexture::ReadFromStream(stream);
    const bool external = stream.ReadBool8();
    for (std::uint32_t face = 0; face < FaceCount && !stream.IsCorrupt(); ++face)
    {
        stream.ReadString(m_kFaceNames[face]);
        // Only the plain name is stored in the stream; the platform name is worked out again on
        // reading.
        m_kFacePlatformNames[face] = m_kFaceNames[face]
                                         ? std::optional<std::string>(MakePlatformFileName(m_kFaceNames[face]->c_str()))
                                         : std::nullopt;
    }
    if (stream.IsCorrupt())
    {
        return;
    }
    if (m_kFaceNames[0] && !m_kFileName)
    {
        m_kFileName = m_kFaceNames[0];
        m_kPlatformFileName = m_kFacePlatformNames[0];
    }
    // The count is recorded ahead of the indices so that ResolveLinks can check it before taking
    // the links.
    stream.PushLinkCount(FaceCount);
    for (std::uint32_t face = 0; face < FaceCount; ++face)
    {
        stream.TakeLinkIndex();
    }
    if (external)
    {
        for (std::uint32_t face = 0; face < FaceCount; ++face)
        {
            if (!m_kFacePlatformNames[face])
            {
                continue;
            }
            NiSearchPath& search = stream.GetSearchPath();
            search.SetFilePath(m_kFacePlatformNames[face]->c_str());
            search.Reset();
            std::string candidate;
            while (search.GetNextSearchPath(candidate))
            {
                if (FileExists(candidate))
                {
                    // The first candidate that exists wins. The found path and the face must both
                    // be set before the load, which takes its file name and its target from them.
                    m_kFacePlatformNames[face] = candidate;
                    m_uiCurrentFace = face;
                    LoadPixelDataFromFile();
                    break;
                }
            }
        }
    }
    stream.Read(m_kPrefs.m_uiLayout);
    stream.Read(m_kPrefs.m_uiMipmap);
    stream.Read(m_kPrefs.m_uiAlpha);
    m_bStaticPixels = stream.ReadBool8();
}

void NiSourceCubeMap::ResolveLinks(NiStream& stream)
{
    NiTexture::ResolveLinks(stream);
    // The base class has taken its own links by now, so the next count is the one recorded for the
    // faces.
    if (stream.NextLinkCount() == FaceCount)
    {
        for (std::uint32_t face = 0; face < FaceCount; ++face)
        {
            // An empty link must not drop a face that was just read from its file.
            if (NiPixelData* pixels = stream.NextLinkedObjectAs<NiPixelData>())
            {
                m_kFacePixels[face] = pixels;
            }
        }
    }
}

// Each face's pixels must be registered before writing, so that WriteToStream can refer to them by
// link.
bool NiSourceCubeMap::RegisterForWrite(NiStream& stream)
{
    if (!NiSourceTexture::RegisterForWrite(stream))
    {
        return false;
    }
    for (const NiPixelDataPtr& pixels : m_kFacePixels)
    {
        if (pixels)
        {
            pixels->RegisterForWrite(stream);
        }
    }
    return true;
}

void NiSourceCubeMap::WriteToStream(NiStream& stream)
{
    NiTexture::WriteToStream(stream);
    // True when face 0 has no pixels, which makes the reader search for the face files by name.
    stream.WriteBool8(!m_kFacePixels[0]);
    for (const auto& name : m_kFaceNames)
    {
        stream.WriteString(name);
    }
    for (const NiPixelDataPtr& pixels : m_kFacePixels)
    {
        stream.WriteLink(pixels);
    }
    stream.Write(m_kPrefs.m_uiLayout);
    stream.Write(m_kPrefs.m_uiMipmap);
    stream.Write(m_kPrefs.m_uiAlpha);
    stream.WriteBool8(m_bStaticPixels);
}

bool NiSourceCubeMap::IsEqualTo(const NiObject* other) const
{
    if (!SameTexturePart(static_cast<const NiTexture*>(other)))
    {
        return false;
    }
    const auto* cube = static_cast<const NiSourceCubeMap*>(other);
    for (std::uint32_t face = 0; face < FaceCount; ++face)
    {
        const NiPixelData* mine = m_kFacePixels[face];
        const NiPixelData* theirs = cube->m_kFacePixels[face];
        // The negations compare presence first: one null and one set differ, two nulls match, and
        // only two set pointers reach the comparison of contents. The current face and the
        // platform names take no part in this loop.
        if (m_kFaceNames[face] != cube->m_kFaceNames[face] || !mine != !theirs || (mine && !mine->IsEqualTo(theirs)))
        {
            return false;
        }
    }
    return m_bStaticPixels == cube->m_bStaticPixels;
}

void NiSourceCubeMap::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiSourceTexture::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiSourceCubeMap"));
    strings.push_back(MakeUIntViewerString("m_uiCurrentFace", m_uiCurrentFace));
}
