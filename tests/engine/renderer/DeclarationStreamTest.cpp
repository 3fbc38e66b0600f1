// Geometry and skin partitions drawn through a shader whose declaration spreads each vertex over
// several streams: packed by the draws and by preloading (one lock per vertex block), bound
// stream by stream, read back from the target, and drawn the same after a device reset.
#include "DrawFixture.h"
#include "SkinnedFigure.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiRendererSpecificProperty.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/shaders/NiD3DVertexSourceData.h"
#include "engine/renderer/shaders/NiDX9ShaderDeclaration.h"

#include <set>
#include <string>
#include <vector>

namespace
{
using Declaration = NiD3DShaderDeclaration;

// Where each kind of vertex data goes: stream index per entry, -1 for none.
struct Layout
{
    // Prefixed to every failure message through the context strings, so a failing layout can be
    // told from the others.
    const char* name;
    int positions;
    int normals;
    int colors;
    int textures;
    // Must be greater than the highest stream index used above and below, because MakeShader sizes
    // its per-stream counters by it and indexes them with those fields.
    std::uint32_t streams;
    // The default lets the entries of kLayouts leave this field out. Only the skin partition test
    // sets it.
    int blendWeights = -1;
};

// Tests also pick entries by index. kLayouts[1] keeps the colours alone in stream 2, which the
// test that changes a declaration relies on for its strides of 4 and 12 bytes. The last entry
// moves positions out of stream 0, so code that assumes they come first would fail.
const Layout kLayouts[] = {
    {"positions | normals, colours, texture coordinates", 0, 1, 1, 1, 2},
    {"positions | normals, texture coordinates | colours", 0, 1, 2, 1, 3},
    {"colours, normals | positions | texture coordinates", 1, 0, 0, 2, 3},
};

// A square of half-size 1 at (cx, 0, 10) in one colour, with normals and one texture set.
NiTriShape* MakeSquare(float cx, const NiColorA& color)
{
    // The corners run top left, top right, bottom left, bottom right. The index list below cuts
    // the square along the diagonal from 1 to 2, and both triangles wind the same way, so culling
    // treats them alike.
    auto* positions = new NiPoint3[4]{{cx - 1, 1, 10}, {cx + 1, 1, 10}, {cx - 1, -1, 10}, {cx + 1, -1, 10}};
    auto* normals = new NiPoint3[4]{{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    auto* colors = new NiColorA[4]{color, color, color, color};
    auto* textures = new TexCoord[4]{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
    auto* shape = new NiTriShape(new NiTriShapeData(4, positions, normals, colors, textures, 1, 0, 2, triangles));
    // The shape has no parent here whose update would reach it, so it is updated on its own before
    // any draw.
    shape->UpdateTree(0.0f);
    return shape;
}

class DeclarationStreamTest : public DrawFixture
{
protected:
    // A one-pass shader without programs (the device's fixed function reads the declaration)
    // that applies the fixture's property state.
    NiPointer<NiD3DShader> MakeShader(const Layout& layout)
    {
        NiPointer<NiDX9ShaderDeclaration> declaration = NiDX9ShaderDeclaration::Make(m_spRenderer, 4, layout.streams);
        EXPECT_NE(declaration, nullptr);
        // The function returns a value, so a fatal ASSERT cannot be used in it. A failure is
        // recorded by the EXPECT above and reported as null, which callers check with ASSERT_NE
        // before drawing.
        if (!declaration)
        {
            return nullptr;
        }
        // Counts the entries defined so far in each stream, which gives the next entry its index.
        // For kLayouts[0], stream 0 gets the position as entry 0, and stream 1 gets normal 0,
        // colour 1 and texture coordinate 2.
        std::vector<std::uint32_t> used(layout.streams, 0);
        const auto define = [&](int stream, std::uint32_t parameter, std::uint32_t type)
        {
            // A stream of -1 leaves the parameter out of the declaration, and the counter is not
            // touched.
            if (stream >= 0)
            {
                EXPECT_TRUE(declaration->DefineStandardEntry(used[stream]++, 0, parameter, type,
                                                             static_cast<std::uint32_t>(stream)));
            }
        };
        // The order of these calls fixes the order of entries within a stream. With the skin
        // layout the position takes entry 0 and the weights entry 1 of stream 0, 12 bytes each,
        // hence the stride of 24 checked there.
        define(layout.positions, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3);
        define(layout.blendWeights, Declaration::PARAMETER_BLENDWEIGHT, D3DDECLTYPE_FLOAT3);
        define(layout.normals, Declaration::PARAMETER_NORMAL, D3DDECLTYPE_FLOAT3);
        // Stored as one packed 32-bit value although the geometry holds NiColorA colours, so a
        // stream with nothing but colours has a stride of 4 bytes.
        define(layout.colors, Declaration::PARAMETER_COLOR, D3DDECLTYPE_D3DCOLOR);
        define(layout.textures, Declaration::PARAMETER_TEXCOORD0, D3DDECLTYPE_FLOAT2);

        NiPointer<NiD3DShader> shader = new NiD3DShader;
        // The pass and the declaration are both in place before Initialize is called below.
        shader->PutPass(0, NiD3DPass::TakePooledPass());
        shader->ReplaceVertexDeclaration(declaration);
        shader->m_bUsesEngineRenderState = true;
        EXPECT_TRUE(shader->Initialize(m_spRenderer));
        return shader;
    }

    // Draws the shapes in the given order within a single frame. The frame is closed but not
    // presented, and the callers read the pixels after it returns.
    void DrawFrame(const std::vector<NiPointer<NiTriShape>>& shapes)
    {
        BeginBlackFrame();
        for (const auto& shape : shapes)
        {
            m_spRenderer->DrawTriShape(shape);
        }
        m_spRenderer->CloseFrame();
    }

    // Three squares, red, green and blue from left to right, on black.
    void ExpectThreeSquares(const std::string& context)
    {
        // Columns 16 .. 22.4, 28.8 .. 35.2 and 41.6 .. 48 at rows 21.6 .. 26.4.
        EXPECT_EQ(Pixel(19, 24), 0xFF0000u) << context;
        // One unit at depth 10 covers 3.2 columns and 2.4 rows around the centre (32, 24). The
        // left square spans x from -5 to -3, which is 32 - 16 = 16 to 32 - 9.6 = 22.4.
        EXPECT_EQ(Pixel(32, 24), 0x00FF00u) << context;
        EXPECT_EQ(Pixel(45, 24), 0x0000FFu) << context;
        // Column 25 lies in the gap between the left and middle squares, so this fails if
        // positions are read with a wrong offset and smear across the target.
        EXPECT_EQ(Pixel(25, 24), 0u) << context;
    }

    // A null shader is allowed and gives shapes for the fixed-function path.
    static std::vector<NiPointer<NiTriShape>> MakeSquares(NiD3DShader* shader)
    {
        const NiColorA colors[3] = {NiColorA(1, 0, 0, 1), NiColorA(0, 1, 0, 1), NiColorA(0, 0, 1, 1)};
        std::vector<NiPointer<NiTriShape>> shapes;
        for (int i = 0; i < 3; ++i)
        {
            // The centres come out at -4, 0 and 4, which is what ExpectThreeSquares expects for
            // red, green and blue.
            shapes.emplace_back(MakeSquare(-4.0f + 4.0f * i, colors[i]));
            shapes.back()->SetShader(shader);
        }
        return shapes;
    }

    // The renderer data hangs on the geometry data, not on the shape. The cast is unchecked, so
    // this is meant for shapes whose renderer data is a buffer record, and a null result has to be
    // tested by the caller.
    static GeometryBufferRecord* RecordOf(NiTriShape* shape)
    {
        return static_cast<GeometryBufferRecord*>(shape->GetModelData()->GetRendererData());
    }

    // Every stream of the declaration has its own chip, the record no vertex format.
    static void ExpectDeclaredStreams(NiTriShape* shape, const Layout& layout, const std::string& context)
    {
        GeometryBufferRecord* record = RecordOf(shape);
        // A fatal failure here leaves only this helper; the calling test goes on to its next
        // statement.
        ASSERT_NE(record, nullptr) << context;
        EXPECT_EQ(record->GetStreamCount(), layout.streams) << context;
        EXPECT_NE(record->GetDeclaration(), nullptr) << context;
        EXPECT_EQ(record->m_uiFVF, 0u) << context;
        EXPECT_TRUE(record->HasAllChips()) << context;
        // A set drops duplicates, so its size equals the stream count only if no two streams of
        // this shape share a vertex buffer.
        std::set<IDirect3DVertexBuffer9*> buffers;
        for (std::uint32_t stream = 0; stream < record->GetStreamCount(); ++stream)
        {
            buffers.insert(record->GetChip(stream)->m_pkVB);
        }
        EXPECT_EQ(buffers.size(), layout.streams) << context << ": a buffer per stream";
    }
};
} // namespace

TEST_F(DeclarationStreamTest, DrawsPackEveryStreamAndSurviveADeviceReset)
{
    for (const Layout& layout : kLayouts)
    {
        // Each layout runs once with the default consistency and once with per-draw data, with a
        // new shader and new shapes for every combination.
        for (const bool perDraw : {false, true})
        {
            const std::string context = std::string(layout.name) + (perDraw ? ", volatile" : ", static");
            NiPointer<NiD3DShader> shader = MakeShader(layout);
            ASSERT_NE(shader, nullptr);
            std::vector<NiPointer<NiTriShape>> shapes = MakeSquares(shader);
            for (const auto& shape : shapes)
            {
                if (perDraw)
                {
                    // Set before the first draw, so the records are laid out for per-draw data
                    // from the start.
                    shape->GetModelData()->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
                }
            }
            DrawFrame(shapes);
            ExpectDeclaredStreams(shapes[0], layout, context);
            ExpectThreeSquares(context);

            d3d9::ForceDeviceLoss(m_spRenderer->GetD3DDevice(), 1);
            // The forced loss is expected to show in exactly one check: the first call reports the
            // device as not ready and the second finds it usable again.
            EXPECT_FALSE(m_spRenderer->TestDeviceReady()) << context;
            ASSERT_TRUE(m_spRenderer->TestDeviceReady()) << context;
            // The same shapes are drawn without being marked as changed, so the right pixels show
            // that the renderer has valid vertex data for every stream after the reset without
            // help from the test.
            DrawFrame(shapes);
            ExpectThreeSquares(context + ", after a reset");

            for (const auto& shape : shapes)
            {
                // The shapes go away at the end of this round, so their renderer data is dropped
                // first.
                m_spRenderer->DropGeometryData(shape->GetModelData());
            }
        }
    }
}

TEST_F(DeclarationStreamTest, CustomEntriesPackFromTheSourceThePropertyStateCarries)
{
    // One stream: positions, then a colour entry marked custom. The property state's
    // renderer-specific property carries (as kind 8) the source that supplies it.
    class ColorSource final : public NiD3DCustomVertexSource
    {
    public:
        // Answers a request for one custom entry by pointing at the data and giving its layout.
        // Returning false means that this source has nothing for that index.
        bool DescribeCustomData(std::uint32_t index, const void*& data, std::uint32_t& elementSize,
                                std::uint32_t& stride, std::uint32_t& sourceKind) const override
        {
            // The index matches the 3 combined with PARAMETER_CUSTOM in the declaration below; the
            // two must change together.
            if (index != 3)
            {
                return false;
            }
            // Hands out a pointer into this object, so the source has to stay alive while vertices
            // are packed from it.
            data = m_akColors;
            // Element size and stride are equal because the colours lie next to each other with no
            // gap.
            elementSize = stride = sizeof(NiColorA);
            sourceKind = 4;
            return true;
        }
        // One blue colour for each of the square's four vertices. The shape itself is red, so the
        // pixel tells which of the two was packed.
        NiColorA m_akColors[4] = {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}};
    };
    NiPointer<NiDX9ShaderDeclaration> declaration = NiDX9ShaderDeclaration::Make(m_spRenderer, 4, 1);
    ASSERT_NE(declaration, nullptr);
    ASSERT_TRUE(declaration->DefineStandardEntry(0, 0, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3, 0));
    // The usage is COLOR with index 0, which the fixed function takes as the diffuse colour, so
    // the custom data shows directly in the target.
    ASSERT_TRUE(declaration->DefineEntry(0, 1, 0, Declaration::PARAMETER_CUSTOM | 3, D3DDECLTYPE_D3DCOLOR,
                                         D3DDECLUSAGE_COLOR, 0, 0));
    NiPointer<NiD3DShader> shader = new NiD3DShader;
    shader->PutPass(0, NiD3DPass::TakePooledPass());
    shader->ReplaceVertexDeclaration(declaration);
    shader->m_bUsesEngineRenderState = true;
    ASSERT_TRUE(shader->Initialize(m_spRenderer));
    // Centred at -4 so that the square covers the pixel (19, 24) read below.
    NiPointer<NiTriShape> shape = MakeSquare(-4.0f, NiColorA(1, 0, 0, 1));
    shape->SetShader(shader);

    ColorSource source;
    // A copy, so the fixture's own state stays without a source and can serve as the negative case
    // below.
    NiPointer<NiPropertyState> carrying = new NiPropertyState(*m_spProperties);
    auto* specific = new NiRendererSpecificProperty;
    specific->SetData(std::make_unique<NiD3DVertexSourceData>(&source));
    carrying->SetProperty(specific);
    // Compares addresses: the state must lead to this very object, not to another source.
    EXPECT_EQ(NiD3DVertexSourceData::PackingOptionOf(carrying), &source);
    EXPECT_EQ(NiD3DVertexSourceData::PackingOptionOf(m_spProperties), nullptr);

    // Has to be set before the draw, because the vertices are packed during it and the source is
    // looked up through the current property state.
    m_spRenderer->SetCurrentPropertyState(carrying);
    DrawFrame({shape});
    EXPECT_EQ(Pixel(19, 24), 0x0000FFu) << "the custom colour, not the data's own";
    // Puts the fixture's state back, so later draws do not reach a source that is local to this
    // test.
    m_spRenderer->SetCurrentPropertyState(m_spProperties);
    m_spRenderer->DropGeometryData(shape->GetModelData());
    shape->SetShader(nullptr);
}

TEST_F(DeclarationStreamTest, ALayoutChangeRepacksTheRecord)
{
    // Drawn fixed-function first, then through a shader of three streams, then of two, then
    // without a shader again: each time the record takes the streams the draw binds.
    std::vector<NiPointer<NiTriShape>> shapes = MakeSquares(nullptr);
    // The baseline without a shader: a single stream described by a vertex format code instead of
    // a declaration.
    DrawFrame(shapes);
    EXPECT_EQ(RecordOf(shapes[0])->GetStreamCount(), 1u);
    EXPECT_NE(RecordOf(shapes[0])->m_uiFVF, 0u);
    ExpectThreeSquares("fixed function");

    // Going to three streams and then to two makes the record first grow and then shrink, so a
    // stream left over from the larger layout would show in the count.
    for (const Layout& layout : {kLayouts[1], kLayouts[0]})
    {
        NiPointer<NiD3DShader> shader = MakeShader(layout);
        ASSERT_NE(shader, nullptr);
        for (const auto& shape : shapes)
        {
            // The shapes are the same throughout, so their existing records have to change; new
            // geometry would not test that.
            shape->SetShader(shader);
        }
        DrawFrame(shapes);
        ExpectDeclaredStreams(shapes[0], layout, layout.name);
        ExpectThreeSquares(layout.name);
    }

    for (const auto& shape : shapes)
    {
        shape->SetShader(nullptr);
    }
    DrawFrame(shapes);
    EXPECT_EQ(RecordOf(shapes[0])->GetStreamCount(), 1u);
    // The declaration must be gone as well, or the record would still describe the streams of the
    // last shader.
    EXPECT_EQ(RecordOf(shapes[0])->GetDeclaration(), nullptr);
    ExpectThreeSquares("fixed function again");
}

TEST_F(DeclarationStreamTest, PreloadingPacksEveryStreamWithOneLockPerVertexBlock)
{
    const Layout& layout = kLayouts[1];
    for (const bool staticGroup : {false, true})
    {
        const std::string context = staticGroup ? "static group" : "unshared buffers";
        NiPointer<NiD3DShader> shader = MakeShader(layout);
        ASSERT_NE(shader, nullptr);
        std::vector<NiPointer<NiTriShape>> shapes = MakeSquares(shader);
        NiD3DGeometryGroupManager* groups = m_spRenderer->GetGeometryGroupManager();
        // Without a group the shapes are preloaded on their own, and the null pointer also skips
        // the attach and discard steps below.
        NiGeometryGroup* group = staticGroup ? groups->MakeGroup(NiGeometryGroupManager::STATIC, 0) : nullptr;
        for (const auto& shape : shapes)
        {
            if (group)
            {
                // Attached before preloading, so that the group is already known when buffer space
                // is taken for the shape.
                ASSERT_TRUE(groups->AttachGeometry(group, shape->GetModelData(), nullptr, 0));
            }
            ASSERT_TRUE(m_spRenderer->PreloadGeometry(shape, 0, nullptr, false, false)) << context;
        }
        // Three shapes with three streams each give 9 entries. They are still waiting here, since
        // nothing has been drawn yet.
        EXPECT_EQ(m_spRenderer->GetPrePackCount(), 3u * layout.streams) << context << ": one entry per stream";
        // Collects the distinct blocks behind all chips; chips that share a block count once. This
        // is the number of locks expected below.
        std::set<const void*> blocks;
        for (const auto& shape : shapes)
        {
            ExpectDeclaredStreams(shape, layout, context);
            for (std::uint32_t stream = 0; stream < layout.streams; ++stream)
            {
                blocks.insert(RecordOf(shape)->GetChip(stream)->m_pkBlock);
            }
        }

        // Taken after preloading and before drawing, so the difference covers only the locks made
        // while the queue is packed and the shapes are drawn.
        const std::uint64_t locks = m_spRenderer->GetVertexBufferManager()->GetLockCount();
        DrawFrame(shapes);
        EXPECT_EQ(m_spRenderer->GetPrePackCount(), 0u) << context;
        if (staticGroup)
        {
            // If the nine chips lay in three blocks, for example, the difference would have to be
            // 3. Locking per chip would give 9, and repacking in the draws would add more.
            EXPECT_EQ(m_spRenderer->GetVertexBufferManager()->GetLockCount() - locks, blocks.size())
                << context << ": one lock per vertex block, none again by the draws";
        }
        for (const auto& shape : shapes)
        {
            // Packing has to clear the change flags, or the next draw would take the data as
            // changed and pack it again.
            EXPECT_EQ(shape->GetModelData()->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0) << context;
        }
        ExpectThreeSquares(context);

        for (const auto& shape : shapes)
        {
            // The geometry gives up its renderer data before the group is discarded below.
            m_spRenderer->DropGeometryData(shape->GetModelData());
        }
        if (group)
        {
            EXPECT_TRUE(groups->DiscardGroup(group));
        }
    }
}

TEST_F(DeclarationStreamTest, ADeclarationChangedAfterPreloadingIsPackedByTheDraw)
{
    // Queued for a colour stream of 4 bytes a vertex, which then grows to 12: the queued
    // chips are too small for the new stride, so the draw lays the records out again.
    const Layout& layout = kLayouts[1];
    NiPointer<NiD3DShader> shader = MakeShader(layout);
    ASSERT_NE(shader, nullptr);
    std::vector<NiPointer<NiTriShape>> shapes = MakeSquares(shader);
    NiD3DGeometryGroupManager* groups = m_spRenderer->GetGeometryGroupManager();
    NiGeometryGroup* group = groups->MakeGroup(NiGeometryGroupManager::STATIC, 0);
    for (const auto& shape : shapes)
    {
        ASSERT_TRUE(groups->AttachGeometry(group, shape->GetModelData(), nullptr, 0));
        ASSERT_TRUE(m_spRenderer->PreloadGeometry(shape, 0, nullptr, false, false));
    }
    // Confirms the starting point: stream 2 holds just the packed colour.
    ASSERT_EQ(RecordOf(shapes[0])->GetStride(2), 4u);
    auto* declaration = static_cast<NiDX9ShaderDeclaration*>(shader->VertexDeclarationObject());
    // Entry 1, since the colour already took entry 0 of stream 2. Two floats add 8 bytes to the 4
    // of the colour, giving the 12 checked below.
    ASSERT_TRUE(declaration->DefineStandardEntry(1, 0, Declaration::PARAMETER_TEXCOORD0 + 1, D3DDECLTYPE_FLOAT2, 2));

    DrawFrame(shapes);
    // The entries queued with the old stride must not stay behind, even though the draw had to lay
    // the records out anew.
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 0u);
    for (const auto& shape : shapes)
    {
        GeometryBufferRecord* record = RecordOf(shape);
        EXPECT_EQ(record->GetStride(2), 12u);
        // The record must hold the declaration as it is after the change, not the one it was
        // queued with.
        EXPECT_EQ(record->GetDeclaration(), declaration->BuildD3DDeclaration());
        // Four vertices of 12 bytes need 48 bytes, where the queued chip needed only 16. A larger
        // chip is accepted.
        EXPECT_GE(record->GetChip(2)->m_uiSize, 4u * 12u);
    }
    ExpectThreeSquares("after the declaration changed");

    for (const auto& shape : shapes)
    {
        m_spRenderer->DropGeometryData(shape->GetModelData());
    }
    EXPECT_TRUE(groups->DiscardGroup(group));
}

TEST_F(DeclarationStreamTest, SkinPartitionsArePackedIntoTheDeclaredStreams)
{
    // Positions and blend weights in one stream, colours in the other; the partitions blend on
    // the device through the declaration, drawn straight away or preloaded first.
    const Layout layout{"positions, blend weights | colours", 0, -1, 1, -1, 2, 0};
    for (const bool preload : {false, true})
    {
        const std::string context = preload ? "preloaded" : "drawn";
        NiPointer<NiD3DShader> shader = MakeShader(layout);
        ASSERT_NE(shader, nullptr);
        Figure figure = MakeFigure(1);
        figure.m_pkShape->SetShader(shader);
        if (preload)
        {
            ASSERT_TRUE(m_spRenderer->PreloadGeometry(figure.m_pkShape, 0, nullptr, false, false));
            // The count is 2 x 2 = 4 rather than one entry per stream, because the records belong
            // to the skin partitions and not to the shape's data.
            EXPECT_EQ(m_spRenderer->GetPrePackCount(), 2u * layout.streams) << context;
        }
        const auto drawFrame = [&]
        {
            BeginBlackFrame();
            m_spRenderer->DrawTriShape(figure.m_pkShape);
            m_spRenderer->CloseFrame();
            m_spRenderer->PresentFrame();
        };
        // Bind pose: both squares on the centre column, red below the middle row, green above.
        drawFrame();
        EXPECT_EQ(Pixel(32, 26), 0xFF0000u) << context;
        EXPECT_EQ(Pixel(32, 21), 0x00FF00u) << context;
        // Black for now. The same pixel is read again after the bone has moved, so the change to
        // green can only come from the second frame.
        EXPECT_EQ(Pixel(41, 21), 0u) << context;

        // Bone 1 moves 3 to the right: its square covers columns 38.4 .. 44.8 now.
        figure.m_apkBones[1]->SetTranslate({3.0f, 0.0f, 0.0f});
        // Updating from the root carries the bone's new translation into the world transforms
        // before the next draw. The vertices themselves are not changed.
        figure.m_spRoot->UpdateTree(0.0f);
        drawFrame();
        EXPECT_EQ(Pixel(32, 26), 0xFF0000u) << context;
        // The old place of the green square must be empty, while the red one, which follows the
        // other bone, stays where it was.
        EXPECT_EQ(Pixel(32, 21), 0u) << context;
        EXPECT_EQ(Pixel(41, 21), 0x00FF00u) << context;

        NiSkinPartition* partitions = figure.m_pkSkin->GetSkinPartition();
        // The shape's own data must have no record, since only the partitions are packed.
        EXPECT_EQ(figure.m_pkShape->GetModelData()->GetRendererData(), nullptr) << context;
        for (std::uint32_t i = 0; i < partitions->GetPartitionCount(); ++i)
        {
            auto* record = static_cast<GeometryBufferRecord*>(partitions->GetPartitions()[i].m_pkRendererData);
            ASSERT_NE(record, nullptr) << context;
            EXPECT_EQ(record->GetStreamCount(), layout.streams) << context;
            EXPECT_EQ(record->m_uiFVF, 0u) << context;
            // Two FLOAT3 entries of 12 bytes each make up stream 0.
            EXPECT_EQ(record->GetStride(0), 24u) << context << ": position and three weights";
        }
        // The records hang on the partitions, so they are dropped through them and not with
        // DropGeometryData.
        m_spRenderer->DropSkinPartitionData(partitions);
    }
}
