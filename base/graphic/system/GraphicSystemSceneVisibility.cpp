// Whether an object is drawn in the current pass: the camera's side planes, the hidden states,
// the view distance (doubled for fences and their parts), the range modes and what each extra
// pass leaves out.
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/data/GraphicDataKind.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "engine/main/math/Frustum.h"
#include "engine/main/scene/NiCamera.h"

#include <algorithm>
#include <cmath>

bool GraphicSystemImpl::InsideSidePlanes(const NiCamera& camera, const NiPoint3& centre, float radius)
{
    // Near and far are left out: an object behind the near plane but within the sides is judged
    // by its distance alone. A sphere of a damaged save (NaN) lies outside.
    const FrustumPlanes& planes = camera.GetFrustumPlanes();
    for (int plane = FrustumPlanes::LEFT_PLANE; plane <= FrustumPlanes::BOTTOM_PLANE; ++plane)
    {
        if (!(planes.m_akPlanes[plane].Distance(centre) > -radius))
        {
            return false;
        }
    }
    return true;
}

namespace
{
bool IsFencePart(const GameObject& object)
{
    return object.TestBool(FENCE) || object.TestBool(JAMBLESSRAIL) || object.TestBool(JAMB) || object.TestBool(PILLAR);
}

float LargestComponent(const NiPoint3& point)
{
    return std::max({point.x, point.y, point.z});
}
} // namespace

bool GraphicSystemImpl::IsVisible(NiCamera* camera, GameObject& object, GraphicObject* graphic, bool& inFrustum,
                                  bool forced, NiCamera* secondCamera)
{
    inFrustum = false;
    if (!camera)
    {
        return false;
    }
    float viewDistance = object.hideDistance * distanceScale4;
    if (!(viewDistance >= 0.0f))
    {
        // A damaged level or save: a negative or NaN distance shows the object nowhere, as its
        // registration does.
        if (m_reportedDistances.insert(object.GetId()).second)
        {
            LogConsoleFormat(LOGSOURCE(), L"view distance of (#/#) is unusable: 0 taken", object.GetFolder(),
                             object.GetName());
        }
        viewDistance = 0.0f;
    }

    inFrustum = InsideSidePlanes(*camera, object.boundingCentre, object.boundingRadius);

    bool visible = inFrustum;
    bool hidden = false;
    if (object.TestBool(INVISIBLE))
    {
        hidden = true;
    }
    else if (inFrustum && object.HasFloat(CAMERABASEDHIDEDISTANCE))
    {
        const float heightOverGround = CAMERASYSTEM()->m_masterPosition.z - TERRAIN()->GetDefaultTerrainHeight();
        hidden = *object.FloatAt(CAMERABASEDHIDEDISTANCE) < heightOverGround;
    }
    if (hidden)
    {
        visible = false;
    }

    float distance = graphic ? graphic->cameraDistance : 0.0f;
    // A hidden object stays hidden whatever HIDEONSTOP says; one outside the view is judged only
    // when forced.
    const bool judged = !hidden && (inFrustum || forced);
    if (judged)
    {
        if (inFrustum && IsFencePart(object))
        {
            viewDistance *= 2.0f;
        }
        const NiPoint3 translation =
            object.HasVec3(TRANSLATION) ? *object.Vec3At(TRANSLATION) : static_cast<NiPoint3>(object.boundingCentre);
        if (secondCamera)
        {
            distance = (translation - secondCamera->GetWorldLocation()) * secondCamera->GetWorldDirection();
        }
        else
        {
            distance = (translation - CAMERASYSTEM()->m_masterPosition).Length();
        }
        if (object.TestBool(HIDEONSTOP))
        {
            visible = !object.TestBool(STARTED);
        }
        if (visible)
        {
            visible = InRange(camera, object, graphic, distance, viewDistance);
        }
    }

    if (graphic)
    {
        if ((graphic->secondFlags & GraphicObject::kSecondBatchable) != 0 && !hidden)
        {
            visible = true;
        }
        graphic->cameraDistance = distance;
        graphic->hidden = hidden;
        const auto passBit = static_cast<std::uint8_t>(pass & 0xF);
        if ((pass & RenderPass::Normal) != 0)
        {
            graphic->seenInNormalPass = visible;
        }
        if (visible)
        {
            graphic->passBits |= passBit;
        }
        else
        {
            graphic->passBits &= static_cast<std::uint8_t>(~passBit);
        }
    }
    return visible;
}

bool GraphicSystemImpl::InRange(NiCamera* camera, GameObject& object, GraphicObject* graphic, float distance,
                                float viewDistance)
{
    bool visible = true;
    const NiPoint3 dimension = object.HasVec3(DIMENSION) ? *object.Vec3At(DIMENSION) : NiPoint3{0.0f, 0.0f, 0.0f};
    // The range value is the object's show distance: mode 1 keeps the one its data gave (drawn
    // within it plus the object's largest half-size), mode 2 (a show distance of 0) has it worked
    // out here from the object's size.
    if (object.visibilityMode == 2)
    {
        object.showDistance = dimension.Length() * 1.1f + camera->GetViewFrustum().m_fNear;
        visible = !(object.showDistance < distance);
    }
    else if (object.visibilityMode != 0 && distance > object.showDistance + LargestComponent(dimension))
    {
        visible = false;
    }
    if (object.TestBool(NORANGEDCULLING))
    {
        return visible;
    }
    if (!(distance < viewDistance))
    {
        return false;
    }
    if ((pass & RenderPass::WaterReflection) != 0)
    {
        const GraphicConfig& config = *GRAPHICCONFIG();
        if (object.TestBool(NOREFLECTION))
        {
            return false;
        }
        const bool actor = graphic && graphic->entryKind == kGraphicDataActor;
        if ((config.waterReflection <= 1 && actor) || config.mirrorHideDistanceFactor * viewDistance <= distance ||
            config.mirrorMinObjectSize >= 2.0f * dimension.z)
        {
            return false;
        }
    }
    else if ((pass & RenderPass::ShadowMap) != 0)
    {
        // Within its view distance an object casts its shadow by SHADOW alone.
        visible = object.TestBool(SHADOW) && !(graphic && distance > graphic->shadowDistance);
    }
    return visible;
}
