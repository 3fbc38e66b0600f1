/*
 * Logs what the overlays ask of the renderer and provides the byte-level helpers for scene files.
 * Recorded calls append an event with the object and the states current at that moment, and Kinds
 * and Count read this log. The create calls also attach data of a settable size, so images have
 * dimensions without real files. RoundTrip and CountAcceptedTruncations both load through
 * LoadBytes.
 */
#include "OverlayTestSupport.h"

#include <cstring>

namespace
{
// Keeps the size it was made with, so changing the renderer's image size affects only data created
// later.
class FixedSizeBltData : public NiBltSource::RendererData
{
public:
    FixedSizeBltData(std::uint32_t width, std::uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}
    std::uint32_t GetWidth() const override { return m_uiWidth; }
    std::uint32_t GetHeight() const override { return m_uiHeight; }

private:
    std::uint32_t m_uiWidth;
    std::uint32_t m_uiHeight;
};
} // namespace

void RecordingRenderer::LoadCameraSetup(const NiPoint3&, const NiPoint3&, const NiPoint3&, const NiPoint3&,
                                        const Frustum&, const ViewportRect&, const float*)
{
    Record("setup", nullptr);
}

bool RecordingRenderer::MakeSourceTextureData(NiSourceTexture* texture)
{
    // Recorded before the refusal, so refused attempts appear in the log too.
    Record("create texture", texture);
    if (m_bRefuseTextures)
    {
        return false;
    }
    // Existing data is kept, so a repeated request succeeds without changing the size.
    if (!texture->GetRendererData())
    {
        texture->SetRendererData(new NiTexture::RendererData(m_uiImageWidth, m_uiImageHeight));
    }
    return true;
}

// Does not look at m_bRefuseTextures, so blit sources are accepted even while textures are
// refused.
bool RecordingRenderer::MakeBltSourceData(NiBltSource* source)
{
    Record("create blt", source);
    if (!source->GetRendererData())
    {
        source->SetRendererData(new FixedSizeBltData(m_uiImageWidth, m_uiImageHeight));
    }
    return true;
}

// Object and states are stored as plain pointers, so follow them only while their owners still
// exist.
void RecordingRenderer::Record(const char* kind, const void* object)
{
    m_kEvents.push_back({kind, object, GetCurrentPropertyState(), GetCurrentEffectState()});
}

std::vector<std::string> RecordingRenderer::Kinds() const
{
    std::vector<std::string> kinds;
    for (const Event& event : m_kEvents)
    {
        if (event.m_kKind != "setup")
        {
            kinds.push_back(event.m_kKind);
        }
    }
    return kinds;
}

std::uint32_t RecordingRenderer::Count(const std::string& kind) const
{
    std::uint32_t count = 0;
    for (const Event& event : m_kEvents)
    {
        count += event.m_kKind == kind ? 1 : 0;
    }
    return count;
}

// The stream ends with this call, so the objects are handed over in smart pointers that keep them
// alive.
LoadResult LoadBytes(const std::vector<std::uint8_t>& bytes)
{
    NiStream stream;
    LoadResult result;
    result.m_bLoaded =
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    result.m_iError = stream.GetLastError();
    for (std::uint32_t i = 0; i < stream.GetObjectCount(); ++i)
    {
        result.m_kTops.emplace_back(stream.GetObjectAt(i));
    }
    return result;
}

NiObjectPtr RoundTrip(NiObject* object)
{
    const LoadResult result = LoadBytes(SaveToBytes({object}));
    // Null as well when the load succeeds with any number of top objects other than one.
    return result.m_bLoaded && result.m_kTops.size() == 1 ? result.m_kTops[0] : nullptr;
}

// Walks the header field by field, because its length varies with the class names and the number
// of objects. The bytes must hold a whole header, as SaveToBytes writes it.
std::size_t FirstBlockOffset(const std::vector<std::uint8_t>& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size() && bytes[at] != '\n')
    {
        ++at;
    }
    // Copies the bytes because the class names can leave later fields at any offset, where reading
    // through a cast pointer could be misaligned.
    const auto u32 = [&bytes](std::size_t offset)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    at += 1 + 8; // line feed, version, user version
    const std::uint32_t objects = u32(at);
    at += 4;
    std::uint16_t classes = 0;
    std::memcpy(&classes, bytes.data() + at, 2);
    at += 2;
    for (std::uint16_t c = 0; c < classes; ++c)
    {
        // A name is its 4-byte length and then its characters, so a length of 11 moves on by 15.
        at += 4 + u32(at);
    }
    // Two bytes for each object stand between the class names and the group count.
    at += 2u * objects;
    const std::uint32_t groups = u32(at);
    return at + 4 + 4u * groups;
}

std::uint32_t CountAcceptedTruncations(const std::vector<std::uint8_t>& bytes, std::size_t from)
{
    std::uint32_t accepted = 0;
    // Stops at size - 1, so the complete file is not tried. A cut that fails with another error
    // than corrupt also counts as accepted.
    for (std::size_t cut = from; cut < bytes.size(); ++cut)
    {
        const LoadResult result = LoadBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
        if (result.m_bLoaded || result.m_iError != NiStream::ERROR_CORRUPT)
        {
            ++accepted;
        }
    }
    return accepted;
}
