/*
 * Holds a list of screen rectangles that draw from one shared texture, and passes itself to the
 * renderer to be drawn. Adding or removing rectangles raises a revision flag, which stays up until
 * ClearRevisionFlags is called. Loading takes two steps: ReadFromStream restores the rectangles
 * and notes the texture's link, and ResolveLinks then turns that link into the texture.
 */
#include "engine/main/scene/NiScreenTexture.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiRenderer.h"

NI_IMPLEMENT_TYPE_RECORD(NiScreenTexture, NiObject)

bool NiScreenTexture::ScreenRect::operator==(const ScreenRect& other) const
{
    return m_sPixTop == other.m_sPixTop && m_sPixLeft == other.m_sPixLeft && m_usPixWidth == other.m_usPixWidth &&
           m_usPixHeight == other.m_usPixHeight && m_usTexTop == other.m_usTexTop && m_usTexLeft == other.m_usTexLeft &&
           m_kColor == other.m_kColor;
}

NiObject* NiScreenTexture::CreateObject()
{
    return new NiScreenTexture;
}

NiScreenTexture::NiScreenTexture() = default;

NiScreenTexture::NiScreenTexture(NiTexture* texture) : m_spTexture(texture) {}

NiScreenTexture::~NiScreenTexture()
{
    NiRenderer::NotifyScreenTextureDeleted(this);
}

// The rectangle passed in must not lie inside m_kScreenRects, since reserve may move the storage
// before the copy is made. An empty list asks for 1 because doubling a capacity of 0 would give 0;
// from there the capacity goes 2, 4, 8, so a fifth rectangle makes room for eight.
void NiScreenTexture::AppendRect(const ScreenRect& rect)
{
    // The capacity doubles when full, starting from one rectangle.
    if (m_kScreenRects.size() == m_kScreenRects.capacity())
    {
        m_kScreenRects.reserve(m_kScreenRects.empty() ? 1 : 2 * m_kScreenRects.capacity());
    }
    m_kScreenRects.push_back(rect);
}

std::uint32_t NiScreenTexture::AddScreenRect(std::int16_t top, std::int16_t left, std::uint16_t width,
                                             std::uint16_t height, std::uint16_t texTop, std::uint16_t texLeft,
                                             const NiColorA& color)
{
    AppendRect({top, left, width, height, texTop, texLeft, color});
    m_usRevisionFlags |= REVISION_RECTANGLE_COUNT;
    return GetScreenRectCount() - 1;
}

void NiScreenTexture::RemoveAllScreenRects()
{
    // An already empty list raises no flag, so the renderer is not asked to rebuild anything.
    if (!m_kScreenRects.empty())
    {
        m_kScreenRects.clear();
        m_usRevisionFlags |= REVISION_RECTANGLE_COUNT;
    }
}

void NiScreenTexture::Draw(NiRenderer* renderer)
{
    if (renderer)
    {
        renderer->DrawScreenTexture(this);
    }
}

NiObject* NiScreenTexture::CloneInstance(CloneContext& context)
{
    auto* clone = new NiScreenTexture(m_spTexture);
    CopyMembers(clone, context);
    clone->m_kScreenRects = m_kScreenRects;
    clone->m_usRevisionFlags = m_usRevisionFlags;
    return clone;
}

void NiScreenTexture::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_kScreenRects.clear();
    std::uint32_t count = 0;
    stream.Read(count);
    // Rectangles are appended as they arrive, so a damaged count costs no more than the file holds.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        ScreenRect rect;
        stream.Read(rect.m_sPixTop);
        stream.Read(rect.m_sPixLeft);
        stream.Read(rect.m_usPixWidth);
        stream.Read(rect.m_usPixHeight);
        stream.Read(rect.m_usTexTop);
        stream.Read(rect.m_usTexLeft);
        rect.m_kColor.ReadFromStream(stream);
        // A rectangle cut off by the end of the data is dropped rather than kept half filled.
        if (!stream.IsCorrupt())
        {
            AppendRect(rect);
        }
    }
    // WriteToStream stores the texture as a single link with no count in front, so the count of 1
    // is supplied here for ResolveLinks to take.
    stream.PushLinkCount(1);
    stream.TakeLinkIndex();
}

void NiScreenTexture::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    if (stream.NextLinkCount() != 0)
    {
        m_spTexture = stream.NextLinkedObjectAs<NiTexture>();
    }
}

bool NiScreenTexture::RegisterForWrite(NiStream& stream)
{
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    // Without a texture the link is written empty.
    if (m_spTexture)
    {
        m_spTexture->RegisterForWrite(stream);
    }
    return true;
}

void NiScreenTexture::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.Write(GetScreenRectCount());
    for (const ScreenRect& rect : m_kScreenRects)
    {
        stream.Write(rect.m_sPixTop);
        stream.Write(rect.m_sPixLeft);
        stream.Write(rect.m_usPixWidth);
        stream.Write(rect.m_usPixHeight);
        stream.Write(rect.m_usTexTop);
        stream.Write(rect.m_usTexLeft);
        rect.m_kColor.WriteToStream(stream);
    }
    stream.WriteLink(m_spTexture);
}

bool NiScreenTexture::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* screen = static_cast<const NiScreenTexture*>(other);
    // The order of the rectangles counts: the same two in reverse order are a difference.
    if (m_kScreenRects != screen->m_kScreenRects)
    {
        return false;
    }
    // With a texture missing on either side, the two are equal only if both lack one; otherwise
    // the textures are compared through their own IsEqualTo, not by pointer.
    if (!m_spTexture || !screen->m_spTexture)
    {
        return !m_spTexture && !screen->m_spTexture;
    }
    return m_spTexture->IsEqualTo(screen->m_spTexture);
}
