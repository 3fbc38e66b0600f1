/*
 * Lays out and writes the vertices of geometry, skin partitions, screen textures and screen
 * polygons as one interleaved fixed-function stream. Each writer works out format and stride,
 * stores them in the drawable's buffer record, gets a place to write through BeginChipWrite,
 * writes the components named by the change bits and finishes with EndChipWrite. That place is
 * either the caller's memory or a range of a vertex buffer, written through a staging copy that
 * reaches the buffer at unlock. The lock taken with a range is held until its unlock, so both
 * belong on one thread, and nested ranges are undone in reverse order.
 */
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"

#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/buffers/PackedColor.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr std::uint32_t kVertexBytes = 12;
constexpr std::uint32_t kTexCoordBytes = 8;

std::uint8_t* VertexAt(std::uint8_t* base, std::uint32_t stride, std::uint32_t vertex)
{
    return base + static_cast<std::size_t>(stride) * vertex;
}

// A null map means vertex v takes colour v; otherwise it takes colour map[v], and the map must
// have been checked before. The four channels become one 32-bit value, the size of a
// D3DFVF_DIFFUSE component.
void WritePackedColors(std::uint8_t* destination, std::uint32_t stride, const NiColorA* colors,
                       const std::uint16_t* map, std::uint32_t count)
{
    for (std::uint32_t v = 0; v < count; ++v)
    {
        const NiColorA& c = colors[map ? map[v] : v];
        const std::uint32_t packed = PackedColor(c.r, c.g, c.b, c.a);
        std::memcpy(VertexAt(destination, stride, v), &packed, sizeof(packed));
    }
}

// Reorders while it copies: with a map of 5, 2 the first vertex written is source element 5 and
// the second is element 2. The map is not tested here; WritePartitionVertices runs VertexMapFits
// first.
template <class T>
void GatherElements(std::uint8_t* destination, std::uint32_t stride, const T* source, const std::uint16_t* map,
                    std::uint32_t count)
{
    for (std::uint32_t v = 0; v < count; ++v)
    {
        std::memcpy(VertexAt(destination, stride, v), &source[map[v]], sizeof(T));
    }
}

// The vertex map of a partition, when every entry names a vertex of the data.
bool VertexMapFits(const NiSkinPartition::Partition& partition, std::uint32_t dataVertices)
{
    if (!partition.m_pusVertexMap)
    {
        return false;
    }
    // One entry out of range refuses the whole map. With 100 data vertices, an entry of 99 passes
    // and 100 fails.
    for (std::uint32_t v = 0; v < partition.m_usVertexCount; ++v)
    {
        if (partition.m_pusVertexMap[v] >= dataVertices)
        {
            return false;
        }
    }
    return true;
}
// A write of fixed-function vertices into one stream: the record takes the format and stride,
// drops any declaration, and grows its vertex count to the write.
void UseOneFixedFunctionStream(GeometryBufferRecord& record, DWORD fvf, std::uint32_t stride, std::uint32_t vertexCount)
{
    record.m_uiFVF = fvf;
    record.SetDeclaration(nullptr);
    if (record.GetStreamCount() == 0)
    {
        record.SetStreamCount(1);
    }
    record.SetStride(0, stride);
    record.m_uiVertexCount = std::max(record.m_uiVertexCount, vertexCount);
}
} // namespace

NiDX9VertexBufferManager::NiDX9VertexBufferManager(IDirect3DDevice9* device) : m_pkDevice(device)
{
    if (m_pkDevice)
    {
        m_pkDevice->AddRef();
    }
}

NiDX9VertexBufferManager::~NiDX9VertexBufferManager()
{
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
}

// Components follow the order the Direct3D vertex format prescribes, each starting where the last
// ended. With normals, colours and one texture set, positions lie at 0, normals at 12, the colour
// at 24 and the texture set at 28, for a stride of 36. A partition with weights moves everything
// after the position by 12, for a stride of 48. Null data gives the default layout.
NiVertexLayout NiDX9VertexBufferManager::ComputeVertexLayout(const NiGeometryData* data,
                                                             const NiSkinPartition::Partition* partition)
{
    NiVertexLayout layout;
    if (!data)
    {
        return layout;
    }
    std::uint32_t offset = kVertexBytes;
    layout.m_uiFVF = D3DFVF_XYZ;
    if (partition && partition->m_usBonesPerVertex > 0)
    {
        // A vertex format has a single position type, so the blended one replaces D3DFVF_XYZ. It
        // has room for three weights however many bones the partition uses.
        layout.m_uiFVF = D3DFVF_XYZB3;
        layout.m_bWeights = true;
        layout.m_uiWeightOffset = offset;
        offset += 3 * sizeof(float);
    }
    if (data->GetNormals())
    {
        layout.m_uiFVF |= D3DFVF_NORMAL;
        layout.m_bNormals = true;
        layout.m_uiNormalOffset = offset;
        offset += kVertexBytes;
    }
    if (data->GetColors())
    {
        layout.m_uiFVF |= D3DFVF_DIFFUSE;
        layout.m_bColors = true;
        layout.m_uiColorOffset = offset;
        offset += sizeof(std::uint32_t);
    }
    std::uint32_t sets = std::min<std::uint32_t>({data->GetTextureSets(), NiD3DPass::StageLimit(), MAX_TEXTURE_SETS});
    // Data without texture sets still gets one 8-byte set when there is a texture stage, so the
    // layout can name more sets than the data has. The writers therefore test the data's own count
    // before reading a set.
    if (sets == 0 && NiD3DPass::StageLimit() > 0)
    {
        sets = 1;
    }
    layout.m_uiTextureSets = sets;
    layout.m_uiTextureOffset = offset;
    layout.m_uiFVF |= sets << D3DFVF_TEXCOUNT_SHIFT;
    layout.m_uiStride = offset + sets * kTexCoordBytes;
    return layout;
}

// Returns staging memory, not the buffer's own; UnlockChipRange copies it over. On success m_kLock
// stays held until that call, on null nothing is held. Size 0 is refused because Direct3D can take
// it as the whole buffer.
void* NiDX9VertexBufferManager::LockChipRange(IDirect3DVertexBuffer9* buffer, std::uint32_t offset, std::uint32_t size,
                                              std::uint32_t lockFlags)
{
    void* device = nullptr;
    if (!buffer || size == 0 || FAILED(buffer->Lock(offset, size, &device, lockFlags)) || !device)
    {
        return nullptr;
    }
    m_kLock.Lock();
    ++m_uiLockCount;
    // Frames are kept for reuse, one per nesting level, so staging memory is allocated only for a
    // new level or a larger range.
    if (m_kFrames.size() <= m_uiLockDepth)
    {
        m_kFrames.emplace_back();
    }
    LockFrame& frame = m_kFrames[m_uiLockDepth++];
    frame.m_pkVB = buffer;
    frame.m_pvDevice = device;
    frame.m_uiSize = size;
    if (frame.m_kStaging.size() < size)
    {
        frame.m_kStaging = std::vector<std::uint8_t>(size);
    }
    // Without either flag the present contents must survive a write of only some components,
    // because the unlock copies the whole range back. New colours alone would otherwise wipe out
    // the positions.
    if (!(lockFlags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)))
    {
        std::memcpy(frame.m_kStaging.data(), device, size);
    }
    return frame.m_kStaging.data();
}

bool NiDX9VertexBufferManager::UnlockChipRange(IDirect3DVertexBuffer9* buffer)
{
    if (!buffer)
    {
        return false;
    }
    // The thread that locked the range already holds this lock, so the lock must let its owner
    // take it again.
    m_kLock.Lock();
    if (m_uiLockDepth == 0)
    {
        m_kLock.Unlock();
        return false;
    }
    // The newest frame decides which buffer is written and unlocked; `buffer` is only tested for
    // null. Ranges must therefore be unlocked in the reverse order of their locking.
    LockFrame& frame = m_kFrames[--m_uiLockDepth];
    std::memcpy(frame.m_pvDevice, frame.m_kStaging.data(), frame.m_uiSize);
    // Kept in a local because the frame is cleared here, and another thread may take it over once
    // the lock is released, before the device unlock below.
    IDirect3DVertexBuffer9* locked = frame.m_pkVB;
    frame.m_pkVB = nullptr;
    frame.m_pvDevice = nullptr;
    frame.m_uiSize = 0;
    // Once for this call, once for the lock LockChipRange took.
    m_kLock.Unlock();
    m_kLock.Unlock();
    return SUCCEEDED(locked->Unlock());
}

bool NiDX9VertexBufferManager::ReplaceStreamChip(GeometryBufferRecord* record, std::uint32_t stream)
{
    if (!record || !record->m_pkGroup || stream >= record->GetStreamCount())
    {
        return false;
    }
    NiGeometryGroup* group = record->m_pkGroup;
    group->TakeBackChip(record, stream);
    NiVBChip* chip = group->HandOutChip(record, stream);
    // The record takes whatever the group answers, null included, so after a refusal it no longer
    // points to the chip it gave back.
    record->SetChip(stream, chip);
    return chip != nullptr;
}

// Only the destination is strided; the source is a tight array. The bytes between two written
// elements, which belong to other components, stay as they are.
void NiDX9VertexBufferManager::CopyElementsStrided(void* destination, const void* source,
                                                   std::uint32_t destinationStride, std::uint32_t elementSize,
                                                   std::uint32_t count)
{
    auto* to = static_cast<std::uint8_t*>(destination);
    const auto* from = static_cast<const std::uint8_t*>(source);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::memcpy(to, from, elementSize);
        to += destinationStride;
        from += elementSize;
    }
}

// Settles where the writer's bytes go. The record must already carry the new format, since the FVF
// comparison reads it from there. `changes` goes in and out: a replaced chip holds none of the
// drawable's vertices, so all bits are set and the writer fills in every component it has. On
// false no range is left locked.
bool NiDX9VertexBufferManager::BeginChipWrite(GeometryBufferRecord* record, std::uint32_t stream, NiVBChip* chip,
                                              void* destination, std::uint32_t bytes, bool mayKeepChip, bool compareFVF,
                                              std::uint32_t& changes, ChipWrite& write)
{
    write = ChipWrite();
    // The caller's memory must have room for the whole write. The chip is passed through untouched
    // and the change bits stay as given.
    if (destination)
    {
        write.m_pucBase = static_cast<std::uint8_t*>(destination);
        write.m_pkChip = chip;
        return true;
    }
    // The chip itself must hold the bytes: the buffer of a shared block is larger than any of
    // its chips, and writing past the chip would overwrite its neighbours.
    bool keep = mayKeepChip && chip && chip->m_pkVB && chip->m_uiSize >= bytes;
    // With the comparison on, a buffer created for another FVF is not kept: a drawable that has
    // gained colours, for instance, gets a new chip.
    if (keep)
    {
        D3DVERTEXBUFFER_DESC desc{};
        keep = SUCCEEDED(chip->m_pkVB->GetDesc(&desc)) && desc.Format == D3DFMT_VERTEXDATA && desc.Size >= bytes &&
               (!compareFVF || desc.FVF == record->m_uiFVF);
    }
    if (!keep)
    {
        if (!ReplaceStreamChip(record, stream))
        {
            return false;
        }
        chip = record->GetChip(stream);
        changes = ~0u;
        if (!chip || !chip->m_pkVB || chip->m_uiSize < bytes)
        {
            return false;
        }
    }
    void* memory = LockChipRange(chip->m_pkVB, chip->m_uiOffset, chip->m_uiSize, chip->m_uiLockFlags);
    if (!memory)
    {
        return false;
    }
    write.m_pucBase = static_cast<std::uint8_t*>(memory);
    write.m_pkChip = chip;
    write.m_bLocked = true;
    return true;
}

// Caller's memory was never locked, so there is nothing to undo and the write counts as done.
bool NiDX9VertexBufferManager::EndChipWrite(const ChipWrite& write)
{
    return !write.m_bLocked || UnlockChipRange(write.m_pkChip->m_pkVB);
}

// Writes the data as a whole, deformed here on the processor when a skin is given. The returned
// chip may differ from the one passed in, because a chip that does not fit is replaced on the way.
NiVBChip* NiDX9VertexBufferManager::WriteGeometryVertices(NiGeometryData* data, NiSkinInstance* skin,
                                                          std::uint32_t changes, NiVBChip* chip, void* destination)
{
    if (!data)
    {
        return nullptr;
    }
    const std::uint32_t count = data->GetActiveVertexCount();
    if (count == 0)
    {
        // No vertices is not a failure: the chip passed in comes back, and neither the record nor
        // a buffer is touched.
        return chip;
    }
    auto* record = static_cast<GeometryBufferRecord*>(data->GetRendererData());
    if (!record)
    {
        return nullptr;
    }
    const NiVertexLayout layout = ComputeVertexLayout(data, nullptr);
    UseOneFixedFunctionStream(*record, layout.m_uiFVF, layout.m_uiStride, count);

    // Unless the caller supplies the memory, per-draw data does not keep its chip: each write gets
    // another one and, with it, all change bits.
    const bool isVolatile = data->GetConsistency() == NiGeometryData::CONSISTENCY_PER_DRAW;
    ChipWrite write;
    if (!BeginChipWrite(record, 0, chip, destination, count * layout.m_uiStride, !isVolatile, true, changes, write))
    {
        return nullptr;
    }
    std::uint8_t* base = write.m_pucBase;
    const std::uint32_t stride = layout.m_uiStride;
    if ((changes & CHANGE_POSITIONS) && data->GetVertices())
    {
        if (skin)
        {
            NiPoint3* normals =
                layout.m_bNormals ? reinterpret_cast<NiPoint3*>(base + layout.m_uiNormalOffset) : nullptr;
            skin->Deform(data->GetVertices(), data->GetNormals(), count, reinterpret_cast<NiPoint3*>(base), normals,
                         nullptr, nullptr, stride);
        }
        else
        {
            CopyElementsStrided(base, data->GetVertices(), stride, kVertexBytes, count);
        }
    }
    // With a skin, the normals come from the Deform call above; copying the data's own here would
    // put undeformed normals beside deformed positions.
    if ((changes & CHANGE_NORMALS) && !skin && layout.m_bNormals)
    {
        CopyElementsStrided(base + layout.m_uiNormalOffset, data->GetNormals(), stride, kVertexBytes, count);
    }
    if ((changes & CHANGE_COLORS) && layout.m_bColors)
    {
        WritePackedColors(base + layout.m_uiColorOffset, stride, data->GetColors(), nullptr, count);
    }
    if (changes & CHANGE_TEXTURES)
    {
        for (std::uint32_t set = 0; set < layout.m_uiTextureSets; ++set)
        {
            if (set < data->GetTextureSets() && data->GetTextures())
            {
                CopyElementsStrided(base + layout.m_uiTextureOffset + set * kTexCoordBytes,
                                    data->TextureSetAt(static_cast<std::uint16_t>(set)), stride, kTexCoordBytes, count);
            }
        }
    }
    if (!EndChipWrite(write))
    {
        return nullptr;
    }
    return write.m_pkChip;
}

// Writes one partition for blending by the device: positions and normals stay undeformed, and the
// weights go beside them. The partition has its own record and its own vertex order, which the map
// translates to the data's, so a data vertex used by two partitions is written once for each.
NiVBChip* NiDX9VertexBufferManager::WritePartitionVertices(NiGeometryData* data, NiSkinInstance*,
                                                           NiSkinPartition::Partition* partition, std::uint32_t changes,
                                                           NiVBChip* chip, void* destination)
{
    if (!data || !partition)
    {
        return nullptr;
    }
    const std::uint32_t count = partition->m_usVertexCount;
    if (count == 0)
    {
        return chip;
    }
    auto* record = static_cast<GeometryBufferRecord*>(partition->m_pkRendererData);
    if (!record)
    {
        return nullptr;
    }
    // Tested before the record or a chip is changed, so a map that does not fit leaves both as
    // they were.
    if (!VertexMapFits(*partition, data->GetVertexCount()))
    {
        OutputDebugStringA("NiDX9VertexBufferManager::WritePartitionVertices> vertex map does not fit the data\n");
        return nullptr;
    }
    const NiVertexLayout layout = ComputeVertexLayout(data, partition);
    UseOneFixedFunctionStream(*record, layout.m_uiFVF, layout.m_uiStride, count);

    const bool isVolatile = data->GetConsistency() == NiGeometryData::CONSISTENCY_PER_DRAW;
    ChipWrite write;
    if (!BeginChipWrite(record, 0, chip, destination, count * layout.m_uiStride, !isVolatile, true, changes, write))
    {
        return nullptr;
    }
    std::uint8_t* base = write.m_pucBase;
    const std::uint32_t stride = layout.m_uiStride;
    const std::uint16_t* map = partition->m_pusVertexMap.get();
    if (changes & CHANGE_POSITIONS)
    {
        if (data->GetVertices())
        {
            GatherElements(base, stride, data->GetVertices(), map, count);
        }
        const std::uint32_t bones = partition->m_usBonesPerVertex;
        // The layout's weight flag implies at least one bone, so bones - 1 below cannot wrap. One
        // bone writes one weight, two bones write one, three and four write three.
        if (layout.m_bWeights && partition->m_pfWeights)
        {
            // The last weight is implied by the others, except that one and three weights are
            // all written; never more than the three the layout has room for.
            const std::uint32_t written = std::min<std::uint32_t>((bones == 1 || bones == 3) ? bones : bones - 1, 3);
            for (std::uint32_t v = 0; v < count; ++v)
            {
                // The weights lie in rows of `bones` floats: with four bones, vertex 2 starts at
                // element 8.
                const float* weights = &partition->m_pfWeights[static_cast<std::size_t>(v) * bones];
                std::memcpy(VertexAt(base + layout.m_uiWeightOffset, stride, v), weights, written * sizeof(float));
                float sum = 0.0f;
                for (std::uint32_t w = 0; w < bones; ++w)
                {
                    sum += weights[w];
                }
                // The sum takes in all the vertex's weights, unwritten ones too. A sum off by more
                // than 0.00001 is only reported; the weights are stored as given.
                if (std::fabs(1.0f - sum) > 0.00001f)
                {
                    char message[96];
                    std::snprintf(message, sizeof(message), "ILLEGAL WEIGHTS! Vertex %4d - Weight Sum %8.5f  (%8.5f)\n",
                                  static_cast<int>(v), static_cast<double>(sum), static_cast<double>(1.0f - sum));
                    OutputDebugStringA(message);
                }
            }
        }
    }
    if ((changes & CHANGE_NORMALS) && layout.m_bNormals)
    {
        GatherElements(base + layout.m_uiNormalOffset, stride, data->GetNormals(), map, count);
    }
    if ((changes & CHANGE_COLORS) && layout.m_bColors)
    {
        WritePackedColors(base + layout.m_uiColorOffset, stride, data->GetColors(), map, count);
    }
    if (changes & CHANGE_TEXTURES)
    {
        for (std::uint32_t set = 0; set < layout.m_uiTextureSets; ++set)
        {
            if (set < data->GetTextureSets() && data->GetTextures())
            {
                GatherElements(base + layout.m_uiTextureOffset + set * kTexCoordBytes, stride,
                               data->TextureSetAt(static_cast<std::uint16_t>(set)), map, count);
            }
        }
    }
    if (!EndChipWrite(write))
    {
        return nullptr;
    }
    return write.m_pkChip;
}

// D3DFVF_XYZRHW marks the positions as already transformed, so the device applies no matrices to
// them. Colours and texture coordinates take part only when given: a vertex has 16 bytes with
// neither, 20 with colours, 24 with texture coordinates and 28 with both.
NiVBChip* NiDX9VertexBufferManager::WriteScreenTextureVertices(GeometryBufferRecord* record, std::uint32_t vertexCount,
                                                               const float* positions, const NiColorA* colors,
                                                               const TexCoord* textures, std::uint32_t changes,
                                                               NiVBChip* chip, void* destination)
{
    if (vertexCount == 0 || !positions)
    {
        return chip;
    }
    // At most 28 bytes a vertex: a count that cannot be laid out in 32 bits of bytes is refused.
    if (!record || vertexCount > 0xFFFFFFFFu / 32)
    {
        return nullptr;
    }
    DWORD fvf = D3DFVF_XYZRHW;
    std::uint32_t stride = 4 * sizeof(float);
    const std::uint32_t colorOffset = stride;
    if (colors)
    {
        fvf |= D3DFVF_DIFFUSE;
        stride += sizeof(std::uint32_t);
    }
    const std::uint32_t textureOffset = stride;
    if (textures)
    {
        fvf |= D3DFVF_TEX1;
        stride += kTexCoordBytes;
    }
    UseOneFixedFunctionStream(*record, fvf, stride, vertexCount);

    ChipWrite write;
    if (!BeginChipWrite(record, 0, chip, destination, vertexCount * stride, true, true, changes, write))
    {
        return nullptr;
    }
    std::uint8_t* base = write.m_pucBase;
    if (changes & SCREEN_TEXTURE_POSITIONS)
    {
        for (std::uint32_t v = 0; v < vertexCount; ++v)
        {
            // The source holds x, y pairs, so vertex 3 reads elements 6 and 7. Depth is fixed at 0
            // and the reciprocal w at 1.
            const float position[4] = {positions[2 * v], positions[2 * v + 1], 0.0f, 1.0f};
            std::memcpy(VertexAt(base, stride, v), position, sizeof(position));
        }
    }
    if ((changes & SCREEN_TEXTURE_COLORS) && colors)
    {
        WritePackedColors(base + colorOffset, stride, colors, nullptr, vertexCount);
    }
    if ((changes & SCREEN_TEXTURE_TEXTURES) && textures)
    {
        CopyElementsStrided(base + textureOffset, textures, stride, kTexCoordBytes, vertexCount);
    }
    if (!EndChipWrite(write))
    {
        return nullptr;
    }
    return write.m_pkChip;
}

// The format follows the arrays the polygon has: 12 bytes for the position, 4 more with colours
// and 8 more with texture coordinates. A polygon without a buffer record is refused, so it must
// have been given one before.
NiVBChip* NiDX9VertexBufferManager::WriteScreenPolygonVertices(NiScreenPolygon* polygon, float a, float b,
                                                               std::uint32_t changes, NiVBChip* chip, void* destination)
{
    if (!polygon)
    {
        return nullptr;
    }
    const std::uint32_t count = polygon->GetVertexCount();
    if (count == 0)
    {
        return chip;
    }
    auto* record = static_cast<GeometryBufferRecord*>(polygon->GetRendererData());
    if (!record)
    {
        return nullptr;
    }
    DWORD fvf = D3DFVF_XYZ;
    std::uint32_t stride = kVertexBytes;
    const std::uint32_t colorOffset = stride;
    if (polygon->GetColors())
    {
        fvf |= D3DFVF_DIFFUSE;
        stride += sizeof(std::uint32_t);
    }
    const std::uint32_t textureOffset = stride;
    if (polygon->GetTextures())
    {
        fvf |= D3DFVF_TEX1;
        stride += kTexCoordBytes;
    }
    UseOneFixedFunctionStream(*record, fvf, stride, count);

    ChipWrite write;
    if (!BeginChipWrite(record, 0, chip, destination, count * stride, true, true, changes, write))
    {
        return nullptr;
    }
    std::uint8_t* base = write.m_pucBase;
    if ((changes & SCREEN_POLYGON_POSITIONS) && polygon->GetVertices())
    {
        const NiPoint3* vertices = polygon->GetVertices();
        for (std::uint32_t v = 0; v < count; ++v)
        {
            // The same f becomes the depth and scales x and y, so dividing by the depth gives back
            // the polygon's own x and y. With a = 1, b = 2 and a vertex at (0.5, 0.25, 3), f is 7
            // and the position is (3.5, 1.75, 7).
            const float f = a + b * vertices[v].z;
            const float position[3] = {vertices[v].x * f, vertices[v].y * f, f};
            std::memcpy(VertexAt(base, stride, v), position, sizeof(position));
        }
    }
    if ((changes & SCREEN_POLYGON_COLORS) && polygon->GetColors())
    {
        WritePackedColors(base + colorOffset, stride, polygon->GetColors(), nullptr, count);
    }
    if ((changes & SCREEN_POLYGON_TEXTURES) && polygon->GetTextures())
    {
        CopyElementsStrided(base + textureOffset, polygon->GetTextures(), stride, kTexCoordBytes, count);
    }
    // For a locked range, this is where the staged vertices reach the buffer, so the chip is
    // handed back only after it succeeds.
    if (!EndChipWrite(write))
    {
        return nullptr;
    }
    return write.m_pkChip;
}
