/*
 * Computes the benchmark scene from constants and indices alone, one mesh in its own space plus a
 * placement, a texture number and texel colours for each index, so repeated calls give identical
 * input.
 */
#include "bench/d3d9/BenchMesh.h"

#include <cmath>

namespace benchmesh
{
Mesh BuildMesh()
{
    Mesh mesh;
    for (int r = 0; r <= kRows; ++r)
    {
        for (int c = 0; c <= kColumns; ++c)
        {
            const float x = static_cast<float>(c) / kColumns - 0.5f;
            const float y = static_cast<float>(r) / kRows - 0.5f;
            const float z = 0.1f * std::sin(x * 6.0f) * std::cos(y * 6.0f);
            mesh.vertices.push_back({x, y, z, 0.0f, 0.0f, -1.0f, x + 0.5f, y + 0.5f});
        }
    }
    for (int r = 0; r < kRows; ++r)
    {
        for (int c = 0; c < kColumns; ++c)
        {
            // Vertices lie row by row, 26 to a row, so b is a's neighbour in the next row: the
            // first quad gives 0, 26, 1 and 1, 26, 27.
            const auto a = static_cast<std::uint16_t>(r * (kColumns + 1) + c);
            const auto b = static_cast<std::uint16_t>(a + kColumns + 1);
            mesh.indices.insert(mesh.indices.end(),
                                {a, b, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 1), b,
                                 static_cast<std::uint16_t>(b + 1)});
        }
    }
    return mesh;
}

void WorldMatrix(int mesh, float out[16])
{
    const float scale = 0.018f;
    for (int i = 0; i < 16; ++i)
    {
        out[i] = 0.0f;
    }
    out[0] = out[5] = out[10] = scale;
    out[15] = 1.0f;
    out[12] = -1.0f + 0.02f * static_cast<float>(mesh % 100);
    out[13] = -1.0f + 0.04f * static_cast<float>(mesh / 100);
    out[14] = 1.5f;
}

int TextureOfMesh(int mesh)
{
    // Meshes 0 to 1,249 get texture 0, the next 1,250 texture 1, and so on.
    return (mesh / (kMeshes / 4)) & 3;
}

std::uint32_t Texel(int texture, int x, int y)
{
    return ((x / 8 + y / 8 + texture) & 1) ? 0xFFFFFFFFu : 0xFF406080u;
}
} // namespace benchmesh
