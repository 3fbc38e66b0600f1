// The park's service models: the gate visitors come in by, the toilet block at three wears, the
// ice-cream stand and the meat feeders.
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/ParkModels.h"
#include "tools/scenegen/ParkPalette.h"

#include <string>

namespace
{
// The park's gate, 300 long (x), 100 wide (y) and 400 high: visitors come out of it along +x,
// the way it faces, so it is a passage along x between four stone pillars, with beams along
// both sides, a rail at hip height on either hand and a yellow sign over the front.
GeneratedScene ParkEntrance()
{
    MeshBuilder gate;
    for (const float x : {-150.0f, 120.0f})
    {
        for (const float y : {-50.0f, 30.0f})
        {
            AddPaintedBox(gate, NiPoint3(x, y, 0.0f), NiPoint3(x + 30.0f, y + 20.0f, 330.0f), Paint::Stone);
        }
    }
    for (const float y : {-50.0f, 30.0f})
    {
        AddPaintedBox(gate, NiPoint3(-150.0f, y, 300.0f), NiPoint3(150.0f, y + 20.0f, 330.0f), Paint::DarkWood);
        AddPaintedBox(gate, NiPoint3(-120.0f, y + 5.0f, 70.0f), NiPoint3(120.0f, y + 15.0f, 80.0f), Paint::Wood);
    }
    AddPaintedBox(gate, NiPoint3(125.0f, -50.0f, 330.0f), NiPoint3(145.0f, 50.0f, 400.0f), Paint::Yellow);
    AddPaintedBox(gate, NiPoint3(145.0f, -40.0f, 345.0f), NiPoint3(150.0f, 40.0f, 385.0f), Paint::Red);
    return PaintedScene("special", "entrance", gate, 150.0f, 50.0f, 400.0f);
}

// The toilet block, 300 x 300 x 300, its door and sign on the front (+x) where guests go in.
GeneratedScene ToiletBlock(const char* name, float wear)
{
    MeshBuilder block;
    AddPaintedBox(block, NiPoint3(-140.0f, -140.0f, 0.0f), NiPoint3(140.0f, 140.0f, 240.0f), Paint::Tile);
    AddPaintedBox(block, NiPoint3(140.0f, -40.0f, 0.0f), NiPoint3(146.0f, 40.0f, 200.0f), Paint::DarkWood);
    AddPaintedBox(block, NiPoint3(140.0f, -120.0f, 150.0f), NiPoint3(146.0f, -60.0f, 210.0f), Paint::White);
    AddPaintedBox(block, NiPoint3(140.0f, 60.0f, 150.0f), NiPoint3(146.0f, 120.0f, 210.0f), Paint::Blue);
    AddPaintedFrustum(block, 0.0f, 0.0f, 240.0f, 300.0f, 150.0f, 150.0f, 60.0f, 60.0f, Paint::Red);
    const std::string picture = std::string(name) + "_paint.tga";
    return PaintedScene("building", name, block, 150.0f, 150.0f, 300.0f, picture, MakeWornParkPalette(wear));
}

// The ice-cream stand, 200 x 200 x 260: a cream-coloured cart on wheels with a pink and white
// sunshade on a pole.
GeneratedScene IceCreamStand()
{
    MeshBuilder stand;
    for (const float x : {-70.0f, 50.0f})
    {
        for (const float y : {-62.0f, 50.0f})
        {
            AddPaintedBox(stand, NiPoint3(x, y, 0.0f), NiPoint3(x + 20.0f, y + 12.0f, 30.0f), Paint::Black);
        }
    }
    AddPaintedBox(stand, NiPoint3(-80.0f, -50.0f, 15.0f), NiPoint3(80.0f, 50.0f, 110.0f), Paint::Cream);
    AddPaintedBox(stand, NiPoint3(-82.0f, -52.0f, 110.0f), NiPoint3(82.0f, 52.0f, 118.0f), Paint::Pink);
    AddPaintedBox(stand, NiPoint3(-3.0f, -3.0f, 118.0f), NiPoint3(3.0f, 3.0f, 220.0f), Paint::White);
    AddPaintedFrustum(stand, 0.0f, 0.0f, 210.0f, 230.0f, 100.0f, 100.0f, 90.0f, 90.0f, Paint::Pink);
    AddPaintedFrustum(stand, 0.0f, 0.0f, 230.0f, 260.0f, 90.0f, 90.0f, 0.0f, 0.0f, Paint::White);
    return PaintedScene("service/food", "icecreamstand", stand, 100.0f, 100.0f, 260.0f);
}

// A meat feeder: a foot, a pole and an arm with a hook the meat hangs from, 40 x 40 x `height`.
GeneratedScene MeatFeeder(const char* folder, const char* name, float height)
{
    MeshBuilder feeder;
    AddPaintedBox(feeder, NiPoint3(-20.0f, -20.0f, 0.0f), NiPoint3(20.0f, 20.0f, 6.0f), Paint::DarkStone);
    AddPaintedBox(feeder, NiPoint3(-16.0f, -4.0f, 6.0f), NiPoint3(-8.0f, 4.0f, height - 6.0f), Paint::DarkWood);
    AddPaintedBox(feeder, NiPoint3(-16.0f, -3.0f, height - 6.0f), NiPoint3(20.0f, 3.0f, height), Paint::DarkWood);
    AddPaintedBox(feeder, NiPoint3(12.0f, -1.5f, height - 30.0f), NiPoint3(15.0f, 1.5f, height - 6.0f), Paint::Metal);
    return PaintedScene(folder, name, feeder, 20.0f, 20.0f, height);
}
} // namespace

void AddParkServiceScenes(std::vector<GeneratedScene>& scenes)
{
    scenes.push_back(ParkEntrance());
    scenes.push_back(ToiletBlock("toiletblock_new", 0.0f));
    scenes.push_back(ToiletBlock("toiletblock_used", 0.5f));
    scenes.push_back(ToiletBlock("toiletblock_old", 1.0f));
    scenes.push_back(IceCreamStand());
    scenes.push_back(MeatFeeder("special", "meatfeeder", 180.0f));
    scenes.push_back(MeatFeeder("animaldevice", "fleshfeeder", 160.0f));
}
