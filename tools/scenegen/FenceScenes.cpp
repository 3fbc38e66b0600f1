#include "tools/scenegen/FenceScenes.h"

#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneParts.h"

namespace
{
constexpr std::uint32_t kTestFencePictureSize = 32;
constexpr const char* kTestFencePicture = "testfence_magenta.tga";

RgbaImage MakeTestFencePicture()
{
    RgbaImage image(kTestFencePictureSize, kTestFencePictureSize, false);
    for (std::uint32_t y = 0; y < kTestFencePictureSize; ++y)
    {
        for (std::uint32_t x = 0; x < kTestFencePictureSize; ++x)
        {
            image.Set(x, y, kTestFenceColour);
        }
    }
    return image;
}

GeneratedScene TestFenceScene(const char* name, MeshBuilder& mesh, const char* shapeName)
{
    GeneratedScene scene{"separator", name, new NiNode, {}};
    scene.m_spRoot->SetName(name);
    // The game whitens the ambient colour of every loaded model's root material.
    scene.m_spRoot->AttachProperty(MakeMaterial());
    NiTriShape* shape = mesh.Build(shapeName);
    shape->AttachProperty(MakeBaseTexture(kTestFencePicture));
    scene.m_spRoot->AttachChild(shape);
    scene.m_kTextures.push_back({kTestFencePicture, MakeTestFencePicture()});
    return scene;
}
} // namespace

GeneratedScene BuildTestFencePostScene()
{
    MeshBuilder post;
    post.AddBox(NiPoint3(-0.1f, -0.1f, 0.0f), NiPoint3(0.1f, 0.1f, 2.2f), 1.0f);
    return TestFenceScene("testfence_j", post, "post");
}

GeneratedScene BuildTestFencePartScene()
{
    // Corners only, so that every vertex lies at one of the two ends.
    const float back = -1.0f;
    const float front = 1.0f;
    const float side = 0.05f;
    const float low = 0.4f;
    const float top = 1.8f;
    const NiPoint3 faces[6][4] = {
        {{back, -side, top}, {front, -side, top}, {front, side, top}, {back, side, top}},   // +z
        {{back, side, low}, {front, side, low}, {front, -side, low}, {back, -side, low}},   // -z
        {{back, -side, low}, {front, -side, low}, {front, -side, top}, {back, -side, top}}, // -y
        {{front, side, low}, {back, side, low}, {back, side, top}, {front, side, top}},     // +y
        {{front, -side, low}, {front, side, low}, {front, side, top}, {front, -side, top}}, // +x
        {{back, side, low}, {back, -side, low}, {back, -side, top}, {back, side, top}},     // -x
    };
    MeshBuilder rail;
    for (const auto& face : faces)
    {
        TexCoord uvs[4];
        for (int corner = 0; corner < 4; ++corner)
        {
            uvs[corner] = {face[corner].x * 0.5f, face[corner].z};
        }
        rail.AddQuad(face, uvs);
    }
    return TestFenceScene("testfence_f", rail, "rail");
}
