/*
 * Builds flat test squares, as indexed triangles or as one strip, and groups them under a node.
 * Both square builders allocate fresh arrays, let FillSquare write the same corner data into them,
 * and differ in the index lists they add. The arrays go to the new geometry object, and nothing
 * here frees them.
 */
#include "PickTestScenes.h"

namespace
{
// Each output array must have room for four entries.
void FillSquare(float x, float y, float height, float half, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                TexCoord* textures)
{
    positions[0] = NiPoint3(x - half, y - half, height);
    positions[1] = NiPoint3(x + half, y - half, height);
    positions[2] = NiPoint3(x + half, y + half, height);
    positions[3] = NiPoint3(x - half, y + half, height);
    for (int k = 0; k < 4; ++k)
    {
        const float f = static_cast<float>(k);
        normals[k] = NiPoint3(f, 0.0f, 1.0f);
        colors[k] = NiColorA(f / 4.0f, 1.0f, 0.0f, 1.0f);
        textures[k] = TexCoord(f, 10.0f * f);
    }
}
} // namespace

NiTriShape* MakeSquare(float x, float y, float height, float half, bool faceDown)
{
    auto* positions = new NiPoint3[4];
    auto* normals = new NiPoint3[4];
    auto* colors = new NiColorA[4];
    auto* textures = new TexCoord[4];
    FillSquare(x, y, height, half, positions, normals, colors, textures);
    // Swapping the last two indices of each triangle reverses its winding: (0, 1, 2) has its
    // normal up, (0, 2, 1) down.
    auto* triangles = faceDown ? new std::uint16_t[6]{0, 2, 1, 0, 3, 2} : new std::uint16_t[6]{0, 1, 2, 0, 2, 3};
    return new NiTriShape(4, positions, normals, colors, textures, 1, 0, 2, triangles);
}

NiTriStrips* MakeSquareStrip(float x, float y, float height, float half)
{
    auto* positions = new NiPoint3[4];
    auto* normals = new NiPoint3[4];
    auto* colors = new NiColorA[4];
    auto* textures = new TexCoord[4];
    FillSquare(x, y, height, half, positions, normals, colors, textures);
    // Strip 1, 2, 0, 3: triangles (1, 2, 0) and, turned, (0, 2, 3).
    auto* lengths = new std::uint16_t[1]{4};
    // The first triangle starts at corner 1, while MakeSquare's starts at corner 0.
    auto* lists = new std::uint16_t[4]{1, 2, 0, 3};
    return new NiTriStrips(new NiTriStripsData(4, positions, normals, colors, textures, 1, 0, 2, 1, lengths, lists));
}

NiNode* MakeNode(std::initializer_list<NiAVObject*> children)
{
    auto* node = new NiNode;
    for (NiAVObject* child : children)
    {
        node->AttachChild(child);
    }
    return node;
}
