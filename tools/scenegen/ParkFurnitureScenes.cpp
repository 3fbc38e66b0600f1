// The park's furniture: the seat bench with its two seat nodes, the waste bin, two lamps and two
// statues, each a few painted blocks at its type's size.
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiNode.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/ParkModels.h"
#include "tools/scenegen/ParkPalette.h"

#include <algorithm>
#include <utility>

namespace
{
// The seat bench: 150 long (x), 60 deep (y), 90 high, the backrest along -y and the front +y, as
// the park bench stands. Its seats hang on the nodes "seatleft" and "seatright", on the ground
// under the seat, each turned so that its +x points out of the front, where a guest comes from
// and faces once seated. A seated guest stands where its seat's node is (the mounted pose keeps
// that height) and the figure's sit clip lifts its hips onto a seat 46 high, so the node lies on
// the ground, as the figure's origin does in every other pose.
GeneratedScene SeatBench()
{
    MeshBuilder bench;
    for (const float x : {-70.0f, 62.0f})
    {
        AddPaintedBox(bench, NiPoint3(x, -28.0f, 0.0f), NiPoint3(x + 8.0f, 28.0f, 40.0f), Paint::Metal);
    }
    AddPaintedBox(bench, NiPoint3(-75.0f, -22.0f, 40.0f), NiPoint3(75.0f, 30.0f, 46.0f), Paint::Green);
    AddPaintedBox(bench, NiPoint3(-75.0f, -30.0f, 40.0f), NiPoint3(75.0f, -22.0f, 90.0f), Paint::Green);
    GeneratedScene scene = PaintedScene("decoration", "seatbench", bench, 75.0f, 30.0f, 90.0f);
    Matrix3x3 facingFront;
    facingFront.SetColumns(NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(-1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
    const std::pair<const char*, float> seats[] = {{"seatleft", -37.0f}, {"seatright", 37.0f}};
    for (const auto& [name, x] : seats)
    {
        auto* seat = new NiNode;
        seat->SetName(name);
        seat->SetTranslate(NiPoint3(x, 4.0f, 0.0f));
        seat->SetRotate(facingFront);
        scene.m_spRoot->AttachChild(seat);
    }
    return scene;
}

// A green bin on a post with a darker lid, 40 x 40 x 90.
GeneratedScene WasteBin()
{
    MeshBuilder bin;
    AddPaintedBox(bin, NiPoint3(-4.0f, -4.0f, 0.0f), NiPoint3(4.0f, 4.0f, 20.0f), Paint::Metal);
    AddPaintedFrustum(bin, 0.0f, 0.0f, 20.0f, 82.0f, 16.0f, 16.0f, 20.0f, 20.0f, Paint::Green);
    AddPaintedFrustum(bin, 0.0f, 0.0f, 82.0f, 90.0f, 20.0f, 20.0f, 12.0f, 12.0f, Paint::DarkStone);
    return PaintedScene("decoration", "wastebin", bin, 20.0f, 20.0f, 90.0f);
}

// A lamp: a foot, a post, a glowing glass box and a roof over it, `height` high.
GeneratedScene ParkLamp(const char* name, float height, float post, float glass, Paint colour)
{
    MeshBuilder lamp;
    const float glassLow = height - glass * 2.2f;
    const float glassHigh = height - glass * 0.6f;
    AddPaintedFrustum(lamp, 0.0f, 0.0f, 0.0f, post * 2.0f, post * 2.0f, post * 2.0f, post, post, colour);
    AddPaintedBox(lamp, NiPoint3(-post * 0.5f, -post * 0.5f, post * 2.0f), NiPoint3(post * 0.5f, post * 0.5f, glassLow),
                  colour);
    AddPaintedFrustum(lamp, 0.0f, 0.0f, glassLow, glassHigh, glass * 0.6f, glass * 0.6f, glass, glass, Paint::Glass);
    AddPaintedFrustum(lamp, 0.0f, 0.0f, glassHigh, height, glass * 1.2f, glass * 1.2f, 0.0f, 0.0f, colour);
    const float half = std::max(post * 2.0f, glass * 1.2f);
    return PaintedScene("decoration/lamps", name, lamp, half, half, height);
}

// A stone lion lying on a plinth: 160 long, 80 wide, 200 high.
GeneratedScene LionStatue()
{
    MeshBuilder statue;
    AddPaintedBox(statue, NiPoint3(-80.0f, -40.0f, 0.0f), NiPoint3(80.0f, 40.0f, 90.0f), Paint::DarkStone);
    AddPaintedBox(statue, NiPoint3(-70.0f, -25.0f, 90.0f), NiPoint3(40.0f, 25.0f, 140.0f), Paint::Stone);
    AddPaintedBox(statue, NiPoint3(20.0f, -30.0f, 110.0f), NiPoint3(70.0f, 30.0f, 175.0f), Paint::Stone);
    AddPaintedBox(statue, NiPoint3(40.0f, -18.0f, 150.0f), NiPoint3(80.0f, 18.0f, 200.0f), Paint::Stone);
    AddPaintedBox(statue, NiPoint3(40.0f, -22.0f, 90.0f), NiPoint3(78.0f, -8.0f, 102.0f), Paint::Stone);
    AddPaintedBox(statue, NiPoint3(40.0f, 8.0f, 90.0f), NiPoint3(78.0f, 22.0f, 102.0f), Paint::Stone);
    return PaintedScene("decoration/statues", "lionstatue", statue, 80.0f, 40.0f, 200.0f);
}

// A broken column: a plinth, a standing stump and a fallen drum beside it, 120 x 80 x 150.
GeneratedScene BrokenStatue()
{
    MeshBuilder statue;
    AddPaintedBox(statue, NiPoint3(-60.0f, -40.0f, 0.0f), NiPoint3(20.0f, 40.0f, 30.0f), Paint::DarkStone);
    AddPaintedFrustum(statue, -20.0f, 0.0f, 30.0f, 150.0f, 22.0f, 22.0f, 18.0f, 18.0f, Paint::Stone);
    AddPaintedBox(statue, NiPoint3(25.0f, -20.0f, 0.0f), NiPoint3(60.0f, 20.0f, 36.0f), Paint::Stone);
    return PaintedScene("decoration/statues", "brokenstatue", statue, 60.0f, 40.0f, 150.0f);
}
} // namespace

void AddParkFurnitureScenes(std::vector<GeneratedScene>& scenes)
{
    scenes.push_back(SeatBench());
    scenes.push_back(WasteBin());
    scenes.push_back(ParkLamp("streetlamp", 400.0f, 8.0f, 20.0f, Paint::Black));
    scenes.push_back(ParkLamp("lantern", 160.0f, 5.0f, 15.0f, Paint::DarkWood));
    scenes.push_back(LionStatue());
    scenes.push_back(BrokenStatue());
}
