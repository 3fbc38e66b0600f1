#include "game/build/CSnapSystemImplShared.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "game/build/BuildSystemShared.h"

#include <cmath>

namespace snapsystem
{
GameObjectPtr FindObject(std::uint32_t id)
{
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

NiPoint3 HeadingVector(float angle)
{
    Matrix3x3 turn;
    turn.SetRotationAboutZ(angle);
    return turn.MultiplyPoint(NiPoint3(1.0f, 0.0f, 0.0f));
}

float HeadingOf(const GameObjectPtr& object)
{
    return Vec3Or0(object, ROTATION).z;
}

NiPoint3 NormalizedOrZero(const NiPoint3& v)
{
    const float length = v.Length();
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        return NiPoint3();
    }
    return v * (1.0f / length);
}

float HorizontalDistance(const NiPoint3& a, const NiPoint3& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool LiesAhead(const GameObjectPtr& object, const GameObjectPtr& neighbour)
{
    const NiPoint3 from = Vec3Or0(object, TRANSLATION);
    const NiPoint3 to = Vec3Or0(neighbour, TRANSLATION);
    const NiPoint3 direction = NormalizedOrZero(NiPoint3(to.x - from.x, to.y - from.y, 0.0f));
    return direction * HeadingVector(HeadingOf(object)) >= 0.0f;
}

bool GroundHeightAt(float x, float y, float& height)
{
    return SingletonExists<TerrainImpl>() && TERRAIN()->GetHeightAt(nullptr, x, y, height);
}

bool StandsOnGround(const GameObjectPtr& object)
{
    const NiPoint3 at = Vec3Or0(object, TRANSLATION);
    float ground = 0.0f;
    return GroundHeightAt(at.x, at.y, ground) && at.z <= ground + 2.0f;
}

bool IsFinitePoint(const NiPoint3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
} // namespace snapsystem
