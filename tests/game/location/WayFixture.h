#pragma once
// Ways over the location fixture: the definitions "way" and "waypoint" of "special" (the waypoint
// an actor of the visitor shape, so that it can plan its walk), a terrain of 9 points of 200 and
// the path-finding library's flat 800 x 800 ground mesh over its first quarter, and the game's variable schema.
#include "LocationFixture.h"

#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <string>

class WayFixture : public LocationFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    void WriteData() override;
    std::string ExtraTypes() const override;

    static GameObjectPtr Object(std::uint32_t id);
};
