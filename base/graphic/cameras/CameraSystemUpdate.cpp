// CameraSystemImpl::UpdateCamera: a camera object's variables onto its node and engine camera.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"

namespace
{
// A zoom of 0 or below would give an infinite or mirrored frustum.
constexpr float kSmallestZoom = 0.1f;
// Height-to-width of a 4:3 screen, for a camera that has no target to measure.
constexpr float kDefaultAspect = 3.0f / 4.0f;
} // namespace

void CameraSystemImpl::UpdateCamera(const GameObjectPtr& object)
{
    if (!object || !object->TestBool(CAMERA) || object->GetId() == 0)
    {
        return;
    }
    NiNode* node = nullptr;
    NiCamera* camera = FindCamera(object->GetId(), &node);
    if (!camera)
    {
        return;
    }

    GameObject& source = *object;
    const Vec3f rotation = *source.Vec3At(ROTATION);
    const Vec3f translation = *source.Vec3At(TRANSLATION);
    const Vec3f offset = *source.Vec3At(OFFSET);
    const Vec3f heading = *source.Vec3At(HEADING);
    const float nearPlane = *source.FloatAt(NEARPLANE);
    const float farPlane = *source.FloatAt(FARPLANE);
    const float lodScale = *source.FloatAt(LODSCALE);
    float zoom = *source.FloatAt(ZOOM);
    if (!(zoom > 0.0f))
    {
        zoom = kSmallestZoom;
    }

    Matrix3x3 view;
    view.ComposeFromAngles(heading.z, heading.y, heading.x - EngineMathConstants::HalfPi);
    camera->SetRotate(view);
    camera->SetTranslate(offset);

    // The aspect value is the target's height to width, capped by ASPECT.
    const NiRenderer* renderer = camera->GetRenderer();
    const float width = renderer ? static_cast<float>(renderer->CurrentTargetWidth()) : 0.0f;
    const float height = renderer ? static_cast<float>(renderer->CurrentTargetHeight()) : 0.0f;
    const bool measured = width > 0.0f && height > 0.0f;
    float aspect = measured ? height / width : kDefaultAspect;
    if (source.HasFloat(ASPECT) && aspect > *source.FloatAt(ASPECT))
    {
        aspect = *source.FloatAt(ASPECT);
    }
    const float extent = 1.0f / zoom;
    Frustum frustum;
    if (source.HasBool(FOVBYWIDTH) && source.TestBool(FOVBYWIDTH))
    {
        frustum = Frustum(-extent / aspect, extent / aspect, extent, -extent, nearPlane, farPlane, false);
    }
    else
    {
        frustum = Frustum(-extent, extent, aspect * extent, -aspect * extent, nearPlane, farPlane, false);
    }
    ApplyFrustumToCamera(frustum, *camera);
    camera->SetLODAdjust(lodScale);

    Matrix3x3 placement;
    placement.ComposeFromAngles(rotation.z, rotation.y, rotation.x);
    node->SetRotate(placement);
    node->SetTranslate(translation);

    // A capped aspect shows bars above and below the picture, of equal height.
    if (measured)
    {
        const float shown = width * aspect / height;
        if (shown < 1.0f)
        {
            ViewportRect port = camera->GetViewPort();
            port.m_top = 1.0f - (1.0f - shown) / 2.0f;
            port.m_bottom = (1.0f - shown) / 2.0f;
            camera->SetViewPort(port);
        }
    }

    node->UpdateTree(0.0f);
    if (object->GetId() == m_masterId)
    {
        m_masterRotation = camera->GetWorldRotate();
        m_masterPosition = camera->GetWorldTranslate();
    }
}
