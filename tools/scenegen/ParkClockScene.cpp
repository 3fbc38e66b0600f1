#include "engine/animation/NiTransformController.h"
#include "engine/main/core/NiTimeController.h"
#include "tools/scenegen/ControllerScenes.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneMotion.h"
#include "tools/scenegen/SceneParts.h"

#include <numbers>
#include <vector>

namespace
{
// The type's size is 60 x 60 x 300: a post carrying a square face high up, facing -y.
constexpr float kClockHalfWidth = 30.0f;
constexpr float kClockPostHalf = 4.0f;
constexpr float kClockPostTop = 230.0f;
constexpr float kClockFaceBottom = 240.0f;
constexpr float kClockHeight = 300.0f;
constexpr float kClockFaceBack = 4.0f;
constexpr float kClockFaceFront = -4.0f;
constexpr float kClockCentreZ = (kClockFaceBottom + kClockHeight) * 0.5f;

RgbaImage MakeClockPicture(Rgba8 colour)
{
    RgbaImage image(32, 32, false);
    for (std::uint32_t y = 0; y < 32; ++y)
    {
        for (std::uint32_t x = 0; x < 32; ++x)
        {
            image.Set(x, y, colour);
        }
    }
    return image;
}

// A hand from the face's centre up towards twelve, just in front of the face (and the minute
// hand in front of the hour hand), turning about the face's axis.
NiNode* MakeClockHand(const char* name, const char* armName, float length, float halfWidth, float front, float turns)
{
    auto* node = new NiNode;
    node->SetName(name);
    MeshBuilder mesh;
    mesh.AddBox(NiPoint3(-halfWidth, front - 1.0f, -halfWidth), NiPoint3(halfWidth, front, length), 0.1f);
    NiTriShape* shape = mesh.Build(armName);
    shape->AttachProperty(MakeBaseTexture("parkclock_hand.tga"));
    node->AttachChild(shape);

    // A quarter turn per key: the dial's position (TIME) runs from 0 at midnight to 1 at noon,
    // and a turn about +y carries twelve (+z) towards three (+x), clockwise seen from the front.
    const NiPoint3 pivot(0.0f, 0.0f, kClockCentreZ);
    const int quarters = static_cast<int>(turns * 4.0f);
    std::vector<PoseKey> keys;
    for (int i = 0; i <= quarters; ++i)
    {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> * 0.5f;
        keys.push_back({static_cast<float>(i) / static_cast<float>(quarters), pivot, angle});
    }
    NiPointer<NiTransformController> controller = Track(keys);
    controller->SetCycleType(NiTimeController::CLAMP);
    controller->SetKeyTimes(0.0f, 1.0f);
    controller->BindTarget(node);
    node->SetTranslate(pivot);
    return node;
}
} // namespace

GeneratedScene BuildParkClockScene()
{
    GeneratedScene scene{"decoration", "parkclock", new NiNode, {}};
    scene.m_spRoot->SetName("parkclock");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    MeshBuilder post;
    post.AddBox(NiPoint3(-kClockPostHalf, -kClockPostHalf, 0.0f),
                NiPoint3(kClockPostHalf, kClockPostHalf, kClockPostTop), 0.05f);
    post.AddBox(NiPoint3(-kClockHalfWidth, kClockFaceBack, kClockPostTop),
                NiPoint3(kClockHalfWidth, kClockHalfWidth, kClockFaceBottom), 0.05f);
    NiTriShape* postShape = post.Build("post");
    postShape->AttachProperty(MakeBaseTexture("parkclock_hand.tga"));
    scene.m_spRoot->AttachChild(postShape);

    // The face: a light slab whose front lies at y = -4; the hands stand in front of it.
    MeshBuilder face;
    face.AddBox(NiPoint3(-kClockHalfWidth, kClockFaceFront, kClockFaceBottom),
                NiPoint3(kClockHalfWidth, kClockFaceBack, kClockHeight), 0.05f);
    NiTriShape* faceShape = face.Build("face");
    faceShape->AttachProperty(MakeBaseTexture("parkclock_face.tga"));
    scene.m_spRoot->AttachChild(faceShape);

    // The hour hand turns once in twelve hours, the minute hand twelve times.
    scene.m_spRoot->AttachChild(MakeClockHand("hourhand", "hour", 16.0f, 2.0f, kClockFaceFront - 1.0f, 1.0f));
    scene.m_spRoot->AttachChild(MakeClockHand("minutehand", "minute", 26.0f, 1.5f, kClockFaceFront - 3.0f, 12.0f));

    scene.m_kTextures.push_back({"parkclock_face.tga", MakeClockPicture({240, 235, 215, 255})});
    scene.m_kTextures.push_back({"parkclock_hand.tga", MakeClockPicture({25, 25, 30, 255})});
    return scene;
}
