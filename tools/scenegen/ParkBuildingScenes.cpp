// The park's larger buildings and plant: the diner, the stable, the fountain, the cooling unit and
// the heat radiator, and the rail laid without posts; each a few painted blocks at its type's size,
// its front along +x.
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/ParkModels.h"
#include "tools/scenegen/ParkPalette.h"

namespace
{
// The diner, 1200 x 1000 x 600: cream walls with a band of windows and a door on the front, a
// red hipped roof and a yellow sign over the door.
GeneratedScene Diner()
{
    MeshBuilder diner;
    AddPaintedBox(diner, NiPoint3(-590.0f, -490.0f, 0.0f), NiPoint3(590.0f, 490.0f, 420.0f), Paint::Cream);
    AddPaintedBox(diner, NiPoint3(590.0f, -420.0f, 140.0f), NiPoint3(596.0f, -90.0f, 320.0f), Paint::Glass);
    AddPaintedBox(diner, NiPoint3(590.0f, 90.0f, 140.0f), NiPoint3(596.0f, 420.0f, 320.0f), Paint::Glass);
    AddPaintedBox(diner, NiPoint3(590.0f, -60.0f, 0.0f), NiPoint3(596.0f, 60.0f, 260.0f), Paint::DarkWood);
    AddPaintedBox(diner, NiPoint3(590.0f, -200.0f, 340.0f), NiPoint3(600.0f, 200.0f, 410.0f), Paint::Yellow);
    AddPaintedFrustum(diner, 0.0f, 0.0f, 420.0f, 600.0f, 600.0f, 500.0f, 350.0f, 250.0f, Paint::Red);
    return PaintedScene("service/food", "diner", diner, 600.0f, 500.0f, 600.0f);
}

// The stable, 2000 x 1400 x 800: wooden walls, a dark roof to a ridge along x and a wide door on
// each long side, where its animals go in and out.
GeneratedScene Stable()
{
    MeshBuilder stable;
    AddPaintedBox(stable, NiPoint3(-980.0f, -680.0f, 0.0f), NiPoint3(980.0f, 680.0f, 500.0f), Paint::Wood);
    for (const float y : {-690.0f, 680.0f})
    {
        AddPaintedBox(stable, NiPoint3(-200.0f, y, 0.0f), NiPoint3(200.0f, y + 10.0f, 340.0f), Paint::DarkWood);
    }
    AddPaintedFrustum(stable, 0.0f, 0.0f, 500.0f, 800.0f, 1000.0f, 700.0f, 950.0f, 20.0f, Paint::Brown);
    return PaintedScene("building", "stable", stable, 1000.0f, 700.0f, 800.0f);
}

// The fountain, 600 x 600 x 300: a round-looking stone basin with water in it, a column with a
// bowl and the jet above it.
GeneratedScene Fountain()
{
    MeshBuilder fountain;
    AddPaintedFrustum(fountain, 0.0f, 0.0f, 0.0f, 60.0f, 300.0f, 300.0f, 290.0f, 290.0f, Paint::Stone);
    AddPaintedBox(fountain, NiPoint3(-270.0f, -270.0f, 60.0f), NiPoint3(270.0f, 270.0f, 64.0f), Paint::Blue);
    AddPaintedFrustum(fountain, 0.0f, 0.0f, 60.0f, 200.0f, 35.0f, 35.0f, 25.0f, 25.0f, Paint::Stone);
    AddPaintedFrustum(fountain, 0.0f, 0.0f, 200.0f, 240.0f, 40.0f, 40.0f, 110.0f, 110.0f, Paint::DarkStone);
    AddPaintedFrustum(fountain, 0.0f, 0.0f, 240.0f, 300.0f, 18.0f, 18.0f, 0.0f, 0.0f, Paint::Blue);
    return PaintedScene("building", "fountain", fountain, 300.0f, 300.0f, 300.0f);
}

// The cooling unit, 300 x 200 x 250: a metal cabinet with a grille on its front and a fan housing
// on top.
GeneratedScene CoolingUnit()
{
    MeshBuilder unit;
    AddPaintedBox(unit, NiPoint3(-145.0f, -95.0f, 0.0f), NiPoint3(145.0f, 95.0f, 220.0f), Paint::Metal);
    AddPaintedBox(unit, NiPoint3(145.0f, -70.0f, 40.0f), NiPoint3(150.0f, 70.0f, 180.0f), Paint::Black);
    AddPaintedFrustum(unit, 0.0f, 0.0f, 220.0f, 250.0f, 80.0f, 80.0f, 70.0f, 70.0f, Paint::Blue);
    return PaintedScene("building", "coolingunit", unit, 150.0f, 100.0f, 250.0f);
}

// The heat radiator, 200 x 200 x 250: a red cabinet with dark fins across its front and a chimney.
GeneratedScene HeatRadiator()
{
    MeshBuilder radiator;
    AddPaintedBox(radiator, NiPoint3(-90.0f, -95.0f, 0.0f), NiPoint3(90.0f, 95.0f, 200.0f), Paint::Red);
    for (const float z : {40.0f, 80.0f, 120.0f, 160.0f})
    {
        AddPaintedBox(radiator, NiPoint3(90.0f, -80.0f, z), NiPoint3(100.0f, 80.0f, z + 12.0f), Paint::DarkStone);
    }
    AddPaintedBox(radiator, NiPoint3(-60.0f, -20.0f, 200.0f), NiPoint3(-20.0f, 20.0f, 250.0f), Paint::Metal);
    return PaintedScene("building", "heatradiator", radiator, 100.0f, 100.0f, 250.0f);
}

// The rail laid without posts: one metal bar whose vertices lie at x = -1 and +1, stretched by the
// game between its ends, 10 wide and 20 high.
GeneratedScene JamblessRail()
{
    MeshBuilder rail;
    AddPaintedBox(rail, NiPoint3(-1.0f, -5.0f, 4.0f), NiPoint3(1.0f, 5.0f, 20.0f), Paint::Metal);
    return PaintedScene("fence", "jamblessrail", rail, 1.0f, 5.0f, 20.0f);
}
} // namespace

void AddParkBuildingScenes(std::vector<GeneratedScene>& scenes)
{
    scenes.push_back(Diner());
    scenes.push_back(Stable());
    scenes.push_back(Fountain());
    scenes.push_back(CoolingUnit());
    scenes.push_back(HeatRadiator());
    scenes.push_back(JamblessRail());
}
