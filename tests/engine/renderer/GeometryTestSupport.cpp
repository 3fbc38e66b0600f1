/*
 * Builds small meshes and skin partitions whose contents are computed from the vertex index, so a
 * test can work out what any vertex should hold without stored data. The mesh builders fill arrays
 * made with new[] and pass them to the constructor of the geometry object they return. The
 * partition builder keeps its arrays in unique_ptr members and returns the partition by value.
 */
#include "GeometryTestSupport.h"

NiTriShapeData* MakeShapeData(std::uint16_t vertices, bool normals, bool colors, std::uint16_t sets,
                              std::uint16_t normalSetBits)
{
    auto* positions = new NiPoint3[vertices];
    // Any nonzero normalSetBits gives three runs of normals, stored one after another with the run
    // number in x. With 20 vertices that is 60 normals, and vertex 3 of run 2 is at index 43.
    const std::uint32_t normalRuns = normalSetBits ? 3 : 1;
    NiPoint3* normalArray = normals ? new NiPoint3[vertices * normalRuns] : nullptr;
    NiColorA* colorArray = colors ? new NiColorA[vertices] : nullptr;
    TexCoord* textures = sets ? new TexCoord[static_cast<std::size_t>(vertices) * sets] : nullptr;
    for (std::uint16_t v = 0; v < vertices; ++v)
    {
        const auto f = static_cast<float>(v);
        positions[v] = NiPoint3(f, f + 0.25f, f + 0.5f);
        if (normalArray)
        {
            for (std::uint32_t run = 0; run < normalRuns; ++run)
            {
                normalArray[run * vertices + v] = NiPoint3(static_cast<float>(run), f, 1.0f);
            }
        }
        if (colorArray)
        {
            colorArray[v] = NiColorA(f / 100.0f, 0.5f, 1.0f, 0.25f);
        }
        for (std::uint16_t s = 0; s < sets; ++s)
        {
            // Sets are stored whole, one after another. With 20 vertices, vertex 3 of set 1 is at
            // index 23 and holds (1.3, 0.7).
            textures[s * vertices + v] = TexCoord(s + f / 10.0f, s - f / 10.0f);
        }
    }
    // The triangles form a fan around vertex 0: five vertices give (0, 1, 2), (0, 2, 3) and (0, 3,
    // 4). Below three vertices the count is held at 0, as the subtraction would otherwise wrap in
    // 16 bits.
    const std::uint16_t triangles = vertices >= 3 ? vertices - 2 : 0;
    auto* list = new std::uint16_t[3u * triangles];
    for (std::uint16_t t = 0; t < triangles; ++t)
    {
        list[3 * t] = 0;
        list[3 * t + 1] = static_cast<std::uint16_t>(t + 1);
        list[3 * t + 2] = static_cast<std::uint16_t>(t + 2);
    }
    return new NiTriShapeData(vertices, positions, normalArray, colorArray, textures, sets, normalSetBits, triangles,
                              list);
}

// Makes a single strip that visits the vertices in order, with positions only. It needs at least
// two vertices, because the triangle count is vertices - 2 in 16 bits.
NiTriStripsData* MakeStripsData(std::uint16_t vertices)
{
    auto* positions = new NiPoint3[vertices];
    auto* lengths = new std::uint16_t[1]{vertices};
    auto* list = new std::uint16_t[vertices];
    for (std::uint16_t v = 0; v < vertices; ++v)
    {
        positions[v] = NiPoint3(static_cast<float>(v), 0.0f, 0.0f);
        list[v] = v;
    }
    return new NiTriStripsData(vertices, positions, nullptr, nullptr, nullptr, 0, 0,
                               static_cast<std::uint16_t>(vertices - 2), 1, lengths, list);
}

NiSkinPartition::Partition MakePartition(std::uint16_t vertices, std::uint16_t bonesPerVertex,
                                         std::uint16_t dataVertices)
{
    NiSkinPartition::Partition partition;
    partition.m_usVertexCount = vertices;
    partition.m_usBonesPerVertex = bonesPerVertex;
    partition.m_usBoneCount = bonesPerVertex;
    partition.m_pusBones = std::make_unique<std::uint16_t[]>(bonesPerVertex);
    partition.m_pusVertexMap = std::make_unique<std::uint16_t[]>(vertices);
    partition.m_pfWeights = std::make_unique<float[]>(static_cast<std::size_t>(vertices) * bonesPerVertex);
    partition.m_pucBonePalette = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(vertices) * bonesPerVertex);
    for (std::uint16_t b = 0; b < bonesPerVertex; ++b)
    {
        partition.m_pusBones[b] = b;
    }
    for (std::uint16_t v = 0; v < vertices; ++v)
    {
        // Counts down from the geometry's last vertex: with 10 data vertices and 3 in the
        // partition the map is 9, 8, 7. The partition must not have more vertices than the
        // geometry, or the index wraps.
        partition.m_pusVertexMap[v] = static_cast<std::uint16_t>(dataVertices - 1 - v);
        float sum = 0.0f;
        for (std::uint16_t w = 0; w < bonesPerVertex; ++w)
        {
            // The last bone takes what is left to reach 1: four bones get 0.1, 0.2, 0.3 and 0.4, a
            // single bone gets 1. From six bones on the remainder is negative.
            const float weight = w + 1 < bonesPerVertex ? 0.1f * static_cast<float>(w + 1) : 1.0f - sum;
            partition.m_pfWeights[static_cast<std::size_t>(v) * bonesPerVertex + w] = weight;
            partition.m_pucBonePalette[static_cast<std::size_t>(v) * bonesPerVertex + w] = static_cast<std::uint8_t>(w);
            sum += weight;
        }
    }
    return partition;
}
