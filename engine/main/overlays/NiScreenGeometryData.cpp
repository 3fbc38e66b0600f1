/*
 * Stores screen polygons as separate elements and flattens them into the vertex, colour, texture
 * and triangle arrays of ordinary triangle geometry. Adding takes an element from a locked shared
 * pool, hands it the caller's arrays and puts it in a slot whose index is returned. Adding or
 * removing elements does not touch the flattened arrays; Rebuild has to run before the change
 * shows. Streaming saves the elements slot by slot, beside the base geometry, so their indices
 * survive a round trip. Elements go back to the pool on removal, reload and destruction.
 */
#include "engine/main/overlays/NiScreenGeometryData.h"
#include "engine/main/core/StreamArrays.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/NiTBlockPool.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/render/NiRenderer.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

NI_IMPLEMENT_TYPE_RECORD(NiScreenGeometryData, NiTriShapeData)

namespace
{
using ScreenElement = NiScreenGeometryData::ScreenElement;

constexpr std::uint32_t MaxVertices = 0xFFFF;
constexpr std::uint16_t MaxTextureSets = NiGeometryData::TEXTURE_SET_MASK;

// The pool is shared by every screen-geometry data object, and a background load takes elements
// from it while the main thread may be building its own, so it is taken under a lock. It lives
// until the process ends, so data objects still alive at library shutdown never hold elements
// of a freed pool.
struct ElementPool
{
    std::mutex m_kLock;
    NiTBlockPool<ScreenElement> m_kPool{8};
    std::uint32_t m_uiInUse = 0;
};

ElementPool& Pool()
{
    static ElementPool pool;
    return pool;
}

// The caller owns the element until it is stored in a slot or given to ReturnElement; the in-use
// count changes under the same lock as the pool.
ScreenElement* TakeElement()
{
    ElementPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.m_kLock);
    ++pool.m_uiInUse;
    return pool.m_kPool.Take();
}

void ReturnElement(ScreenElement* element)
{
    // Frees the arrays before pooling, so idle elements hold no memory and the next user starts
    // from an empty one. It happens outside the lock, since the element still belongs to this
    // caller alone.
    element->SetData(0, nullptr, nullptr, nullptr, 0);
    ElementPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.m_kLock);
    --pool.m_uiInUse;
    pool.m_kPool.Return(element);
}

bool SameElement(const ScreenElement* a, const ScreenElement* b)
{
    // Two empty slots are equal; an empty slot and an element are not.
    if (!a || !b)
    {
        return a == b;
    }
    if (a->m_usVertices != b->m_usVertices || a->m_usTextureSets != b->m_usTextureSets)
    {
        return false;
    }
    const std::uint32_t count = a->m_usVertices;
    // The arrays are compared as plain floats: two per position, four per colour, two per texture
    // coordinate. Four vertices with two texture sets compare 8, 16 and 16 floats.
    return EqualFloatArrays(a->m_pkVertex ? &a->m_pkVertex[0].x : nullptr,
                            b->m_pkVertex ? &b->m_pkVertex[0].x : nullptr, 2 * count) &&
           EqualFloatArrays(a->m_pkColor ? &a->m_pkColor[0].r : nullptr, b->m_pkColor ? &b->m_pkColor[0].r : nullptr,
                            4 * count) &&
           EqualFloatArrays(a->m_pkTexture ? &a->m_pkTexture[0].u : nullptr,
                            b->m_pkTexture ? &b->m_pkTexture[0].u : nullptr, 2 * count * a->m_usTextureSets);
}

template <class T> T* ReadArray(NiStream& stream, std::uint32_t count)
{
    // Zero-filled, so a read that stops early leaves no indeterminate values. The caller owns the
    // array, and T must be plain data because its bytes are read directly.
    T* values = new T[count]();
    stream.ReadBytes(values, static_cast<std::uint32_t>(count * sizeof(T)));
    return values;
}
} // namespace

// --- elements ---

NiScreenGeometryData::ScreenElement::~ScreenElement()
{
    // The element owns its three arrays, so whatever is passed to SetData must have been allocated
    // with new[].
    delete[] m_pkVertex;
    delete[] m_pkColor;
    delete[] m_pkTexture;
}

// Takes ownership of the arrays; null means the element has none of that kind. Colours need one
// entry per vertex, and textures need vertices times textureSets entries, one whole set after
// another.
void NiScreenGeometryData::ScreenElement::SetData(std::uint16_t vertices, Point2* positions, NiColorA* colors,
                                                  TexCoord* textures, std::uint16_t textureSets)
{
    if (vertices != m_usVertices)
    {
        // Arrays handed back in are kept: they are the caller's new data.
        if (m_pkVertex != positions)
        {
            delete[] m_pkVertex;
        }
        if (m_pkColor != colors)
        {
            delete[] m_pkColor;
        }
        if (m_pkTexture != textures)
        {
            delete[] m_pkTexture;
        }
        // With the pointers cleared, the deletes below act on null and nothing is freed twice.
        // Going from 4 to 6 vertices with the same position array, that array is skipped above,
        // cleared here and adopted again below.
        m_pkVertex = nullptr;
        m_pkColor = nullptr;
        m_pkTexture = nullptr;
        m_usVertices = vertices;
    }
    // Passing the pointer already held leaves the array alone, which lets a caller edit it in
    // place and hand it back.
    if (m_pkVertex != positions)
    {
        delete[] m_pkVertex;
        m_pkVertex = positions;
    }
    if (m_pkColor != colors)
    {
        delete[] m_pkColor;
        m_pkColor = colors;
    }
    if (m_pkTexture != textures)
    {
        delete[] m_pkTexture;
        m_pkTexture = textures;
    }
    m_usTextureSets = textureSets;
}

void NiScreenGeometryData::ScreenElement::SetRectangle(float left, float top, float width, float height,
                                                       NiColorA* colors, TexCoord* textures, std::uint16_t textureSets)
{
    // An existing four-corner array is overwritten and reused; SetData then recognizes its own
    // pointer. Otherwise SetData frees the old array and adopts the new one.
    Point2* corners = (m_usVertices == 4 && m_pkVertex) ? m_pkVertex : new Point2[4];
    // Corners run top left, bottom left, bottom right, top right, and colours and textures must
    // follow that order. Left 10, top 20, width 30, height 40 gives (10, 20), (10, 60), (40, 60),
    // (40, 20).
    corners[0] = {left, top};
    corners[1] = {left, top + height};
    corners[2] = {left + width, top + height};
    corners[3] = {left + width, top};
    SetData(4, corners, colors, textures, textureSets);
}

// --- data ---

NiObject* NiScreenGeometryData::CreateObject()
{
    return new NiScreenGeometryData;
}

NiScreenGeometryData::NiScreenGeometryData() = default;

NiScreenGeometryData::~NiScreenGeometryData()
{
    RemoveAllElements();
}

std::uint32_t NiScreenGeometryData::GetElementsInUse()
{
    ElementPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.m_kLock);
    return pool.m_uiInUse;
}

// Returns the slot index that GetElement accepts. With reuse on, an empty slot may be filled, so a
// new element does not necessarily get the highest index.
std::uint32_t NiScreenGeometryData::InsertElement(ScreenElement* element)
{
    if (m_bReuseEmptySlots)
    {
        return static_cast<std::uint32_t>(m_kElements.PutInFirstHole(element));
    }
    return m_kElements.Add(element);
}

std::uint32_t NiScreenGeometryData::AddPolygon(std::uint16_t vertices, Point2* positions, NiColorA* colors,
                                               TexCoord* textures, std::uint16_t textureSets)
{
    ScreenElement* element = TakeElement();
    element->SetData(vertices, positions, colors, textures, textureSets);
    return InsertElement(element);
}

std::uint32_t NiScreenGeometryData::AddRectangle(float left, float top, float width, float height, NiColorA* colors,
                                                 TexCoord* textures, std::uint16_t textureSets)
{
    ScreenElement* element = TakeElement();
    element->SetRectangle(left, top, width, height, colors, textures, textureSets);
    return InsertElement(element);
}

// Null means either an index past the end or an empty slot.
NiScreenGeometryData::ScreenElement* NiScreenGeometryData::GetElement(std::uint32_t index) const
{
    return index < m_kElements.GetSize() ? m_kElements.GetAt(index) : nullptr;
}

void NiScreenGeometryData::RemoveAllElements()
{
    // The slots hold plain pointers, so the elements must go back to the pool before the array is
    // emptied. Slots may be empty, hence the test.
    for (std::uint32_t i = 0; i < m_kElements.GetSize(); ++i)
    {
        if (ScreenElement* element = m_kElements.GetAt(i))
        {
            ReturnElement(element);
        }
    }
    m_kElements.RemoveAll();
    m_kElements.SetSize(0);
}

// Works in two passes: the first picks the elements and totals their vertices, triangles and
// texture sets, the second copies them into arrays sized in between. The vertex arrays and
// triangle list are reused when large enough, so repeated rebuilds of similar size need few
// allocations.
void NiScreenGeometryData::Rebuild()
{
    // Elements that would take the vertex count past what 16-bit indices reach are left out.
    std::vector<const ScreenElement*> elements;
    std::uint32_t vertices = 0;
    std::uint32_t triangles = 0;
    std::uint16_t sets = 0;
    bool colors = false;
    for (std::uint32_t i = 0; i < m_kElements.GetSize(); ++i)
    {
        const ScreenElement* element = m_kElements.GetAt(i);
        if (!element)
        {
            continue;
        }
        // The sum is formed in 32 bits and cannot wrap. Skipping does not end the loop, so a
        // later, smaller element may still fit: after 65000 vertices, one of 600 is left out but
        // one of 500 is taken.
        if (vertices + element->m_usVertices > MaxVertices)
        {
            std::fprintf(stderr, "NiScreenGeometryData: element %u left out, more than %u vertices\n", i, MaxVertices);
            continue;
        }
        elements.push_back(element);
        vertices += element->m_usVertices;
        // Elements of fewer than three vertices make no triangle.
        triangles += element->m_usVertices >= 3 ? element->m_usVertices - 2u : 0u;
        // The geometry gets as many sets as its richest element; elements with fewer are padded
        // with default coordinates.
        sets = std::max(sets, std::min(element->m_usTextureSets, MaxTextureSets));
        colors = colors || element->m_pkColor;
    }
    if (elements.empty())
    {
        // No stale triangle may point at vertices that are no longer active.
        m_uiActiveVertices = 0;
        m_usTriangles = 0;
        return;
    }

    if (m_usVertices < vertices)
    {
        // The per-vertex arrays are all sized by m_usVertices, so none can survive when it grows.
        // Normals are dropped and not made again.
        delete[] m_pkVertex;
        delete[] m_pkNormal;
        delete[] m_pkColor;
        delete[] m_pkTexture;
        m_pkVertex = new NiPoint3[vertices]();
        m_pkNormal = nullptr;
        m_pkColor = nullptr;
        m_pkTexture = nullptr;
        // Clears the set count along with the array, so the check further down sees that texture
        // coordinates must be allocated.
        m_usArrayFlags &= static_cast<std::uint16_t>(~TEXTURE_SET_MASK);
        m_usVertices = static_cast<std::uint16_t>(vertices);
    }
    else if (!m_pkVertex)
    {
        m_pkVertex = new NiPoint3[m_usVertices]();
    }
    m_uiActiveVertices = vertices;

    if (!colors)
    {
        // One coloured element is enough to need the array; with none, it is removed.
        delete[] m_pkColor;
        m_pkColor = nullptr;
    }
    else if (!m_pkColor)
    {
        m_pkColor = new NiColorA[m_usVertices]();
    }
    if (sets != GetTextureSets() || (sets && !m_pkTexture))
    {
        delete[] m_pkTexture;
        // Sized by the vertex capacity rather than the active count, because that capacity is the
        // distance between sets.
        m_pkTexture = sets ? new TexCoord[static_cast<std::uint32_t>(sets) * m_usVertices]() : nullptr;
        m_usArrayFlags = static_cast<std::uint16_t>((m_usArrayFlags & ~TEXTURE_SET_MASK) | sets);
    }

    if (GetTriListLength() < 3 * triangles || (triangles && !GetTriList()))
    {
        // Each element adds fewer triangles than vertices, so the total fits 16 bits whenever the
        // vertex count does.
        SetTriangles(static_cast<std::uint16_t>(triangles), new std::uint16_t[3 * triangles]());
    }
    else
    {
        // A longer list is kept and only its used part shrinks.
        m_usTriangles = static_cast<std::uint16_t>(triangles);
    }

    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Coordinates that are not pixel accurate are fractions of the render target: x of 0.5 on a
    // target 640 wide becomes 320. The size is baked in here, so a change of target size needs
    // another Rebuild.
    if (!m_bPixelAccurate)
    {
        // Without a renderer there is no target to scale to; the fractions are kept as they are.
        if (const NiRenderer* renderer = NiRenderer::GetCurrent())
        {
            scaleX = static_cast<float>(renderer->CurrentTargetWidth());
            scaleY = static_cast<float>(renderer->CurrentTargetHeight());
        }
    }

    std::uint16_t* list = GetTriList();
    std::uint32_t index = 0;
    std::uint32_t first = 0;
    for (const ScreenElement* element : elements)
    {
        const std::uint32_t count = element->m_usVertices;
        for (std::uint32_t v = 0; v < count; ++v)
        {
            // An element without positions still occupies its vertices, all at the default point,
            // so the indices of later elements stay right.
            const Point2 point = element->m_pkVertex ? element->m_pkVertex[v] : Point2{};
            m_pkVertex[first + v] = NiPoint3(point.x * scaleX, point.y * scaleY, 0.0f);
            if (colors)
            {
                m_pkColor[first + v] = element->m_pkColor ? element->m_pkColor[v] : NiColorA();
            }
        }
        for (std::uint16_t k = 0; k < sets; ++k)
        {
            // Sets lie one after another, each m_usVertices long. With a capacity of 8 and first
            // at 4, set 1 starts writing at entry 12.
            TexCoord* target = m_pkTexture + static_cast<std::uint32_t>(k) * m_usVertices + first;
            const bool has = element->m_pkTexture && k < element->m_usTextureSets;
            for (std::uint32_t v = 0; v < count; ++v)
            {
                // The element's own sets are packed by its vertex count, not by the capacity used
                // for the target.
                target[v] = has ? element->m_pkTexture[k * count + v] : TexCoord();
            }
        }
        // Makes a fan around the element's first vertex, which suits convex polygons: a quad
        // starting at vertex 4 gives (4, 5, 6) and (4, 6, 7). Writing the test as j + 2 < count
        // avoids the unsigned wrap that count - 2 would have for counts below 2.
        for (std::uint32_t j = 0; j + 2 < count; ++j)
        {
            list[index++] = static_cast<std::uint16_t>(first);
            list[index++] = static_cast<std::uint16_t>(first + j + 1);
            list[index++] = static_cast<std::uint16_t>(first + j + 2);
        }
        first += count;
    }

    // The bound covers the active vertices only: the ones past them keep stale positions.
    if (m_usVertices)
    {
        m_kBound.ComputeFromPoints(vertices, m_pkVertex);
    }
    // Positions, colours, texture coordinates and triangles may all have changed, so the full mask
    // is marked.
    MarkChanged(DIRTY_MASK);
}

// --- streaming ---

void NiScreenGeometryData::ReadOldTriangleList(NiStream& stream)
{
    std::uint16_t vertices = 0;
    std::uint16_t triangles = 0;
    std::uint16_t length = 0;
    stream.Read(vertices);
    stream.Read(triangles);
    stream.Read(length);
    if (stream.IsCorrupt())
    {
        return;
    }
    // The arrays just read by the base class have m_usVertices entries, so this second count may
    // lower that number but not raise it. Without arrays there is nothing to overrun.
    if (vertices > m_usVertices && (m_pkVertex || m_pkNormal || m_pkColor || m_pkTexture))
    {
        stream.MarkCorrupt("a screen geometry claims more vertices than its arrays hold");
        return;
    }
    m_usVertices = vertices;
    if (!length)
    {
        // Without a list no triangle can be answered, so none is claimed.
        SetTriangles(0, nullptr);
        return;
    }
    // The list may be longer than needed but not shorter: two triangles need at least six indices.
    if (length < 3u * triangles)
    {
        stream.MarkCorrupt("a triangle list is shorter than its triangles");
        return;
    }
    auto* list = ReadArray<std::uint16_t>(stream, length);
    // The list is handed over before its entries are checked, so it has an owner even if the check
    // marks the stream corrupt.
    SetTriangles(triangles, list);
    for (std::uint32_t i = 0; i < length && !stream.IsCorrupt(); ++i)
    {
        if (list[i] >= m_usVertices)
        {
            stream.MarkCorrupt("a triangle names a vertex that does not exist");
        }
    }
}

// Returns false only for a corrupt stream. A vertex count of 0 stands for an empty slot, which has
// no further data and leaves the slot unfilled.
bool NiScreenGeometryData::ReadElement(NiStream& stream, std::uint32_t index)
{
    std::uint16_t count = 0;
    stream.Read(count);
    if (stream.IsCorrupt() || count == 0)
    {
        return !stream.IsCorrupt();
    }
    Point2* positions = stream.ReadBool8() ? ReadArray<Point2>(stream, count) : nullptr;
    NiColorA* colors = stream.ReadBool8() ? ReadArray<NiColorA>(stream, count) : nullptr;
    std::uint16_t sets = 0;
    stream.Read(sets);
    // Tested before allocating, so a damaged set count cannot ask for a huge texture array.
    if (sets > MaxTextureSets)
    {
        stream.MarkCorrupt("a screen element has more texture sets than geometry can hold");
    }
    TexCoord* textures = nullptr;
    if (sets && !stream.IsCorrupt())
    {
        textures = ReadArray<TexCoord>(stream, static_cast<std::uint32_t>(sets) * count);
    }
    if (stream.IsCorrupt())
    {
        delete[] positions;
        delete[] colors;
        delete[] textures;
        return false;
    }
    // The pool is used only once all the data have been read, so the failure path above has just
    // the three arrays to free.
    ScreenElement* element = TakeElement();
    element->SetData(count, positions, colors, textures, sets);
    if (index >= m_kElements.GetAllocatedSize())
    {
        m_kElements.SetSize(index + 1);
    }
    m_kElements.StoreAt(index, element);
    return true;
}

void NiScreenGeometryData::ReadFromStream(NiStream& stream)
{
    RemoveAllElements();
    m_uiActiveVertices = 0;
    // Files from this version on hold the triangles in the base class's part. Older ones hold only
    // the general geometry there, with a triangle list of their own after the pixel-accurate flag.
    const bool current = stream.GetFileVersion() >= NiStream::Version(10, 0, 1, 15);
    if (current)
    {
        NiTriShapeData::ReadFromStream(stream);
    }
    else
    {
        NiGeometryData::ReadFromStream(stream);
    }
    m_bPixelAccurate = stream.ReadBool8();
    if (!current)
    {
        ReadOldTriangleList(stream);
    }
    std::uint32_t count = 0;
    stream.Read(count);
    // The array grows as elements arrive, so a damaged count costs no more than the file holds.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        ReadElement(stream, i);
    }
    if (!stream.IsCorrupt())
    {
        // Restores empty slots at the end: with five slots of which the last two are empty, the
        // array has only grown to three by now.
        m_kElements.SetSize(count);
    }
}

void NiScreenGeometryData::WriteToStream(NiStream& stream)
{
    NiTriShapeData::WriteToStream(stream);
    stream.WriteBool8(m_bPixelAccurate);
    stream.Write(m_kElements.GetSize());
    for (std::uint32_t i = 0; i < m_kElements.GetSize(); ++i)
    {
        const ScreenElement* element = m_kElements.GetAt(i);
        // Empty slots are written as a count of 0 to keep later indices in place. An element
        // without vertices is written the same way and comes back as an empty slot.
        const std::uint16_t count = element ? element->m_usVertices : 0;
        stream.Write(count);
        if (!count)
        {
            continue;
        }
        stream.WriteBool8(element->m_pkVertex != nullptr);
        if (element->m_pkVertex)
        {
            stream.WriteBytes(element->m_pkVertex, static_cast<std::uint32_t>(count * sizeof(Point2)));
        }
        stream.WriteBool8(element->m_pkColor != nullptr);
        if (element->m_pkColor)
        {
            stream.WriteBytes(element->m_pkColor, static_cast<std::uint32_t>(count * sizeof(NiColorA)));
        }
        // Without a texture array the set count is written as 0, since ReadElement expects
        // coordinates to follow any other count.
        const std::uint16_t sets = element->m_pkTexture ? element->m_usTextureSets : 0;
        stream.Write(sets);
        if (sets)
        {
            stream.WriteBytes(element->m_pkTexture, static_cast<std::uint32_t>(sets * count * sizeof(TexCoord)));
        }
    }
}

bool NiScreenGeometryData::IsEqualTo(const NiObject* other) const
{
    if (!NiTriShapeData::IsEqualTo(other))
    {
        return false;
    }
    // The cast rests on the base comparison having already established that both objects are of
    // the same type.
    const auto* data = static_cast<const NiScreenGeometryData*>(other);
    if (m_bPixelAccurate != data->m_bPixelAccurate || GetElementCount() != data->GetElementCount() ||
        GetElementArraySize() != data->GetElementArraySize())
    {
        return false;
    }
    // Every used slot is compared, so elements past the first holes count too.
    for (std::uint32_t i = 0; i < GetElementArraySize(); ++i)
    {
        if (!SameElement(GetElement(i), data->GetElement(i)))
        {
            return false;
        }
    }
    return true;
}

void NiScreenGeometryData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    // Goes straight to NiGeometryData, so strings that NiTriShapeData itself might add are not
    // included.
    NiGeometryData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiScreenGeometryData"));
    strings.push_back(MakeBoolViewerString("m_bPixelAccurate", m_bPixelAccurate));
    strings.push_back(MakeUIntViewerString("Num Elements", GetElementCount()));
}
