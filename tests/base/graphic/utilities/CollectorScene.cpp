/*
 * Builds flat test ground from indexed triangle grids, and a camera that looks straight down at
 * it. MakeGround calls MakeGroundTile for each place in a square layout, hangs the tiles under one
 * node and updates the tree once at the end. Tile vertices stay local to the tile, so only its
 * translation places it. What comes back is a raw pointer to a new object, for the caller to hold.
 */
#include "CollectorScene.h"

#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/math/Matrix3x3.h"

NiTriShape* MakeGroundTile(std::uint32_t cells, float x, float y)
{
    const std::uint32_t side = cells + 1;
    auto* positions = new NiPoint3[side * side];
    for (std::uint32_t row = 0; row < side; ++row)
    {
        for (std::uint32_t column = 0; column < side; ++column)
        {
            positions[row * side + column] = NiPoint3(static_cast<float>(column), static_cast<float>(row), 0.0f);
        }
    }
    const std::uint32_t triangles = 2 * cells * cells;
    auto* indices = new std::uint16_t[3 * triangles];
    std::uint16_t* write = indices;
    for (std::uint32_t row = 0; row < cells; ++row)
    {
        for (std::uint32_t column = 0; column < cells; ++column)
        {
            // With cells = 2, side is 3, and the cell at row 1, column 1 gets corner 4, right 5,
            // up 7 and across 8.
            const auto corner = static_cast<std::uint16_t>(row * side + column);
            const auto right = static_cast<std::uint16_t>(corner + 1);
            const auto up = static_cast<std::uint16_t>(corner + side);
            const auto across = static_cast<std::uint16_t>(up + 1);
            // Counter-clockwise seen from above: the normal points up.
            *write++ = corner;
            *write++ = right;
            *write++ = across;
            *write++ = corner;
            *write++ = across;
            *write++ = up;
        }
    }
    // Both counts are cut to 16 bits. Triangles set the tighter limit: 181 cells give 65522, while
    // 182 would give 66248 and wrap.
    auto* tile = new NiTriShape(new NiTriShapeData(static_cast<std::uint16_t>(side * side), positions, nullptr, nullptr,
                                                   nullptr, 0, 0, static_cast<std::uint16_t>(triangles), indices));
    tile->SetTranslate(NiPoint3(x, y, 0.0f));
    return tile;
}

NiNode* MakeGround(std::uint32_t tiles, std::uint32_t cells)
{
    auto* root = new NiNode;
    for (std::uint32_t row = 0; row < tiles; ++row)
    {
        for (std::uint32_t column = 0; column < tiles; ++column)
        {
            root->AttachChild(
                MakeGroundTile(cells, static_cast<float>(column * cells), static_cast<float>(row * cells)));
        }
    }
    root->UpdateTree(0.0f);
    return root;
}

NiCamera* MakeCameraLookingDown(float x, float y, float height, float halfX, float halfY)
{
    auto* camera = new NiCamera;
    // Looking along local +x; world direction -z, up +y, right +x (direction x up).
    Matrix3x3 rotate;
    rotate.SetColumns(NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f));
    camera->SetRotate(rotate);
    camera->SetTranslate(NiPoint3(x, y, height));
    // The sides are slopes at distance 1, so halfX = 50 at height 100 becomes 0.5 and reaches 50
    // again on the ground. The height must exceed 1, or the ground lies before the near plane.
    camera->SetViewFrustum(
        Frustum(-halfX / height, halfX / height, halfY / height, -halfY / height, 1.0f, 2.0f * height, false));
    camera->UpdateTree(0.0f);
    return camera;
}
