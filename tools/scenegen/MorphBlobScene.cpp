/*
 * Builds a scene with one textured ball whose shape swells and stretches in a loop. The mesh comes
 * first, because the morph targets are sized by its vertex count and filled from its positions. A
 * controller then blends two sets of offsets onto the ball, each weighted by its own key track,
 * and is bound to the shape last. The skin image travels in the scene's texture list and is tied
 * to the shape by file name alone.
 */
#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "tools/scenegen/ControllerScenes.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneParts.h"

#include <cmath>

namespace
{
constexpr float BlobRadius = 1.0f;
constexpr float Lift = 1.2f; // the ball's centre above the ground
constexpr std::uint32_t Slices = 12;
constexpr std::uint32_t Stacks = 8;
constexpr float BreathSeconds = 3.0f;

// Pink with darker spots.
RgbaImage MakeSkin()
{
    constexpr std::uint32_t Size = 32;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const int dx = static_cast<int>(x % 16) - 8;
            const int dy = static_cast<int>(y % 16) - 8;
            // Coordinates are taken from the middle of a 16-texel tile, so the 32-texel picture
            // holds four spots. Their radius is about 3.5 texels, well clear of the tile borders.
            const bool spot = dx * dx + dy * dy < 12;
            image.Set(x, y, spot ? Rgba8{170, 60, 110, 255} : Rgba8{235, 150, 180, 255});
        }
    }
    return image;
}

// A UV sphere; the seam column is doubled so the picture wraps once around.
NiTriShape* MakeBall()
{
    MeshBuilder mesh;
    constexpr float Pi = 3.14159265f;
    for (std::uint32_t stack = 0; stack <= Stacks; ++stack)
    {
        const float polar = Pi * static_cast<float>(stack) / static_cast<float>(Stacks);
        for (std::uint32_t slice = 0; slice <= Slices; ++slice)
        {
            const float azimuth = 2.0f * Pi * static_cast<float>(slice) / static_cast<float>(Slices);
            const NiPoint3 normal(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                                  std::cos(polar));
            // Nine rows of 13 vertices make 117. The first and last column share their positions
            // but have u = 0 and u = 2, which a single shared column could not hold.
            mesh.AddVertex(normal * BlobRadius + NiPoint3(0.0f, 0.0f, Lift), normal,
                           TexCoord(static_cast<float>(slice) / Slices * 2.0f, static_cast<float>(stack) / Stacks));
        }
    }
    constexpr std::uint32_t Row = Slices + 1;
    for (std::uint32_t stack = 0; stack < Stacks; ++stack)
    {
        for (std::uint32_t slice = 0; slice < Slices; ++slice)
        {
            // Stack 1, slice 2 gives a = 15 and b = 28, the vertex straight below it; the cell
            // becomes the triangles 15, 28, 16 and 16, 28, 29.
            const auto a = static_cast<std::uint16_t>(stack * Row + slice);
            const auto b = static_cast<std::uint16_t>(a + Row);
            // Counter-clockwise seen from outside: down the stack, then along the slice.
            if (stack > 0)
            {
                // In the top row a and a + 1 meet at the pole, so this triangle would have no area
                // there. The other one is left out of the bottom row for the same reason.
                mesh.AddTriangle(a, b, static_cast<std::uint16_t>(a + 1));
            }
            if (stack + 1 < Stacks)
            {
                mesh.AddTriangle(static_cast<std::uint16_t>(a + 1), b, static_cast<std::uint16_t>(b + 1));
            }
        }
    }
    NiTriShape* shape = mesh.Build("blob");
    shape->AttachProperty(MakeBaseTexture("blob_skin.tga"));
    return shape;
}

// A weight rising from 0 to 1 and back over one breath, starting at the given fraction of it.
NiFloatInterpolator* MakeBreath(float offset)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(FLOATCONTENT, LINKEY);
    constexpr std::uint32_t Count = 5;
    NiAnimKey* keys = row->m_pfnCreateArray(Count);
    for (std::uint32_t i = 0; i < Count; ++i)
    {
        auto* key = static_cast<NiFloatKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        const float fraction = static_cast<float>(i) / (Count - 1);
        key->m_fTime = fraction * BreathSeconds;
        // Offset 0 gives the values 0, 0.5, 1, 0.5, 0 and offset 0.5 gives 1, 0.5, 0, 0.5, 1.
        // First and last agree, so the loop has no jump. Offsets that are not multiples of a
        // quarter would miss the peak, since no key falls on it.
        const float phase = std::fmod(fraction + offset, 1.0f);
        key->m_fValue = phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase;
    }
    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(keys, Count, LINKEY);
    return new NiFloatInterpolator(data);
}
} // namespace

GeneratedScene BuildMorphBlobScene()
{
    GeneratedScene scene{"special", "morph_blob", new NiNode, {}};
    scene.m_spRoot->SetName("morph_blob");
    scene.m_spRoot->AttachProperty(MakeMaterial());
    NiTriShape* ball = MakeBall();
    scene.m_spRoot->AttachChild(ball);

    // Target 0 is the ball; "stretch" lifts the top and bottom away from the middle, "bulge"
    // pushes the sides out, each as an offset from the ball.
    NiGeometryData* data = ball->GetModelData();
    const std::uint16_t count = data->GetVertexCount();
    NiPointer<NiMorphData> morph = new NiMorphData;
    morph->ResetTargets(3, count);
    morph->SetRelativeTargets(true);
    morph->GetTarget(0)->SetName("base");
    morph->GetTarget(1)->SetName("stretch");
    morph->GetTarget(2)->SetName("bulge");
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const NiPoint3& p = data->GetVertices()[i];
        // Measured from the ball's centre; with the lift left in, "stretch" would also raise the
        // whole ball.
        const NiPoint3 local = p - NiPoint3(0.0f, 0.0f, Lift);
        morph->GetTarget(0)->GetTargetVerts()[i] = p;
        morph->GetTarget(1)->GetTargetVerts()[i] = NiPoint3(0.0f, 0.0f, 0.4f * local.z);
        morph->GetTarget(2)->GetTargetVerts()[i] = NiPoint3(0.3f * local.x, 0.3f * local.y, 0.0f);
    }

    auto* morpher = new NiGeomMorpherController;
    morpher->AttachMorphData(morph, false);
    // The tracks run half a breath apart, so the two weights add up to 1 at each moment: the ball
    // bulges as the stretch fades.
    morpher->SetInterpolatorAt(MakeBreath(0.0f), 1);
    morpher->SetInterpolatorAt(MakeBreath(0.5f), 2);
    morpher->SetMorpherFlags(NiGeomMorpherController::UPDATE_NORMALS);
    morpher->SetCycleType(NiTimeController::LOOP);
    // Must span the same time as the keys from MakeBreath.
    morpher->SetKeyTimes(0.0f, BreathSeconds);
    morpher->BindTarget(ball);

    scene.m_kTextures.push_back({"blob_skin.tga", MakeSkin()});
    return scene;
}
