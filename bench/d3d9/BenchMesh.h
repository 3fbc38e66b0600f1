#pragma once
// What the frame benchmarks draw, shared by the Direct3D scene and the raw OpenGL one: a 10 x 25
// quad grid of 500 triangles, wound clockwise as Direct3D draws front faces, placed 5,000 times
// in a 100 x 50 grid over the view with one of four checker textures.
#include <cstdint>
#include <vector>

namespace benchmesh
{
struct Vertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

struct Mesh
{
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

constexpr int kColumns = 25;
constexpr int kRows = 10;
constexpr unsigned kTriangles = kColumns * kRows * 2;
constexpr unsigned kVertices = (kColumns + 1) * (kRows + 1);
constexpr int kMeshes = 5000;

constexpr std::uint8_t kClearRed = 0x20;
constexpr std::uint8_t kClearGreen = 0x30;
constexpr std::uint8_t kClearBlue = 0x40;
constexpr std::uint8_t kAmbientLevel = 0x40;

Mesh BuildMesh();
// Mesh i's world matrix: the sixteen numbers of a Direct3D matrix, row by row, which are the
// same matrix for OpenGL read column by column.
void WorldMatrix(int mesh, float out[16]);
int TextureOfMesh(int mesh);
// Texture i's colour at x, y (0xAARRGGBB).
std::uint32_t Texel(int texture, int x, int y);
} // namespace benchmesh
