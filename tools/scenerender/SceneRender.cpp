/*
 * Loads a scene file, gathers its drawable objects under one root, draws a single frame and saves
 * the back buffer as a PNG. The root's world bound decides whether there is anything to draw and
 * where a camera without a given eye stands. That makes the order matter: the root is updated
 * before its bound is read, the camera is aimed before the headlight copies its rotation, and the
 * frame is closed before its pixels are saved. Failures come back as false with the reason in the
 * caller's string.
 */
#include "tools/scenerender/SceneRender.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/images/NiPNGReader.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/textures/NiDevImageConverter.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3dx9/D3DX9Tex.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Places the camera and its frustum; false when it cannot look at the target.
bool AimCamera(NiCamera& camera, const BoundSphere& bound, const SceneRenderOptions& options, std::string& error)
{
    // Every distance below scales with the radius, so a bound without size falls back to 1 to keep
    // the eye off the target and the far plane beyond the near one.
    const float radius = bound.m_fRadius > 0.0f ? bound.m_fRadius : 1.0f;
    const NiPoint3 target = options.m_bHasTarget ? options.m_kTarget : bound.m_kCenter;
    NiPoint3 eye = options.m_kEye;
    if (!options.m_bHasEye)
    {
        // Back along -y (or -x for a y-up view) and up by half as much.
        NiPoint3 up = options.m_kUp;
        Point3Unitize(up);
        // Tests the unit up vector, so (0, 5, 0) counts as y-up and steps back along -z, while the
        // default (0, 0, 1) steps back along -y. Either way the step back is not parallel to the
        // up axis.
        const NiPoint3 back = std::fabs(up.y) > 0.9f ? NiPoint3(0.0f, 0.0f, -1.0f) : NiPoint3(0.0f, -1.0f, 0.0f);
        eye = target + back * (2.5f * radius) + up * (1.25f * radius);
    }
    camera.SetTranslate(eye);
    // Carries the new eye into the camera's world transform before it is aimed at a point given in
    // world space.
    camera.UpdateTree(0.0f);
    if (!camera.LookAtWorldPoint(target, options.m_kUp))
    {
        error = "the camera cannot look at the target from the eye with that up vector";
        return false;
    }
    const float distance = (eye - target).Length();
    // Half extents at distance 1 from the eye: 60 degrees gives tan(30) = 0.577, and a 640 x 480
    // picture widens that to 0.770.
    const float halfHeight = std::tan(options.m_fFieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float halfWidth = halfHeight * static_cast<float>(options.m_uiWidth) / static_cast<float>(options.m_uiHeight);
    // With the default eye and target the distance is about 2.8 radii, so near is about 0.4 and
    // far about 6.8 radii, which encloses the bound. An eye close to or inside the bound makes the
    // difference negative, and 0.01 keeps the near plane in front of the eye.
    const float nearPlane = std::max(0.01f, (distance - 2.0f * radius) * 0.5f);
    const float farPlane = distance + 4.0f * radius;
    camera.SetViewFrustum(Frustum(-halfWidth, halfWidth, halfHeight, -halfHeight, nearPlane, farPlane, false));
    camera.UpdateTree(0.0f);
    return true;
}
} // namespace

bool RenderSceneFile(const std::string& scenePath, const std::string& picturePath, const SceneRenderOptions& options,
                     std::string& error)
{
    // The height is a divisor in the camera's aspect ratio, so zero must be refused before aiming.
    if (options.m_uiWidth == 0 || options.m_uiHeight == 0)
    {
        error = "the picture needs a width and a height";
        return false;
    }
    // Scene files may name PNG pictures; the plain converter reads only pictures inside them.
    auto* converter = new NiDevImageConverter;
    converter->AddReader(new NiPNGReader);
    NiImageConverter::SetImageConverter(converter);

    NiStream stream;
    if (!stream.LoadFile(scenePath.c_str()))
    {
        error = scenePath + ": " + stream.GetLastErrorMessage();
        return false;
    }
    NiPointer<NiNode> root = new NiNode;
    for (std::uint32_t top = 0; top < stream.GetObjectCount(); ++top)
    {
        // Top objects that are not scene objects have no place in the tree and are passed over.
        if (auto* object = NiDynamicCast<NiAVObject>(stream.GetObjectAt(top)))
        {
            root->AttachChild(object);
        }
    }
    // World transforms and bounds come from this update; the bound test below and the camera
    // placement rely on them.
    root->UpdateTree(0.0f);
    root->RefreshPropertyStates();
    root->RefreshEffectStates();
    if (root->GetWorldBound().m_fRadius <= 0.0f)
    {
        error = scenePath + ": nothing to draw";
        return false;
    }

    // The final 0 keeps a driver the caller has already set in the environment. It has to come
    // before the device check, which is the first use of the video layer here.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        error = std::string("no OpenGL 3.3 core context: ") + reason;
        return false;
    }
    RegisterD3D9Module();
    NiDX9RendererPtr renderer =
        NiDX9Renderer::CreateRenderer(options.m_uiWidth, options.m_uiHeight, 0, nullptr, nullptr, 0, 0, 0,
                                      D3DFMT_UNKNOWN, 1, 1, NiDX9Renderer::FRAMEBUFFER_MODE_LOCKABLE, 1, 0);
    if (!renderer)
    {
        error = NiRenderer::GetLastErrorText();
        return false;
    }
    NiPointer<NiCamera> camera = new NiCamera;
    // The bound is read before the headlight joins the root, so the light has no part in the
    // framing.
    bool drawn = AimCamera(*camera, root->GetWorldBound(), options, error);
    if (drawn && options.m_bHeadlight)
    {
        // A light shines along its local +x, as the camera looks.
        auto* light = new NiDirectionalLight;
        // The root is a new node without a transform of its own, so the camera's world rotation
        // can serve as the light's local one.
        light->SetRotate(camera->GetWorldRotate());
        light->SetDiffuseColor(NiColor(1.0f, 1.0f, 1.0f));
        light->SetAmbientColor(NiColor(0.3f, 0.3f, 0.3f));
        light->SetSpecularColor(NiColor(0.0f, 0.0f, 0.0f));
        root->AttachChild(light);
        light->AttachAffectedNode(root);
        // The light was attached after the first update, so the tree needs its transforms and
        // effect lists refreshed again before the light counts.
        root->UpdateTree(0.0f);
        root->RefreshEffectStates();
    }
    // When aiming failed, the error text is already set and control goes straight to the releases
    // below.
    if (drawn)
    {
        camera->SetScene(root);
        camera->SetRenderer(renderer);
        const std::uint32_t rgb = options.m_uiBackground;
        // Splits 0xRRGGBB into channels from 0 to 1: 0x404040 gives 64 / 255, about 0.25, for
        // each.
        renderer->StoreBackgroundColor(NiColor(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                                               static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                                               static_cast<float>(rgb & 0xFF) / 255.0f));
        renderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER);
        renderer->OpenFrame();
        camera->CullAndDrawScene();
        renderer->CloseFrame();
        IDirect3DSurface9* backBuffer = nullptr;
        // A successful call hands over a reference, which is released below whether or not the
        // save succeeds.
        drawn = SUCCEEDED(renderer->GetD3DDevice()->GetBackBuffer(0, 0, 0, &backBuffer)) && backBuffer;
        if (drawn)
        {
            drawn = SUCCEEDED(D3DXSaveSurfaceToFileA(picturePath.c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr));
            backBuffer->Release();
        }
        if (!drawn)
        {
            error = picturePath + ": the picture could not be written";
        }
        camera->SetScene(nullptr);
        camera->SetRenderer(nullptr);
    }
    camera = nullptr;
    root = nullptr;
    renderer = nullptr;
    NiImageConverter::SetImageConverter(new NiImageConverter);
    return drawn;
}
