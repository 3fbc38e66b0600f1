// Skinned geometry drawn by the Direct3D renderer: bone palettes of both layouts against matrices
// multiplied out by hand, partitions blended on the device against skinning on the CPU, and the
// partitions the default shader cannot blend.
#include "DrawFixture.h"
#include "SkinnedFigure.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
using Matrix4 = std::array<std::array<double, 4>, 4>;

// A transform as a matrix for row vectors: p' = p M.
Matrix4 RowMatrix(const Transform& t)
{
    // The engine's rotation is indexed [j][i] here because row vectors need the transpose. Row i
    // is the scaled image of axis i, and row 3 holds the translation, which the scale does not
    // touch. A point (1, 0, 0) therefore lands on row 0 plus row 3.
    Matrix4 m{};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            m[i][j] = static_cast<double>(t.m_fScale) * t.m_Rotate.m[j][i];
        }
    }
    m[3][0] = t.m_Translate.x;
    m[3][1] = t.m_Translate.y;
    m[3][2] = t.m_Translate.z;
    m[3][3] = 1.0;
    return m;
}

// With row vectors the left factor acts first, so a * b means a, then b. The sum relies on the
// result starting as zeros.
Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 m{};
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            for (int k = 0; k < 4; ++k)
            {
                m[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return m;
}

// The angle is in radians about the given axis. Scale and rotation act before the translation, as
// RowMatrix lays them out.
Transform MakeTransform(float angle, const NiPoint3& axis, const NiPoint3& translate, float scale)
{
    Transform t;
    t.m_Rotate.SetRotationAboutAxis(angle, axis.x, axis.y, axis.z);
    t.m_Translate = translate;
    t.m_fScale = scale;
    return t;
}

// An unskinned square left of the figure (columns 6 .. 12), with normals but no colours: its
// layout lacks the figure's colours and blend weights.
NiTriShape* MakePlainSquare()
{
    auto* positions = new NiPoint3[4]{{-8, 1, 10}, {-6, 1, 10}, {-8, -1, 10}, {-6, -1, 10}};
    auto* normals = new NiPoint3[4]{{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    // Both triangles share the edge 1-2 and wind the same way, so culling treats the halves of the
    // square alike.
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
    auto* shape = new NiTriShape(new NiTriShapeData(4, positions, normals, nullptr, nullptr, 0, 0, 2, triangles));
    // The shape hangs under no node, so it has to be updated on its own before its world transform
    // can be used for drawing.
    shape->UpdateTree(0.0f);
    return shape;
}

using SkinnedDrawTest = DrawFixture;
} // namespace

// Gives the root, the bones, the skin and the world transforms different values, so that a factor
// left out or multiplied in the wrong order changes the result. The palettes are then compared
// with products made by RowMatrix in double precision.
TEST_F(SkinnedDrawTest, PalettesOfBothLayoutsMatchTheMatricesMultipliedOut)
{
    Figure figure = MakeFigure(1);
    figure.m_spRoot->SetTranslate({1.0f, 2.0f, 3.0f});
    figure.m_spRoot->SetRotate(Matrix3x3().SetRotationAboutZ(0.4f));
    figure.m_apkBones[0]->SetRotate(Matrix3x3().SetRotationAboutX(0.7f));
    figure.m_apkBones[1]->SetTranslate({0.5f, -1.0f, 2.0f});
    figure.m_apkBones[1]->SetScale(1.5f);
    // The expected matrices below read world transforms, which follow the local changes only after
    // this update.
    figure.m_spRoot->UpdateTree(0.0f);
    NiSkinData* data = figure.m_pkSkin->GetSkinData();
    data->SetRootToSkinTransform(MakeTransform(0.3f, {0, 1, 0}, {0.0f, 0.5f, 0.0f}, 2.0f));
    for (std::uint16_t b = 0; b < 2; ++b)
    {
        // One weight is enough, because this test compares matrices and draws no vertices.
        SkinVertexWeight weight{0, 1.0f};
        // The bones differ in angle (0.2 and 1.2) and in x offset (0 and 0.25), so swapped bones
        // would not pass.
        data->SetBone(b, MakeTransform(0.2f + b, {1, 0, 0}, {0.25f * b, 0.0f, -1.0f}, 1.0f), BoundSphere(), &weight, 1);
    }
    const Transform world = MakeTransform(1.1f, {0, 0, 1}, {4.0f, 5.0f, 6.0f}, 0.5f);
    // Read from left to right: out of the root's world space, through the root-to-skin transform,
    // then into the shape's world space. This part is the same for both bones, which is why it can
    // be kept apart from the palette.
    const Matrix4 root = RowMatrix(figure.m_spRoot->GetWorldTransform().InvertedCopy()) *
                         RowMatrix(data->GetRootToSkinTransform()) * RowMatrix(world);
    // Takes a vertex from skin space to the bone's space and on to the world. It reads the
    // transforms when called, so it reflects the bones as last updated.
    auto boneMatrix = [&](std::uint32_t b) {
        return RowMatrix(data->GetBone(b).m_kSkinToBoneTransform) *
               RowMatrix(figure.m_apkBones[b]->GetWorldTransform());
    };

    const struct
    {
        const char* name;
        bool shaderConstants;
        std::uint32_t kind;
        bool includeRoot;
    } cases[] = {{"fixed-function 4 x 4", false, 4, false},
                 {"constants 4 x 4", true, 4, false},
                 {"constants 3 x 4", true, 3, false},
                 {"constants 3 x 4, root apart", true, 3, true},
                 {"fixed-function 4 x 4, root apart", false, 4, true}};
    for (const auto& c : cases)
    {
        // Starts each case without a stored palette, so that it cannot pass on one computed
        // earlier in the same frame.
        m_spRenderer->DropSkinInstanceData(figure.m_pkSkin);
        m_spRenderer->ComputeBonePalette(figure.m_pkSkin, world, c.shaderConstants, c.kind, c.includeRoot);
        std::uint32_t registers = 0;
        const float* palette = m_spRenderer->BonePalette(figure.m_pkSkin, nullptr, registers);
        ASSERT_NE(palette, nullptr) << c.name;
        // Three registers suffice for the transposed form: the fourth would be the constant column
        // (0, 0, 0, 1).
        ASSERT_EQ(registers, c.kind == 4 ? 4u : 3u) << c.name;
        for (std::uint32_t b = 0; b < 2; ++b)
        {
            // With the root apart, the palette stops at the bone's world matrix and the remaining
            // factor must be in SkinRootMatrix.
            const Matrix4 expected = c.includeRoot ? boneMatrix(b) : boneMatrix(b) * root;
            // A register is four floats, so bone 1 starts at float 16 with four registers and at
            // float 12 with three.
            const float* got = palette + b * 4 * registers;
            for (std::uint32_t row = 0; row < registers; ++row)
            {
                for (std::uint32_t column = 0; column < 4; ++column)
                {
                    // Constants hold the transpose: rows (s R_i, t_i).
                    const double want = c.shaderConstants ? expected[column][row] : expected[row][column];
                    // The tolerance covers the gap between the renderer's floats and the doubles
                    // used here.
                    EXPECT_NEAR(got[row * 4 + column], want, 1e-4)
                        << c.name << " bone " << b << " [" << row << "][" << column << "]";
                }
            }
        }
        const D3DMATRIX* storedRoot = m_spRenderer->SkinRootMatrix(figure.m_pkSkin);
        // The separate matrix must be absent when the root is already in the palette; applying
        // both would count it twice. It is compared untransposed below, also for the shader
        // constant layout.
        ASSERT_EQ(storedRoot != nullptr, c.includeRoot) << c.name;
        if (storedRoot)
        {
            for (int row = 0; row < 4; ++row)
            {
                for (int column = 0; column < 4; ++column)
                {
                    EXPECT_NEAR(storedRoot->m[row][column], root[row][column], 1e-4) << c.name;
                }
            }
        }
    }

    // Two layouts asked for in one frame each get their own palette, and the first is still
    // there (not computed again) when it is asked for once more.
    m_spRenderer->DropSkinInstanceData(figure.m_pkSkin);
    std::uint32_t registers = 0;
    // The first layout comes back after another one was used. The last two different layouts both
    // have three registers and differ only in whether the root is included, so the register count
    // alone cannot tell palettes apart.
    for (const auto& c : {cases[0], cases[3], cases[0], cases[2]})
    {
        m_spRenderer->ComputeBonePalette(figure.m_pkSkin, world, c.shaderConstants, c.kind, c.includeRoot);
        const float* palette = m_spRenderer->BonePalette(figure.m_pkSkin, nullptr, registers);
        ASSERT_NE(palette, nullptr) << c.name;
        ASSERT_EQ(registers, c.kind == 4 ? 4u : 3u) << "same frame: " << c.name;
        // Bone 1 is the one checked, since its place in the palette depends on the register count
        // as well.
        const Matrix4 expected = c.includeRoot ? boneMatrix(1) : boneMatrix(1) * root;
        for (std::uint32_t row = 0; row < registers; ++row)
        {
            for (std::uint32_t column = 0; column < 4; ++column)
            {
                const double want = c.shaderConstants ? expected[column][row] : expected[row][column];
                EXPECT_NEAR(palette[4 * registers + row * 4 + column], want, 1e-4)
                    << "same frame: " << c.name << " [" << row << "][" << column << "]";
            }
        }
    }

    // Once per frame: a moved bone shows only after the frame counter moves on.
    m_spRenderer->DropSkinInstanceData(figure.m_pkSkin);
    m_spRenderer->CalculateBoneMatrices(figure.m_pkSkin, world);
    // Float 16 + 12 is row 3, column 0 of bone 1's 4 x 4 matrix, its x translation, which moving
    // the bone is bound to change.
    const float before = m_spRenderer->BonePalette(figure.m_pkSkin, nullptr, registers)[16 + 12];
    figure.m_apkBones[1]->SetTranslate({7.0f, -1.0f, 2.0f});
    figure.m_spRoot->UpdateTree(0.0f);
    m_spRenderer->CalculateBoneMatrices(figure.m_pkSkin, world);
    EXPECT_EQ(m_spRenderer->BonePalette(figure.m_pkSkin, nullptr, registers)[16 + 12], before);
    // Presenting moves the frame counter on, so the next CalculateBoneMatrices computes the
    // palette anew.
    m_spRenderer->PresentFrame();
    m_spRenderer->CalculateBoneMatrices(figure.m_pkSkin, world);
    EXPECT_NE(m_spRenderer->BonePalette(figure.m_pkSkin, nullptr, registers)[16 + 12], before);

    m_spRenderer->DropSkinInstanceData(figure.m_pkSkin);
    EXPECT_EQ(m_spRenderer->BonePalette(figure.m_pkSkin, nullptr, registers), nullptr);
    // Dropping also resets the skin's own fields: no bones, and the matrix size back at 4.
    EXPECT_EQ(figure.m_pkSkin->m_uiRendererBoneCount, 0u);
    EXPECT_EQ(figure.m_pkSkin->m_uiRendererMatrixSize, 4u);
}

TEST_F(SkinnedDrawTest, PartitionsBlendOnTheDeviceAsTheCpuSkins)
{
    const struct
    {
        const char* name;
        std::uint16_t partitionBones;
        bool batch;
        bool shapeBefore; // an unskinned shape drawn first in the same frame
    } cases[] = {{"partitions", 1, false, false},
                 {"partitions in a batch", 1, true, false},
                 {"on the CPU", 0, false, false},
                 {"partitions after an unskinned shape", 1, false, true},
                 {"on the CPU after an unskinned shape", 0, false, true}};
    // If this were off, the partition cases would not exercise blending on the device.
    ASSERT_TRUE(m_spRenderer->IsHardwareSkinningAllowed()) << "on by default";
    NiPointer<NiTriShape> plain = MakePlainSquare();
    for (const auto& c : cases)
    {
        // Each case needs a new figure, because the previous one has a moved bone and may hold
        // buffers.
        Figure figure = MakeFigure(c.partitionBones);
        // Stops at CloseFrame and leaves presenting to the caller, so that the pixels can be read
        // in between.
        auto drawFrame = [&]
        {
            BeginBlackFrame();
            if (c.shapeBefore)
            {
                m_spRenderer->DrawTriShape(plain);
            }
            if (c.batch)
            {
                // The batch must be opened, filled and flushed before the frame closes. The
                // fixture's properties are then made current again for the ordinary draws of later
                // cases.
                m_spRenderer->OpenBatch(m_spProperties, nullptr);
                m_spRenderer->BatchTriShape(figure.m_pkShape);
                m_spRenderer->FlushBatch();
                m_spRenderer->SetCurrentPropertyState(m_spProperties);
            }
            else
            {
                m_spRenderer->DrawTriShape(figure.m_pkShape);
            }
            m_spRenderer->CloseFrame();
        };
        // Bind pose: both squares on the centre column, red below the middle row, green above.
        drawFrame();
        // At depth 10 one unit is 3.2 pixels around column 32. The squares reach from x -1 to 1,
        // columns 28.8 to 35.2, so column 41 must still be black.
        EXPECT_EQ(Pixel(32, 26), 0xFF0000u) << c.name;
        EXPECT_EQ(Pixel(32, 21), 0x00FF00u) << c.name;
        EXPECT_EQ(Pixel(41, 21), 0u) << c.name;
        EXPECT_EQ(Pixel(9, 24), c.shapeBefore ? 0xFFFFFFu : 0u) << c.name << ": the unskinned shape, white";
        // Besides ending the frame, this lets the palette follow the bone. In the same frame the
        // second draw would reuse the bind pose matrices.
        m_spRenderer->PresentFrame();

        // Bone 1 moves 3 to the right: its square covers columns 38.4 .. 44.8 now.
        figure.m_apkBones[1]->SetTranslate({3.0f, 0.0f, 0.0f});
        figure.m_spRoot->UpdateTree(0.0f);
        drawFrame();
        // The red square stays because bone 0 did not move. Column 41 is x = 2.8, inside the green
        // square's new range of 2 to 4.
        EXPECT_EQ(Pixel(32, 26), 0xFF0000u) << c.name;
        EXPECT_EQ(Pixel(32, 21), 0u) << c.name;
        EXPECT_EQ(Pixel(41, 21), 0x00FF00u) << c.name;
        m_spRenderer->PresentFrame();

        NiGeometryData* data = figure.m_pkShape->GetModelData();
        NiSkinPartition* partitions = figure.m_pkSkin->GetSkinPartition();
        if (partitions)
        {
            // On this path the shape's own data never gets buffers, yet its dirty flags must be
            // cleared as if it had been uploaded.
            EXPECT_EQ(data->GetRendererData(), nullptr) << c.name << ": the partitions hold the buffers";
            EXPECT_EQ(data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0) << c.name;
            ASSERT_NE(partitions->GetPartitions()[1].m_pkRendererData, nullptr) << c.name;
            // The vertices carry three blend weights although each of them follows a single bone.
            EXPECT_EQ(static_cast<GeometryBufferRecord*>(partitions->GetPartitions()[1].m_pkRendererData)->m_uiFVF &
                          D3DFVF_POSITION_MASK,
                      static_cast<DWORD>(D3DFVF_XYZB3))
                << c.name;
            m_spRenderer->DropSkinPartitionData(partitions);
            EXPECT_EQ(partitions->GetPartitions()[0].m_pkRendererData, nullptr) << c.name;
            EXPECT_EQ(partitions->GetPartitions()[1].m_pkRendererData, nullptr) << c.name;
        }
        else
        {
            EXPECT_NE(data->GetRendererData(), nullptr) << c.name;
        }
    }
}

TEST_F(SkinnedDrawTest, TheDefaultShaderSkipsPartitionsWithMoreBonesThanTheDeviceBlends)
{
    // The figure below claims five bones, one more than this limit; with a higher limit the test
    // would show nothing.
    ASSERT_EQ(m_spRenderer->GetMaxBlendMatrices(), 4u);
    // Every vertex still has just one weight. It is the partition's stated bone count that rules
    // it out, not the number of bones a vertex uses.
    Figure figure = MakeFigure(5);
    BeginBlackFrame();
    m_spRenderer->DrawTriShape(figure.m_pkShape);
    m_spRenderer->CloseFrame();
    // Partitions are judged one by one, so the lower square is drawn even though the upper one is
    // left out.
    EXPECT_EQ(Pixel(32, 26), 0xFF0000u) << "the one-bone partition";
    EXPECT_EQ(Pixel(32, 21), 0u) << "the five-bone partition is skipped";

    // A skin whose partition list is empty is skinned on the CPU.
    Figure empty = MakeFigure(0);
    // The partition object exists here but holds no pieces, so a check for null alone would not
    // choose the CPU path.
    empty.m_pkSkin->SetSkinPartition(new NiSkinPartition);
    BeginBlackFrame();
    m_spRenderer->DrawTriShape(empty.m_pkShape);
    m_spRenderer->CloseFrame();
    EXPECT_EQ(Pixel(32, 21), 0x00FF00u);
}
