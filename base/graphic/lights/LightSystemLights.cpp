// Making a light object's engine light and copying the object's variables into it.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "engine/main/math/ScalarFunctions.h"
#include "engine/main/scene/NiAmbientLight.h"
#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiPointLight.h"
#include "engine/main/scene/NiSpotLight.h"

#include <numbers>

namespace
{
// Turns degrees into radians: 90 degrees become about 1.5708.
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
// Height of every light when it is made: far above the park, so a point light lights it evenly.
constexpr float kInitialLightHeight = 100000.0f;

enum class LightKind
{
    Ambient,
    Directional,
    Point,
    Spot
};

// Later tests win: an object with both ROTATION and SPOTANGLE is a spot light.
LightKind KindOf(const GameObject& object)
{
    // Ambient is what remains when none of the tests hits. An object with ROTATION and ATTENUATION
    // but no SPOTANGLE ends as a point light.
    LightKind kind = LightKind::Ambient;
    if (object.HasVec3(ROTATION))
    {
        kind = LightKind::Directional;
    }
    if (object.HasVec3(ATTENUATION))
    {
        kind = LightKind::Point;
    }
    if (object.HasFloat(SPOTANGLE))
    {
        kind = LightKind::Spot;
    }
    return kind;
}

// The new light has no owner yet, so the caller must put it into a counted pointer at once, as
// AddLight does.
NiLight* MakeLight(LightKind kind)
{
    switch (kind)
    {
    case LightKind::Directional:
        return new NiDirectionalLight;
    case LightKind::Point:
        return new NiPointLight;
    case LightKind::Spot:
        return new NiSpotLight;
    case LightKind::Ambient:
        break;
    }
    return new NiAmbientLight;
}

std::int32_t MasterKindOf(const NiLight* light)
{
    if (NiIsExactKindOf<NiDirectionalLight>(light))
    {
        return kMasterLightDirectional;
    }
    // Tested before the point light, because a spot light is also a point light and would be
    // reported as one.
    if (NiDynamicCast<NiSpotLight>(light))
    {
        return kMasterLightSpot;
    }
    if (NiDynamicCast<NiPointLight>(light))
    {
        return kMasterLightPoint;
    }
    // An ambient master ends here and is published as directional.
    return kMasterLightDirectional;
}
} // namespace

bool LightSystemImpl::AddLight(const GameObjectPtr& object)
{
    if (!object || !object->TestBool(LIGHT))
    {
        return false;
    }
    NiPointer<NiLight> light = MakeLight(KindOf(*object));
    light->SetSwitch(true);

    // Only the height is overwritten; x and y keep the object's values.
    object->Vec3At(TRANSLATION)->z = kInitialLightHeight;
    float pitch = kRadiansPerDegree * *object->FloatAt(DEFAULTPITCH);
    // A direction of -90 degrees is -1.5708 here and about 4.7124 once normalised into [0, 2 pi).
    float direction = kRadiansPerDegree * *object->FloatAt(DEFAULTDIRECTION);
    *object->Vec3At(ROTATION) = NiPoint3(0.0f, NormalizeAngle(pitch), NormalizeAngle(direction));

    // The name decides here, but UpdateLight recognises the master by id 0. A master object must
    // therefore stay unregistered, or its light would not be found for updates.
    if (object->GetName() == L"master")
    {
        m_masterLight = light;
    }
    else
    {
        m_lights.SetAt(object->GetId(), light);
    }
    // Comes after the light is stored, because UpdateLight looks it up in m_masterLight or the
    // map.
    UpdateLight(object);
    return true;
}

void LightSystemImpl::UpdateLight(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const bool isMaster = object->GetId() == 0;
    NiLight* light = isMaster ? m_masterLight.Get() : FindLight(object->GetId());
    if (!light)
    {
        return;
    }
    if (isMaster)
    {
        masterKind = MasterKindOf(light);
    }

    // Copied at once: a missing variable's fallback is shared with the next miss.
    const NiColor ownAmbient = *object->Color3At(AMBIENT);
    const NiColor ownDiffuse = *object->Color3At(DIFFUSE);
    const NiColor ownSpecular = *object->Color3At(SPECULAR);
    const float dimmer = *object->FloatAt(DIMMER);
    // Set 1 replaces just ambient and diffuse; specular and dimmer still come from the object.
    // Placed lights ignore the index.
    if (isMaster && colourSetIndex == 1)
    {
        light->SetAmbientColor(colourSets[1].ambient);
        light->SetDiffuseColor(colourSets[1].diffuse);
    }
    else
    {
        light->SetAmbientColor(ownAmbient);
        light->SetDiffuseColor(ownDiffuse);
    }
    light->SetSpecularColor(ownSpecular);
    light->SetDimmer(dimmer);
    // The renderer's light manager notices changes by the revision: one step per value written.
    light->IncRevision();
    light->IncRevision();
    light->IncRevision();
    light->IncRevision();

    // The point light test covers spot lights too, as they derive from it. Ambient lights have
    // neither place nor direction and are left out.
    if (NiDynamicCast<NiDirectionalLight>(light) || NiDynamicCast<NiPointLight>(light))
    {
        light->SetTranslate(*object->Vec3At(TRANSLATION));
        const NiPoint3 rotation = *object->Vec3At(ROTATION);
        Matrix3x3 rotate;
        // The angles go in as z, y, x: the (0, pitch, direction) that AddLight writes is passed as
        // direction, pitch, 0.
        rotate.ComposeFromAngles(rotation.z, rotation.y, rotation.x);
        light->SetRotate(rotate);
    }
    if (auto* point = NiDynamicCast<NiPointLight>(light))
    {
        // The three parts divide the light by x + y * d + z * d * d at distance d, so (1, 0, 0)
        // means no fall-off.
        const NiPoint3 attenuation = *object->Vec3At(ATTENUATION);
        point->SetConstantAttenuation(attenuation.x);
        point->SetLinearAttenuation(attenuation.y);
        point->SetQuadraticAttenuation(attenuation.z);
        point->IncRevision();
        point->IncRevision();
        point->IncRevision();
    }
    // A spot light has passed through the blocks above as well, so it takes 4 + 3 + 2 = 9 revision
    // steps here, a plain point light 7.
    if (auto* spot = NiDynamicCast<NiSpotLight>(light))
    {
        spot->SetSpotAngle(*object->FloatAt(SPOTANGLE));
        spot->SetSpotExponent(*object->FloatAt(SPOTEXPONENT));
        spot->IncRevision();
        spot->IncRevision();
    }
    // Brings the light's world transform in line with the local one just written.
    light->UpdateTree(0.0f);

    if (isMaster)
    {
        // Set 0 takes the object's own colours even while the light shows set 1, so switching the
        // index back loses nothing.
        colourSets[0].ambient = ownAmbient;
        colourSets[0].diffuse = ownDiffuse;
        colourSets[0].specular = ownSpecular;
        masterDimmer = dimmer;
        // Read back from the light, so an ambient master publishes whatever transform its light
        // has, not the object's variables.
        masterRotation = light->GetRotate();
        masterPosition = light->GetTranslate();
        // Lights shine along their local x axis: without rotation the direction is (1, 0, 0).
        // Unitizing then removes the rounding error of the product.
        masterDirection = masterRotation * NiPoint3(1.0f, 0.0f, 0.0f);
        Point3Unitize(masterDirection);
    }
}
