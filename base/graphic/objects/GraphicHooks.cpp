/*
 * Passes calls from the graphics on to the systems above them through the function pointers of the
 * installed GraphicHooks table. Calls whose empty answer is simple go through Tell, or through Ask
 * with the value to answer when the entry is empty. The others fetch the entry themselves, call it
 * and return, and otherwise do the fallback work: zeroing the outputs, or writing straight into
 * the camera object or the terrain. An entry that is set replaces its fallback completely; the two
 * never both run.
 */
#include "base/graphic/objects/GraphicHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/math/ScalarFunctions.h"

// The answer is a reference either way: the entry's own, or `out` untouched. Without an entry an
// object already in `out` comes back as it was, so the returned reference alone does not tell that
// something was made.
GameObjectPtr& CreateIndicationObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                      std::uint32_t id, std::uint32_t childId)
{
    if (const auto create = GraphicHooks::Get().createIndicationObject)
    {
        return create(out, name, folder, id, childId);
    }
    return out;
}

void ActivateIndicationObject(const GameObjectPtr& object, bool withChildren)
{
    GraphicHooks::Tell(&GraphicHooks::activateIndicationObject, object, withChildren);
}

void DestroyIndicationObject(std::uint32_t id)
{
    GraphicHooks::Tell(&GraphicHooks::destroyIndicationObject, id);
}

float CurrentSnow()
{
    return GraphicHooks::Ask(&GraphicHooks::currentSnow, 0.0f);
}

const void* CollisionRecordOf(GameObject& object)
{
    return GraphicHooks::Ask(&GraphicHooks::collisionRecord, nullptr, object);
}

std::int32_t ShapeOutlinePointCount(const void* record)
{
    return GraphicHooks::Ask(&GraphicHooks::shapeOutlinePoints, 0, record);
}

bool ShapeOutlineOf(const void* record, std::vector<NiPoint3>& out, float factor)
{
    // With no entry the answer is false and `out` keeps its old contents, since nothing here
    // clears it.
    return GraphicHooks::Ask(&GraphicHooks::shapeOutline, false, record, out, factor);
}

void CameraSetTargetMove(const GameObjectPtr& object, const NiPoint3& translation, const NiPoint3& rotation,
                         std::int32_t animation)
{
    GraphicHooks::Tell(&GraphicHooks::setTargetMove, object, translation, rotation, animation);
}

void CameraAccumulateMotion(const GameObjectPtr& object, std::int32_t animation, NiPoint3& translation,
                            NiPoint3& rotation, bool subtract)
{
    // Both vectors are running values for the entry to change in place, so with no entry they keep
    // what the caller had gathered; CameraGetAnimationMotion zeroes them instead.
    GraphicHooks::Tell(&GraphicHooks::accumulateAnimationMotion, object, animation, translation, rotation, subtract);
}

void CameraGetAnimationMotion(const GameObjectPtr& object, std::int32_t animation, NiPoint3& translation,
                              NiPoint3& rotation)
{
    if (const auto motion = GraphicHooks::Get().getAnimationMotion)
    {
        motion(object, animation, translation, rotation);
        return;
    }
    translation = NiPoint3(0.0f, 0.0f, 0.0f);
    rotation = NiPoint3(0.0f, 0.0f, 0.0f);
}

void CameraGetCurrentMove(const GameObjectPtr& object, NiPoint3& translation, NiPoint3& rotation)
{
    if (const auto move = GraphicHooks::Get().getCurrentMove)
    {
        move(object, translation, rotation);
        return;
    }
    translation = NiPoint3(0.0f, 0.0f, 0.0f);
    rotation = NiPoint3(0.0f, 0.0f, 0.0f);
}

void CameraSetHeading(const GameObjectPtr& object, float angle)
{
    if (const auto set = GraphicHooks::Get().setHeading)
    {
        set(object, angle);
        return;
    }
    if (object && object->HasVec3(ROTATION))
    {
        // Only z is replaced; x and y stay. The angle is normalised on this path alone, an entry
        // receives it as the caller gave it.
        object->Vec3At(ROTATION)->z = NormalizeAngle(angle);
        // The write above goes through a bare pointer, so the change has to be marked separately.
        object->SetVec3Changed(ROTATION);
    }
}

void CameraSetTranslation(const GameObjectPtr& object, const NiPoint3& translation)
{
    if (const auto set = GraphicHooks::Get().setTranslation)
    {
        set(object, translation);
        return;
    }
    if (object && object->HasVec3(TRANSLATION))
    {
        *object->Vec3At(TRANSLATION) = translation;
        object->SetVec3Changed(TRANSLATION);
    }
}

void CameraSetSlideMode(const GameObjectPtr& object, bool on)
{
    if (const auto set = GraphicHooks::Get().setSlideMode)
    {
        set(object, on);
        return;
    }
    // Unlike the vector fallbacks, this one sets no changed flag.
    if (object && object->HasBool(SLIDEMODE))
    {
        *object->BoolAt(SLIDEMODE) = on;
    }
}

void CameraSetDiveMode(const GameObjectPtr& object, bool on)
{
    if (const auto set = GraphicHooks::Get().setDiveMode)
    {
        set(object, on);
        return;
    }
    if (object && object->HasBool(DIVEMODE))
    {
        *object->BoolAt(DIVEMODE) = on;
    }
}

void CameraUpdateMove(const GameObjectPtr& object)
{
    GraphicHooks::Tell(&GraphicHooks::updateMove, object);
}

float CameraStandHeight(const GameObjectPtr& object, float& firstTilt, float& secondTilt)
{
    // Cleared before the call because Ask supplies only the returned height when the entry is
    // empty; the tilts would otherwise keep the caller's old values.
    firstTilt = 0.0f;
    secondTilt = 0.0f;
    return GraphicHooks::Ask(&GraphicHooks::standHeight, 0.0f, object, firstTilt, secondTilt);
}

float CameraSwimHeight(const GameObjectPtr& object, float& firstTilt, float& secondTilt)
{
    firstTilt = 0.0f;
    secondTilt = 0.0f;
    return GraphicHooks::Ask(&GraphicHooks::swimHeight, 0.0f, object, firstTilt, secondTilt);
}

bool IsBuildSystemIdle()
{
    // True when empty, so a program without a build system never appears to be busy building.
    return GraphicHooks::Ask(&GraphicHooks::buildSystemIdle, true);
}

void CollectKindredObjectIds(std::vector<std::uint32_t>& out, const std::wstring& folder, const std::string& kind)
{
    GraphicHooks::Tell(&GraphicHooks::collectObjectIdsByKind, out, folder, kind);
}

void SetTerrainWaterLevel(float level)
{
    if (const auto set = GraphicHooks::Get().setWaterLevel)
    {
        set(level);
        return;
    }
    // Without a terrain the level is dropped, not kept for one created later.
    if (SingletonExists<TerrainImpl>())
    {
        TERRAIN()->m_WaterLevel = level;
    }
}
