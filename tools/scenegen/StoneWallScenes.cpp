// The stone wall's models: a square post with a capstone and the two wall pieces the wall tool
// lays between posts, each drawn at its own length.
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/ParkModels.h"
#include "tools/scenegen/ParkPalette.h"

namespace
{
// A post 50 x 50, 280 high: the shaft and a capstone that narrows to the top.
GeneratedScene StoneWallPost()
{
    MeshBuilder post;
    AddPaintedBox(post, NiPoint3(-25.0f, -25.0f, 0.0f), NiPoint3(25.0f, 25.0f, 250.0f), Paint::Stone);
    AddPaintedFrustum(post, 0.0f, 0.0f, 250.0f, 280.0f, 25.0f, 25.0f, 12.0f, 12.0f, Paint::DarkStone);
    return PaintedScene("fence", "stonewall_j", post, 25.0f, 25.0f, 280.0f);
}

// A wall piece `length` long, 40 thick and 250 high, centred on its origin along x: the wall a
// little thinner than its coping, with two darker courses on either face.
GeneratedScene StoneWallPiece(const char* name, float length)
{
    const float half = length * 0.5f;
    MeshBuilder wall;
    AddPaintedBox(wall, NiPoint3(-half, -17.0f, 0.0f), NiPoint3(half, 17.0f, 230.0f), Paint::Stone);
    for (const float z : {70.0f, 150.0f})
    {
        AddPaintedBox(wall, NiPoint3(-half, -19.0f, z), NiPoint3(half, 19.0f, z + 12.0f), Paint::DarkStone);
    }
    AddPaintedBox(wall, NiPoint3(-half, -20.0f, 230.0f), NiPoint3(half, 20.0f, 250.0f), Paint::DarkStone);
    return PaintedScene("fence", name, wall, half, 20.0f, 250.0f);
}
} // namespace

void AddStoneWallScenes(std::vector<GeneratedScene>& scenes)
{
    scenes.push_back(StoneWallPost());
    scenes.push_back(StoneWallPiece("stonewall_long", 400.0f));
    scenes.push_back(StoneWallPiece("stonewall_short", 200.0f));
}
