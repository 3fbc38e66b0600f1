// The size keys: the influence area of the object in hand or in focus grows or shrinks.
#include "base/Application/EventData.h"
#include "game/build/BuildSystemImpl.h"
#include "game/shell/TestImpl.h"
#include "game/shell/TestImplPointerShared.h"

namespace
{
// Selects which of the build system's three resize calls a key leads to.
enum class InfluenceSide
{
    kBoth,
    kWidth,
    kHeight,
};

// The size keys share this function so that the readiness check stands in one place: before the
// game's start has finished, a key changes nothing. A new InfluenceSide value needs its own case
// here, since the switch has no default and would silently ignore it.
void ResizeInfluence(InfluenceSide side, bool grow)
{
    if (!testimplpointer::IsGameReady())
    {
        return;
    }
    BuildSystemImpl* build = BUILDSYSTEM();
    switch (side)
    {
    case InfluenceSide::kBoth:
        build->ResizeInfluenceArea(grow);
        break;
    case InfluenceSide::kWidth:
        build->ResizeInfluenceWidth(grow);
        break;
    case InfluenceSide::kHeight:
        build->ResizeInfluenceHeight(grow);
        break;
    }
}
} // namespace

bool TestImpl::IncBuildSize(const EventData&)
{
    ResizeInfluence(InfluenceSide::kBoth, true);
    // Like the other size handlers, this returns false even after a resize, so the key goes on to
    // the other listeners.
    return false;
}

bool TestImpl::DecBuildSize(const EventData&)
{
    ResizeInfluence(InfluenceSide::kBoth, false);
    return false;
}

bool TestImpl::IncBuildSizeWidth(const EventData&)
{
    ResizeInfluence(InfluenceSide::kWidth, true);
    return false;
}

bool TestImpl::DecBuildSizeWidth(const EventData&)
{
    ResizeInfluence(InfluenceSide::kWidth, false);
    return false;
}

bool TestImpl::IncBuildSizeHeight(const EventData&)
{
    ResizeInfluence(InfluenceSide::kHeight, true);
    return false;
}

bool TestImpl::DecBuildSizeHeight(const EventData&)
{
    ResizeInfluence(InfluenceSide::kHeight, false);
    return false;
}
