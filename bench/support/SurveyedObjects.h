#pragma once
// The neighbourhood the environment survey benchmarks look at: 400 objects of the four kinds it
// counts (plants, animals of two kinds, decorations, droppings) spread over the 1,800 x 1,800 square
// from (24,700, 24,700), filed by the cell partition. `make` creates a placed object at (x, y).
// And the heat radiators they place over the park.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/terrain/CCellPartitionSystemImpl.h"

#include <string>
#include <vector>

namespace benchsupport
{
template <class Make> void PlaceSurveyedObjects(Make make)
{
    for (int i = 0; i < 400; ++i)
    {
        const float x = 24700.0f + static_cast<float>((i * 37) % 1800);
        const float y = 24700.0f + static_cast<float>((i * 91) % 1800);
        GameObjectPtr o = make(x, y);
        switch (i % 4)
        {
        case 0:
            o->AddBool("plant", true);
            o->AddBool("groundfixed", true);
            o->AddVec3("dimension", Vec3f(50.0f, 50.0f, 5.0f));
            o->AddFloat("decay", 0.2f);
            o->AddFloat("attractiveness", 2.0f);
            break;
        case 1:
            o->AddBool("animal", true);
            o->AddString("kind", i % 8 == 1 ? "lion" : "zebra");
            o->AddFloat("attractiveness", 3.0f);
            o->AddStringList("collisioncontextadd", std::vector<std::string>{"animal", "visitor"});
            break;
        case 2:
            o->AddBool("decoration", true);
            o->AddBool("groundfixed", true);
            o->AddVec3("dimension", Vec3f(20.0f, 20.0f, 5.0f));
            o->AddFloat("attractiveness", 1.0f);
            break;
        default:
            o->AddBool("shit", true);
            o->AddFloat("decay", 0.5f);
            o->AddFloat("needdung", 1.0f);
            break;
        }
        CELLPARTITIONSYSTEM()->AddObject(o);
    }
}

// An open heat radiator with an influence of radius 600 (at most 1,000).
inline void MakeOpenHeatRadiator(GameObject& o)
{
    o.AddBool("heatradiator", true);
    o.AddBool("open", true);
    o.AddFloat("influenceradius", 600.0f);
    o.AddFloat("maxinfluenceradius", 1000.0f);
}
} // namespace benchsupport
