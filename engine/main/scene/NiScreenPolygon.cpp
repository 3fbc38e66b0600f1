/*
 * Keeps a polygon's positions, texture coordinates and colours as separately owned arrays, one
 * entry per vertex, beside a property state that Draw hands to the renderer. The vertex count
 * sizes whichever arrays exist, so it has to change together with them. Saving goes through
 * RegisterForWrite and then WriteToStream. Loading goes through ReadFromStream, which rebuilds the
 * arrays and a fresh state, and then ResolveLinks, which fills that state with the linked
 * properties.
 */
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/core/StreamArrays.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/render/NiRenderer.h"

#include <algorithm>
#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiScreenPolygon, NiObject)

namespace
{
// Returns a new[] array that the caller owns and FreeArrays later releases with delete[]. A null
// source gives null, which is how an optional array stays absent; a zero count with a source still
// gives a non-null array.
template <class T> T* CopyArray(const T* source, std::uint16_t count)
{
    if (!source)
    {
        return nullptr;
    }
    T* copy = new T[count];
    std::copy(source, source + count, copy);
    return copy;
}

} // namespace

NiObject* NiScreenPolygon::CreateObject()
{
    return new NiScreenPolygon;
}

NiScreenPolygon::NiScreenPolygon() = default;

NiScreenPolygon::NiScreenPolygon(std::uint16_t vertices, const NiPoint3* positions, const TexCoord* textures,
                                 const NiColorA* colors)
    : m_spPropertyState(new NiPropertyState), m_usVertices(vertices), m_pkVertex(CopyArray(positions, vertices)),
      m_pkTexture(CopyArray(textures, vertices)), m_pkColor(CopyArray(colors, vertices))
{
}

NiScreenPolygon::~NiScreenPolygon()
{
    // The renderer is told first, while the arrays and its own data pointer are still in place.
    NiRenderer::NotifyScreenPolygonDeleted(this);
    FreeArrays();
}

void NiScreenPolygon::FreeArrays()
{
    delete[] m_pkVertex;
    delete[] m_pkTexture;
    delete[] m_pkColor;
    // Cleared because ReadFromStream allocates again only what the stream holds; a pointer left
    // over from before would be freed a second time by the destructor.
    m_pkVertex = nullptr;
    m_pkTexture = nullptr;
    m_pkColor = nullptr;
}

// Treats a polygon without a state as one with no properties, so the loops over property types
// need no check of their own.
NiProperty* NiScreenPolygon::PropertyAt(std::int32_t typeId) const
{
    return m_spPropertyState ? m_spPropertyState->GetProperty(typeId) : nullptr;
}

void NiScreenPolygon::Draw(NiRenderer* renderer)
{
    if (!renderer)
    {
        return;
    }
    renderer->SetCurrentPropertyState(m_spPropertyState);
    renderer->SetCurrentEffectState(nullptr);
    renderer->DrawScreenPolygon(this);
}

NiObject* NiScreenPolygon::CloneInstance(CloneContext& context)
{
    // The constructor copies the arrays, so the two polygons never free the same memory. It also
    // makes a default state, which is replaced below by a copy of this one's, or by null if there
    // is none.
    auto* clone = new NiScreenPolygon(m_usVertices, m_pkVertex, m_pkTexture, m_pkColor);
    CopyMembers(clone, context);
    clone->m_spPropertyState = m_spPropertyState ? new NiPropertyState(*m_spPropertyState) : nullptr;
    return clone;
}

void NiScreenPolygon::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    FreeArrays();
    stream.Read(m_usVertices);
    // Positions carry no presence flag: their bytes follow whenever the count is not zero, while
    // the two optional arrays each have a flag first.
    if (m_usVertices)
    {
        m_pkVertex = new NiPoint3[m_usVertices];
        stream.ReadBytes(m_pkVertex, static_cast<std::uint32_t>(m_usVertices * sizeof(NiPoint3)));
    }
    if (ReadArrayPresence(stream))
    {
        m_pkTexture = new TexCoord[m_usVertices];
        stream.ReadBytes(m_pkTexture, static_cast<std::uint32_t>(m_usVertices * sizeof(TexCoord)));
    }
    if (ReadArrayPresence(stream))
    {
        m_pkColor = new NiColorA[m_usVertices];
        stream.ReadBytes(m_pkColor, static_cast<std::uint32_t>(m_usVertices * sizeof(NiColorA)));
    }
    // A loaded polygon always has a state for its linked properties to go into.
    m_spPropertyState = new NiPropertyState;
    stream.ReadLinkList();
}

void NiScreenPolygon::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    const std::uint32_t count = stream.NextLinkCount();
    // The loop relies on the state made in ReadFromStream. Links that yield no property, such as
    // the empty ones written for unused types, are skipped.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (NiProperty* property = stream.NextLinkedObjectAs<NiProperty>())
        {
            m_spPropertyState->SetProperty(property);
        }
    }
}

bool NiScreenPolygon::RegisterForWrite(NiStream& stream)
{
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    for (std::int32_t type = 0; type < NiProperty::MAX_TYPES; ++type)
    {
        if (NiProperty* property = PropertyAt(type))
        {
            property->RegisterForWrite(stream);
        }
    }
    return true;
}

void NiScreenPolygon::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.Write(m_usVertices);
    if (m_usVertices)
    {
        // A polygon made without positions is written as if they were all zero.
        NiPoint3* zeros = m_pkVertex ? nullptr : new NiPoint3[m_usVertices];
        stream.WriteBytes(m_pkVertex ? m_pkVertex : zeros, static_cast<std::uint32_t>(m_usVertices * sizeof(NiPoint3)));
        delete[] zeros;
    }
    stream.WriteBool8(m_pkTexture != nullptr);
    if (m_pkTexture)
    {
        stream.WriteBytes(m_pkTexture, static_cast<std::uint32_t>(m_usVertices * sizeof(TexCoord)));
    }
    stream.WriteBool8(m_pkColor != nullptr);
    if (m_pkColor)
    {
        stream.WriteBytes(m_pkColor, static_cast<std::uint32_t>(m_usVertices * sizeof(NiColorA)));
    }
    // One link per property type, empty where the polygon has none, preceded by their number; this
    // is the list that ReadLinkList takes back in.
    stream.Write(static_cast<std::uint32_t>(NiProperty::MAX_TYPES));
    for (std::int32_t type = 0; type < NiProperty::MAX_TYPES; ++type)
    {
        stream.WriteLink(PropertyAt(type));
    }
}

bool NiScreenPolygon::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* polygon = static_cast<const NiScreenPolygon*>(other);
    if (m_usVertices != polygon->m_usVertices)
    {
        return false;
    }
    // Two absent arrays are equal, and one absent array is a difference. The structures are
    // compared as flat runs of floats, so 4 vertices mean 12 floats for positions, 8 for texture
    // coordinates and 16 for colours. One count serves both sides, which is why the vertex counts
    // are compared first.
    const auto sameArray = [this](const float* a, const float* b, std::uint32_t perVertex)
    { return (a == nullptr) == (b == nullptr) && (!a || EqualFloatArrays(a, b, perVertex * m_usVertices)); };
    if (!sameArray(m_pkVertex ? &m_pkVertex[0].x : nullptr, polygon->m_pkVertex ? &polygon->m_pkVertex[0].x : nullptr,
                   3) ||
        !sameArray(m_pkTexture ? &m_pkTexture[0].u : nullptr,
                   polygon->m_pkTexture ? &polygon->m_pkTexture[0].u : nullptr, 2) ||
        !sameArray(m_pkColor ? &m_pkColor[0].r : nullptr, polygon->m_pkColor ? &polygon->m_pkColor[0].r : nullptr, 4))
    {
        return false;
    }
    for (std::int32_t type = 0; type < NiProperty::MAX_TYPES; ++type)
    {
        // Compares property pointers, not contents: two polygons are equal only if they share the
        // very same property objects.
        if (PropertyAt(type) != polygon->PropertyAt(type))
        {
            return false;
        }
    }
    return true;
}

void NiScreenPolygon::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiScreenPolygon"));
    strings.push_back(MakeUShortViewerString("m_usVertices", m_usVertices));
    strings.push_back(MakePointerViewerString("m_pkVertex", m_pkVertex));
    strings.push_back(MakePointerViewerString("m_pkTexture", m_pkTexture));
    strings.push_back(MakePointerViewerString("m_pkColor", m_pkColor));
    for (std::int32_t type = 0; type < NiProperty::MAX_TYPES; ++type)
    {
        if (NiProperty* property = PropertyAt(type))
        {
            strings.push_back(MakePointerViewerString(property->GetClassName(), property));
        }
    }
}
