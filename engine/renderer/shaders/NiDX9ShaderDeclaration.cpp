/*
 * Describes a vertex layout as streams of entries, turns it into a Direct3D 9 vertex declaration
 * and fills vertex memory in that layout from geometry data. Defining or blanking an entry only
 * marks the layout dirty; BuildD3DDeclaration later works out offsets, strides and the Direct3D
 * object together. FillStream runs that build, opens a chip write or takes the caller's memory,
 * and packs entry by entry through FillEntry. With a skin and no partition, positions, normals and
 * tangent frames are instead collected and deformed together at the end.
 */
#include "engine/renderer/shaders/NiDX9ShaderDeclaration.h"

#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/shaders/NiD3DPackerTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

NI_IMPLEMENT_TYPE_RECORD(NiDX9ShaderDeclaration, NiD3DShaderDeclaration)

namespace
{
// The table below is indexed by parameter type, so its rows must stay in the order of those
// values; type 8, for example, is texture coordinate set 3.
struct StandardUsage
{
    std::uint32_t m_uiUsage;
    std::uint32_t m_uiIndex;
};

// Usage and usage index of parameter types 0-14.
constexpr StandardUsage kStandardUsages[15] = {
    {D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_BLENDWEIGHT, 0}, {D3DDECLUSAGE_BLENDINDICES, 0},
    {D3DDECLUSAGE_NORMAL, 0},   {D3DDECLUSAGE_COLOR, 0},       {D3DDECLUSAGE_TEXCOORD, 0},
    {D3DDECLUSAGE_TEXCOORD, 1}, {D3DDECLUSAGE_TEXCOORD, 2},    {D3DDECLUSAGE_TEXCOORD, 3},
    {D3DDECLUSAGE_TEXCOORD, 4}, {D3DDECLUSAGE_TEXCOORD, 5},    {D3DDECLUSAGE_TEXCOORD, 6},
    {D3DDECLUSAGE_TEXCOORD, 7}, {D3DDECLUSAGE_TANGENT, 0},     {D3DDECLUSAGE_BINORMAL, 0}};

// Both the normals and the set bits are needed, because binormals and tangents are read from
// behind the normals in the same array.
bool DataHasTangentFrames(const NiGeometryData* data)
{
    return data->GetNormals() && data->GetNormalSetBits() != 0;
}

// Software skinning writes three floats; only entries with room for them take it.
bool SkinnableDataType(std::uint32_t dataType)
{
    return dataType == D3DDECLTYPE_FLOAT3 || dataType == D3DDECLTYPE_FLOAT4;
}

// Packing through a partition reads the geometry's arrays at the indices in the vertex map, so an
// index equal to the vertex count is already past the end: with 100 vertices 99 passes and 100
// fails. A partition without a map fails too.
bool PartitionMapFits(const NiSkinPartition::Partition& partition, std::uint32_t dataVertices)
{
    if (!partition.m_pusVertexMap)
    {
        return false;
    }
    for (std::uint32_t v = 0; v < partition.m_usVertexCount; ++v)
    {
        if (partition.m_pusVertexMap[v] >= dataVertices)
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Returns null without a renderer, or when more streams or entries are asked for than the device
// or MAX_ENTRIES_PER_STREAM allows. Each stream gets the same number of entries, which are the
// bounds that DefineEntry and BlankEntry check against.
NiDX9ShaderDeclaration* NiDX9ShaderDeclaration::Make(NiD3DRendererServices* renderer, std::uint32_t entriesPerStream,
                                                     std::uint32_t streams)
{
    if (!renderer || streams > renderer->GetDeviceCaps().MaxStreams || entriesPerStream > MAX_ENTRIES_PER_STREAM)
    {
        return nullptr;
    }
    auto* declaration = new NiDX9ShaderDeclaration;
    declaration->m_pkRenderer = renderer;
    declaration->m_pkVertexBuffers = renderer->GetVertexBufferManager();
    declaration->m_pkDevice = renderer->GetD3DDevice();
    if (declaration->m_pkDevice)
    {
        // The declaration takes its own reference on the device, since it creates Direct3D objects
        // from it later.
        declaration->m_pkDevice->AddRef();
    }
    declaration->m_uiEntriesPerStream = entriesPerStream;
    declaration->m_kStreams.resize(streams);
    for (Stream& stream : declaration->m_kStreams)
    {
        stream.m_kEntries.resize(entriesPerStream);
    }
    return declaration;
}

// The unnamed argument, the shader register, plays no part: an entry is found by stream and
// position alone. False means that the slot does not exist.
bool NiDX9ShaderDeclaration::DefineEntry(std::uint32_t stream, std::uint32_t entry, std::uint32_t,
                                         std::uint32_t parameterType, std::uint32_t dataType, std::uint32_t usage,
                                         std::uint32_t usageIndex, std::uint32_t method)
{
    if (stream >= m_kStreams.size() || entry >= m_kStreams[stream].m_kEntries.size())
    {
        return false;
    }
    // Fixed-function blending reads three weights whatever the program asked for.
    if (parameterType == PARAMETER_BLENDWEIGHT)
    {
        dataType = D3DDECLTYPE_FLOAT3;
    }
    Entry& slot = m_kStreams[stream].m_kEntries[entry];
    // An identical definition keeps the Direct3D object already built, so setting up the same
    // layout again costs no rebuild. The comparison has to come after the blend-weight change
    // above; otherwise a weight entry asked for with another type would look different each time.
    if (slot.m_uiParameterType == parameterType && slot.m_uiDataType == dataType && slot.m_uiUsage == usage &&
        slot.m_uiUsageIndex == usageIndex && slot.m_uiMethod == method)
    {
        return true;
    }
    slot.m_uiParameterType = parameterType;
    slot.m_uiDataType = dataType;
    slot.m_uiUsage = usage;
    slot.m_uiUsageIndex = usageIndex;
    slot.m_uiMethod = method;
    // The size of one entry moves the offsets of those behind it and changes the stride, so the
    // whole layout is worked out again by the next build.
    m_bDirty = true;
    DropD3DDeclaration();
    return true;
}

// Types from 15 up have no row in the table and are refused; their usage has to be given to
// DefineEntry directly.
bool NiDX9ShaderDeclaration::DefineStandardEntry(std::uint32_t entry, std::uint32_t shaderRegister,
                                                 std::uint32_t parameterType, std::uint32_t dataType,
                                                 std::uint32_t stream)
{
    if (parameterType >= std::size(kStandardUsages))
    {
        return false;
    }
    const StandardUsage& standard = kStandardUsages[parameterType];
    return DefineEntry(stream, entry, shaderRegister, parameterType, dataType, standard.m_uiUsage, standard.m_uiIndex,
                       D3DDECLMETHOD_DEFAULT);
}

// A blanked entry takes no bytes: the build skips it and the entries behind it move forward. Only
// the two types are reset, which is enough for DefineEntry to see a difference when the old
// definition is set again.
bool NiDX9ShaderDeclaration::BlankEntry(std::uint32_t entry, std::uint32_t stream)
{
    if (stream >= m_kStreams.size() || entry >= m_kStreams[stream].m_kEntries.size())
    {
        return false;
    }
    Entry& slot = m_kStreams[stream].m_kEntries[entry];
    slot.m_uiParameterType = PARAMETER_UNUSED;
    slot.m_uiDataType = DATA_TYPE_UNUSED;
    // The Direct3D object stays until the next build, which drops it before making a new one.
    m_bDirty = true;
    return true;
}

// The stream itself stays, so the numbers of later streams do not shift; the build merely emits no
// elements for it.
bool NiDX9ShaderDeclaration::BlankStream(std::uint32_t stream)
{
    if (stream >= m_kStreams.size())
    {
        return false;
    }
    for (std::uint32_t entry = 0; entry < m_kStreams[stream].m_kEntries.size(); ++entry)
    {
        BlankEntry(entry, stream);
    }
    return true;
}

// Builds first, because strides are worked out only there. A stream number out of range or a
// stream without used entries gives 0.
std::uint32_t NiDX9ShaderDeclaration::StrideOfStream(std::uint32_t stream)
{
    if (stream >= m_kStreams.size())
    {
        return 0;
    }
    BuildD3DDeclaration();
    return m_kStreams[stream].m_uiStride;
}

// Returns the object already built while nothing has changed, without adding a reference for the
// caller. Otherwise it counts the used entries, lays them out in order stream by stream and
// creates a new object. When creation fails or there is nothing to declare it returns null and
// stays dirty, so the next call tries again.
IDirect3DVertexDeclaration9* NiDX9ShaderDeclaration::BuildD3DDeclaration()
{
    if (!m_bDirty)
    {
        return m_pkD3DDeclaration;
    }
    DropD3DDeclaration();
    std::uint32_t used = 0;
    for (Stream& stream : m_kStreams)
    {
        stream.m_bUsed = false;
        stream.m_uiStride = 0;
        for (const Entry& entry : stream.m_kEntries)
        {
            if (entry.IsUsed())
            {
                stream.m_bUsed = true;
                ++used;
            }
        }
    }
    if (used == 0)
    {
        return nullptr;
    }
    // One element more than the used entries leaves room for the end marker. The array only grows
    // here; after a larger layout the spare elements lie behind the marker, where Direct3D does
    // not read.
    if (m_kElements.size() < used + 1)
    {
        m_kElements.resize(used + 1);
    }
    std::uint32_t element = 0;
    for (std::uint32_t s = 0; s < m_kStreams.size(); ++s)
    {
        Stream& stream = m_kStreams[s];
        if (!stream.m_bUsed)
        {
            continue;
        }
        std::uint32_t offset = 0;
        for (Entry& entry : stream.m_kEntries)
        {
            if (!entry.IsUsed())
            {
                continue;
            }
            // Entries follow each other without padding: three floats, a packed colour and two
            // floats, in this order, get offsets 0, 12 and 16 and a stride of 24.
            entry.m_uiOffset = offset;
            m_kElements[element++] = {static_cast<WORD>(s),
                                      static_cast<WORD>(offset),
                                      static_cast<BYTE>(entry.m_uiDataType),
                                      static_cast<BYTE>(entry.m_uiMethod),
                                      static_cast<BYTE>(entry.m_uiUsage),
                                      static_cast<BYTE>(entry.m_uiUsageIndex & 0xFF)};
            offset += DeclarationTypeSize(entry.m_uiDataType);
        }
        stream.m_uiStride = offset;
    }
    m_kElements[element] = D3DDECL_END();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (!m_pkDevice || FAILED(m_pkDevice->CreateVertexDeclaration(m_kElements.data(), &declaration)) || !declaration)
    {
        return nullptr;
    }
    m_pkD3DDeclaration = declaration;
    m_bDirty = false;
    return m_pkD3DDeclaration;
}

// The count includes streams without used entries, and it is set even when the build fails.
bool NiDX9ShaderDeclaration::DeclarationWithStreamCount(IDirect3DVertexDeclaration9*& declaration,
                                                        std::uint32_t& streams)
{
    declaration = BuildD3DDeclaration();
    streams = static_cast<std::uint32_t>(m_kStreams.size());
    return declaration != nullptr;
}

// Picks the source array, its kind and its stride for one entry, then lets the pack function for
// that data type and kind write the vertices. For the built-in parameters the kind is the number
// of floats per vertex, or 24 plus the bone count for bone indices. Returns 0 when the entry
// cannot be packed, otherwise the pack function's result.
std::uint32_t NiDX9ShaderDeclaration::FillEntry(std::uint32_t vertexCount, NiGeometryData* data, NiSkinInstance*,
                                                NiSkinPartition::Partition* partition,
                                                const NiD3DCustomVertexSource* custom, const Entry& entry,
                                                std::uint32_t stride, void* destination) const
{
    if (entry.m_uiDataType >= DATA_TYPE_UNUSED || !PackerTableExists() || !data || !destination ||
        entry.m_uiParameterType == PARAMETER_UNUSED)
    {
        return 0;
    }
    const std::uint32_t parameter = entry.m_uiParameterType;
    const void* source = nullptr;
    std::uint32_t kind = 0;
    std::uint32_t elementSize = 0;
    std::uint32_t sourceStride = 0;
    const std::uint32_t dataVertices = data->GetVertexCount();
    // The bits besides the custom flag are the number under which the custom source looks up its
    // pointer, sizes and kind.
    if (parameter & PARAMETER_CUSTOM)
    {
        if (!custom ||
            !custom->DescribeCustomData(parameter & ~PARAMETER_CUSTOM, source, elementSize, sourceStride, kind))
        {
            return 0;
        }
    }
    else
    {
        switch (parameter)
        {
        case PARAMETER_POSITION:
            source = data->GetVertices();
            kind = 3;
            elementSize = sourceStride = 12;
            break;
        case PARAMETER_NORMAL:
            source = data->GetNormals();
            kind = 3;
            elementSize = sourceStride = 12;
            break;
        case PARAMETER_BINORMAL:
        case PARAMETER_TANGENT:
            // Data without tangent frames packs zeros: there is nothing after its normals.
            if (DataHasTangentFrames(data))
            {
                // Binormals are the second run of points in the normal array and tangents the
                // third: with 100 vertices they begin at index 100 and 200. The runs are as long
                // as the full vertex count, not the active one.
                source = data->GetNormals() + (parameter == PARAMETER_BINORMAL ? 1u : 2u) * dataVertices;
            }
            kind = 3;
            elementSize = sourceStride = 12;
            break;
        case PARAMETER_COLOR:
            source = data->GetColors();
            kind = 4;
            elementSize = sourceStride = 16;
            break;
        case PARAMETER_BLENDWEIGHT:
        {
            const std::uint32_t bones = partition ? partition->m_usBonesPerVertex : 0;
            if (bones == 0)
            {
                return 0;
            }
            source = partition->m_pfWeights.get();
            // At most three weights are packed, but the stride steps over all that are stored:
            // with 4 bones per vertex the kind is 3, 12 bytes are read and the stride is 16.
            kind = std::min(bones, 3u);
            elementSize = 4 * kind;
            sourceStride = 4 * bones;
            break;
        }
        case PARAMETER_BLENDINDICES:
        {
            const std::uint32_t bones = partition ? partition->m_usBonesPerVertex : 0;
            if (!partition || !partition->m_pucBonePalette || bones == 0 || bones > 4)
            {
                return 0;
            }
            source = partition->m_pucBonePalette.get();
            // Bone indices are one byte each, so 3 bones give kind 27 and a stride of 3. Counts
            // above 4 were turned away above.
            kind = 24 + bones;
            elementSize = sourceStride = bones;
            break;
        }
        default:
            if (parameter < PARAMETER_TEXCOORD0 || parameter > PARAMETER_TEXCOORD7)
            {
                return 0;
            }
            // A texture set that the data lacks leaves the source null instead of returning, so
            // the pack function still runs for the entry.
            if (parameter - PARAMETER_TEXCOORD0 < data->GetTextureSets() && data->GetTextures())
            {
                source = data->TextureSetAt(static_cast<std::uint16_t>(parameter - PARAMETER_TEXCOORD0));
            }
            kind = 2;
            elementSize = sourceStride = 8;
            break;
        }
    }
    const NiD3DPackFunction pack = FindPackFunction(entry.m_uiDataType, kind);
    if (!pack)
    {
        return 0;
    }
    NiD3DPackParameters parameters;
    // Weights and bone indices are stored per partition vertex already. Everything else, custom
    // data included, is stored per geometry vertex and is read through the vertex map: with the
    // map {5, 9}, partition vertex 1 takes position 9 but weight row 1.
    if (partition && parameter != PARAMETER_BLENDWEIGHT && parameter != PARAMETER_BLENDINDICES)
    {
        if (!PartitionMapFits(*partition, dataVertices))
        {
            return 0;
        }
        parameters.m_pusIndices = partition->m_pusVertexMap.get();
    }
    parameters.m_uiDataType = entry.m_uiDataType;
    parameters.m_uiSourceKind = kind;
    parameters.m_uiVertexCount = vertexCount;
    parameters.m_pvSource = source;
    parameters.m_uiSourceElementSize = elementSize;
    parameters.m_uiSourceStride = sourceStride;
    parameters.m_uiDestinationElementSize = DeclarationTypeSize(entry.m_uiDataType);
    parameters.m_uiDestinationStride = stride;
    parameters.m_pvDestination = destination;
    return pack(parameters);
}

// Fills one stream for the whole geometry or, with a partition, for that partition's vertices, and
// returns the chip of the write. Null means failure, except that a null chip simply comes back
// when there are no vertices or the caller supplies the memory. The change bits choose which of
// positions, normals, tangent frames, colours and texture coordinates are written; weights, bone
// indices and custom entries are packed on every call.
NiVBChip* NiDX9ShaderDeclaration::FillStream(NiGeometryData* data, NiSkinInstance* skin,
                                             NiSkinPartition::Partition* partition,
                                             const NiD3DCustomVertexSource* custom, std::uint32_t changes,
                                             NiVBChip* chip, std::uint32_t stream, void* destination)
{
    if (!data)
    {
        return nullptr;
    }
    const std::uint32_t count = partition ? partition->m_usVertexCount : data->GetActiveVertexCount();
    if (count == 0)
    {
        return chip;
    }
    // The build has to come before the stride and the entry offsets are read below, since it sets
    // both.
    IDirect3DVertexDeclaration9* declaration = BuildD3DDeclaration();
    if (!declaration || stream >= m_kStreams.size())
    {
        return nullptr;
    }
    auto* record =
        static_cast<GeometryBufferRecord*>(partition ? partition->m_pkRendererData : data->GetRendererData());
    const std::uint32_t stride = m_kStreams[stream].m_uiStride;
    // A map that does not fit is refused here, before the record is changed. FillEntry would
    // refuse it as well, but its result is not looked at below.
    if (!record || stride == 0 || (partition && !PartitionMapFits(*partition, data->GetVertexCount())))
    {
        return nullptr;
    }
    record->SetDeclaration(declaration);
    // An FVF code and a vertex declaration are alternative ways to describe vertices in Direct3D
    // 9; this record goes by the declaration.
    record->m_uiFVF = 0;
    // The stream count only grows here, so filling stream 0 after stream 1 keeps both.
    if (record->GetStreamCount() <= stream)
    {
        record->SetStreamCount(stream + 1);
    }
    record->SetStride(stream, stride);
    record->m_uiVertexCount = std::max(record->m_uiVertexCount, count);
    if (m_pkRenderer && !m_pkRenderer->UsesPureHardwareProcessing())
    {
        record->m_bSoftwareVP = m_bSoftwareVP;
    }

    NiDX9VertexBufferManager::ChipWrite write;
    // Memory of the caller is neither opened nor closed here. It must hold count times stride
    // bytes, and the chip is only passed through.
    if (destination)
    {
        write.m_pucBase = static_cast<std::uint8_t*>(destination);
        write.m_pkChip = chip;
    }
    else
    {
        const bool isVolatile = data->GetConsistency() == NiGeometryData::CONSISTENCY_PER_DRAW;
        // Asks for count times stride bytes, 2400 for 100 vertices of 24 bytes. From here on the
        // address and the chip come from the write record, not from the chip passed in.
        if (!m_pkVertexBuffers || !m_pkVertexBuffers->BeginChipWrite(record, stream, chip, nullptr, count * stride,
                                                                     !isVolatile, false, changes, write))
        {
            return nullptr;
        }
    }

    // Skinned on the CPU: positions, normals and tangent frames go to the destinations of their
    // entries in one deformation instead of being packed one by one.
    const bool softwareSkinning = skin && !partition && data->GetVertices();
    const bool frames = DataHasTangentFrames(data);
    std::uint8_t* positions = nullptr;
    std::uint8_t* normals = nullptr;
    const Entry* binormalEntry = nullptr;
    const Entry* tangentEntry = nullptr;
    for (const Entry& entry : m_kStreams[stream].m_kEntries)
    {
        if (!entry.IsUsed())
        {
            continue;
        }
        std::uint8_t* at = write.m_pucBase + entry.m_uiOffset;
        const bool skinnable = softwareSkinning && SkinnableDataType(entry.m_uiDataType);
        // In this switch a continue leaves the entry to the deformation or, with its change bit
        // unset, unwritten; a break sends it to FillEntry below.
        switch (entry.m_uiParameterType)
        {
        case PARAMETER_POSITION:
            if (!(changes & NiDX9VertexBufferManager::CHANGE_POSITIONS))
            {
                continue;
            }
            // Only the address is kept here; the deformation runs after the loop, when the outputs
            // of all entries are known.
            if (skinnable)
            {
                positions = at;
                continue;
            }
            break;
        case PARAMETER_NORMAL:
            if (!(changes & NiDX9VertexBufferManager::CHANGE_NORMALS))
            {
                continue;
            }
            // Without normals in the data there is nothing to skin, so the entry goes to FillEntry
            // with a null source.
            if (skinnable && data->GetNormals())
            {
                normals = at;
                continue;
            }
            break;
        case PARAMETER_BINORMAL:
        case PARAMETER_TANGENT:
            if (!(changes & NiDX9VertexBufferManager::CHANGE_NORMALS))
            {
                continue;
            }
            if (skinnable && frames)
            {
                (entry.m_uiParameterType == PARAMETER_BINORMAL ? binormalEntry : tangentEntry) = &entry;
                continue;
            }
            break;
        case PARAMETER_COLOR:
            if (!(changes & NiDX9VertexBufferManager::CHANGE_COLORS))
            {
                continue;
            }
            break;
        default:
            if (entry.m_uiParameterType >= PARAMETER_TEXCOORD0 && entry.m_uiParameterType <= PARAMETER_TEXCOORD7 &&
                !(changes & NiDX9VertexBufferManager::CHANGE_TEXTURES))
            {
                continue;
            }
            break;
        }
        FillEntry(count, data, skin, partition, custom, entry, stride, at);
    }
    if (softwareSkinning)
    {
        // The skin writes binormals and tangents only as a pair; a lone one is packed unskinned.
        if (!normals || !binormalEntry || !tangentEntry)
        {
            // A complete pair also ends up here when no normals are being skinned, for instance
            // because the layout has no normal entry or stores it in a type without room for three
            // floats.
            for (const Entry* lone : {binormalEntry, tangentEntry})
            {
                if (lone)
                {
                    FillEntry(count, data, skin, partition, custom, *lone, stride, write.m_pucBase + lone->m_uiOffset);
                }
            }
            binormalEntry = tangentEntry = nullptr;
        }
        NiPoint3* binormals =
            binormalEntry ? reinterpret_cast<NiPoint3*>(write.m_pucBase + binormalEntry->m_uiOffset) : nullptr;
        NiPoint3* tangents =
            tangentEntry ? reinterpret_cast<NiPoint3*>(write.m_pucBase + tangentEntry->m_uiOffset) : nullptr;
        // The outputs are interleaved in the stream, so each starts at its entry's offset and
        // moves on by the stream's stride. Normals, binormals and tangents can be null here.
        if (positions)
        {
            skin->Deform(data->GetVertices(), data->GetNormals(), count, reinterpret_cast<NiPoint3*>(positions),
                         reinterpret_cast<NiPoint3*>(normals), binormals, tangents, stride);
        }
        else if (normals)
        {
            // Normals are skinned with the positions, and every output shares one stride: skin
            // into scratch memory and copy the directions out.
            const std::uint32_t runs = binormals ? 4 : 2;
            // Each vertex takes a row of points: position, normal and, with a tangent frame,
            // binormal and tangent. With 4 runs the stride is 48 bytes and the normal of vertex 2
            // lies at index 2 * 4 + 1 = 9.
            std::vector<NiPoint3> skinned(static_cast<std::size_t>(count) * runs);
            skin->Deform(data->GetVertices(), data->GetNormals(), count, skinned.data(), skinned.data() + 1,
                         binormals ? skinned.data() + 2 : nullptr, binormals ? skinned.data() + 3 : nullptr,
                         runs * static_cast<std::uint32_t>(sizeof(NiPoint3)));
            NiPoint3* outputs[3] = {reinterpret_cast<NiPoint3*>(normals), binormals, tangents};
            // Run 0 holds the skinned positions, which have no output here, so the copy starts at
            // run 1 and its output is number run - 1.
            for (std::uint32_t run = 1; run < runs; ++run)
            {
                for (std::uint32_t v = 0; v < count; ++v)
                {
                    std::memcpy(reinterpret_cast<std::uint8_t*>(outputs[run - 1]) +
                                    static_cast<std::size_t>(v) * stride,
                                &skinned[static_cast<std::size_t>(v) * runs + run], sizeof(NiPoint3));
                }
            }
        }
    }
    // Only a write that was opened here is closed here, and its chip is handed out only if closing
    // succeeds.
    if (!destination && !m_pkVertexBuffers->EndChipWrite(write))
    {
        return nullptr;
    }
    return write.m_pkChip;
}

// Gives the parameter type and data type that stand for a Direct3D usage. Usages without a case
// here, and texture coordinate sets above 7, return false with the outputs untouched. Set 5, for
// example, gives PARAMETER_TEXCOORD0 + 5 with two floats.
bool ParameterTypeForUsage(std::uint32_t usage, std::uint32_t usageIndex, std::uint32_t& parameterType,
                           std::uint32_t& dataType, std::uint32_t& usageOut, std::uint32_t& usageIndexOut)
{
    switch (usage)
    {
    case D3DDECLUSAGE_POSITION:
        parameterType = NiD3DShaderDeclaration::PARAMETER_POSITION;
        dataType = D3DDECLTYPE_FLOAT3;
        break;
    case D3DDECLUSAGE_BLENDWEIGHT:
        parameterType = NiD3DShaderDeclaration::PARAMETER_BLENDWEIGHT;
        dataType = D3DDECLTYPE_FLOAT3;
        break;
    case D3DDECLUSAGE_BLENDINDICES:
        parameterType = NiD3DShaderDeclaration::PARAMETER_BLENDINDICES;
        dataType = D3DDECLTYPE_D3DCOLOR;
        break;
    case D3DDECLUSAGE_NORMAL:
        parameterType = NiD3DShaderDeclaration::PARAMETER_NORMAL;
        dataType = D3DDECLTYPE_FLOAT3;
        break;
    case D3DDECLUSAGE_TEXCOORD:
        if (usageIndex > 7)
        {
            return false;
        }
        parameterType = NiD3DShaderDeclaration::PARAMETER_TEXCOORD0 + usageIndex;
        dataType = D3DDECLTYPE_FLOAT2;
        break;
    case D3DDECLUSAGE_TANGENT:
        parameterType = NiD3DShaderDeclaration::PARAMETER_TANGENT;
        dataType = D3DDECLTYPE_FLOAT3;
        break;
    case D3DDECLUSAGE_BINORMAL:
        parameterType = NiD3DShaderDeclaration::PARAMETER_BINORMAL;
        dataType = D3DDECLTYPE_FLOAT3;
        break;
    case D3DDECLUSAGE_COLOR:
        parameterType = NiD3DShaderDeclaration::PARAMETER_COLOR;
        dataType = D3DDECLTYPE_D3DCOLOR;
        break;
    default:
        return false;
    }
    usageOut = usage;
    usageIndexOut = 0;
    return true;
}
