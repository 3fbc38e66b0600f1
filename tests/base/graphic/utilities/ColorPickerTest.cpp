// Colour picking on a headless renderer: quads drawn in their pick colours give their objects
// back (an asymmetric scene catches a flipped axis), empty pixels none, the colour sequence, the
// pick window at the corner, and picking across a device reset.
#include "DX9RendererFixture.h"

#include "base/graphic/utilities/ColorPicker.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "platform/d3dx9/D3DX9Shader.h"

#include <cstring>
#include <string>

namespace
{
// A pick shader pair that writes the pick colour to the first target and a fixed view depth to
// the second, over a quad given in clip space.
constexpr char kDepthVertexSource[] = R"(
float Depth;
struct VsOut
{
    float4 position : POSITION;
    float4 depth : TEXCOORD0;
};
VsOut main(float4 position : POSITION)
{
    VsOut o;
    o.position = position;
    o.depth = float4(Depth, Depth, Depth, Depth);
    return o;
}
)";
constexpr char kDepthPixelSource[] = R"(
float4 PickColor;
struct PsOut
{
    float4 colour : COLOR0;
    float4 depth : COLOR1;
};
PsOut main(float4 depth : TEXCOORD0)
{
    PsOut o;
    o.colour = PickColor;
    o.depth = depth;
    return o;
}
)";

class ColorPickerTest : public DX9RendererTest
{
protected:
    void SetUp() override
    {
        DX9RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // 64 x 48 screen: the frustum keeps that shape. At depth 10 the view spans x +-10 and
        // y +-7.5; the camera's right is world -x.
        m_spCamera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 0.75f, -0.75f, 1.0f, 100.0f, false));
        m_spCamera->SetRenderer(m_spRenderer);
        // A: the top quarter of the screen. B: the bottom three quarters of its left half.
        m_spTop = MakeColoredQuad(-10.0f, 3.75f, 10.0f, 7.5f, 10.0f, NiColorA(1, 1, 1, 1));
        m_spBottomLeft = MakeColoredQuad(0.0f, -7.5f, 10.0f, 3.75f, 10.0f, NiColorA(1, 1, 1, 1));
        // Repainted before every draw.
        m_spTop->GetModelData()->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
        m_spBottomLeft->GetModelData()->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
    }

    // One pick at (x, y) drawing both quads in their colours.
    NiAVObject* Pick(ColorPicker& picker, std::uint32_t x, std::uint32_t y, NiPoint3& point)
    {
        if (!picker.BeginPick(m_spCamera, x, y))
        {
            return nullptr;
        }
        for (NiTriShape* shape : {static_cast<NiTriShape*>(m_spTop), static_cast<NiTriShape*>(m_spBottomLeft)})
        {
            Paint(shape, picker.AssignColor(shape));
            m_spRenderer->DrawTriShape(shape);
        }
        return picker.EndPick(point);
    }

    static void Paint(NiTriShape* shape, const NiColorA& color)
    {
        NiGeometryData* data = shape->GetModelData();
        for (std::uint16_t i = 0; i < data->GetVertexCount(); ++i)
        {
            data->GetColors()[i] = color;
        }
        data->MarkChanged(NiGeometryData::DIRTY_COLOR);
    }

    NiPointer<NiCamera> m_spCamera;
    NiPointer<NiTriShape> m_spTop;
    NiPointer<NiTriShape> m_spBottomLeft;
};

TEST_F(ColorPickerTest, EachPixelGivesTheObjectDrawnThere)
{
    ColorPickerPtr picker = new ColorPicker(m_spRenderer, false);
    ASSERT_TRUE(picker->CanPick());
    EXPECT_TRUE(picker->GetPickFormat() == D3DFMT_A8R8G8B8 || picker->GetPickFormat() == D3DFMT_X8R8G8B8);
    struct Case
    {
        std::uint32_t x, y;
        NiAVObject* expected;
    };
    const Case cases[] = {
        {32, 4, m_spTop},         {60, 8, m_spTop},  {10, 30, m_spBottomLeft},
        {20, 47, m_spBottomLeft}, {50, 30, nullptr}, {63, 47, nullptr},
    };
    const Frustum before = m_spCamera->GetViewFrustum();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        NiPoint3 point(1.0f, 2.0f, 3.0f);
        EXPECT_EQ(Pick(*picker, c.x, c.y, point), c.expected);
        EXPECT_EQ(point, NiPoint3(ColorPicker::kNoPoint, ColorPicker::kNoPoint, ColorPicker::kNoPoint))
            << "no depth target: no point";
        EXPECT_EQ(m_spRenderer->GetCurrentRenderTarget(),
                  static_cast<NiDX9RenderTarget*>(m_spRenderer->GetDefaultRenderTarget()));
        const Frustum& after = m_spCamera->GetViewFrustum();
        EXPECT_EQ(after.m_fLeft, before.m_fLeft);
        EXPECT_EQ(after.m_fTop, before.m_fTop);
    }
    // EndPick without BeginPick leaves the point alone.
    NiPoint3 untouched(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(picker->EndPick(untouched), nullptr);
    EXPECT_EQ(untouched, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(picker->BeginPick(nullptr, 1, 1));
}

TEST_F(ColorPickerTest, TheDepthTargetGivesTheWorldPointOfAPlaneAtAKnownDistance)
{
    ColorPickerPtr picker = new ColorPicker(m_spRenderer, true);
    ASSERT_TRUE(picker->CanPick());
    ID3DXBuffer* code[2] = {};
    ID3DXConstantTable* tables[2] = {};
    const char* sources[2] = {kDepthVertexSource, kDepthPixelSource};
    const char* profiles[2] = {"vs_3_0", "ps_3_0"};
    for (int i = 0; i < 2; ++i)
    {
        ID3DXBuffer* errors = nullptr;
        ASSERT_EQ(D3DXCompileShader(sources[i], static_cast<UINT>(std::strlen(sources[i])), nullptr, nullptr, "main",
                                    profiles[i], 0, &code[i], &errors, &tables[i]),
                  D3D_OK)
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    }
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(Device()->CreateVertexShader(static_cast<const DWORD*>(code[0]->GetBufferPointer()), &vertexShader),
              D3D_OK);
    ASSERT_EQ(Device()->CreatePixelShader(static_cast<const DWORD*>(code[1]->GetBufferPointer()), &pixelShader),
              D3D_OK);

    constexpr float kDepth = 25.0f;
    ASSERT_TRUE(picker->BeginPick(m_spCamera, 16, 12));
    const NiColorA colour = picker->AssignColor(m_spTop);
    const D3DXVECTOR4 pickColour = {colour.r, colour.g, colour.b, colour.a};
    tables[0]->SetFloat(Device(), tables[0]->GetConstantByName(nullptr, "Depth"), kDepth);
    tables[1]->SetVector(Device(), tables[1]->GetConstantByName(nullptr, "PickColor"), &pickColour);
    Device()->SetVertexShader(vertexShader);
    Device()->SetPixelShader(pixelShader);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Device()->SetFVF(D3DFVF_XYZ);
    const float quad[4][3] = {{-1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 0.5f}, {-1.0f, -1.0f, 0.5f}, {1.0f, -1.0f, 0.5f}};
    EXPECT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0])), D3D_OK);
    Device()->SetVertexShader(nullptr);
    Device()->SetPixelShader(nullptr);
    NiPoint3 point;
    EXPECT_EQ(picker->EndPick(point), m_spTop);

    // Pixel (16, 12) of 64 x 48 is a quarter in from the left and the top: at depth 25 that is
    // 12.5 left (world +x) and 9.375 up.
    EXPECT_NEAR(point.x, 12.5f, 1e-3f);
    EXPECT_NEAR(point.y, 9.375f, 1e-3f);
    EXPECT_NEAR(point.z, kDepth, 1e-3f);

    // The next pick clears the depth target with the colour target: depth 0 is the camera's place.
    ASSERT_TRUE(picker->BeginPick(m_spCamera, 16, 12));
    EXPECT_EQ(picker->EndPick(point), nullptr);
    EXPECT_EQ(point, m_spCamera->GetWorldLocation());
    vertexShader->Release();
    pixelShader->Release();
    for (int i = 0; i < 2; ++i)
    {
        code[i]->Release();
        tables[i]->Release();
    }
}

TEST_F(ColorPickerTest, ColoursCountInFoursAndTheWindowCentresOnThePixel)
{
    ColorPickerPtr picker = new ColorPicker(m_spRenderer, false);
    ASSERT_TRUE(picker->BeginPick(m_spCamera, 0, 0));
    // The window of a pick at (0, 0) starts 16 pixels beyond the left and top edges.
    const float pixel = 2.0f / 64.0f;
    const Frustum& window = m_spCamera->GetViewFrustum();
    EXPECT_FLOAT_EQ(window.m_fLeft, -1.0f - 16.0f * pixel);
    EXPECT_FLOAT_EQ(window.m_fRight, -1.0f + 16.0f * pixel);
    EXPECT_FLOAT_EQ(window.m_fTop, 0.75f + 16.0f * pixel);
    EXPECT_FLOAT_EQ(window.m_fBottom, 0.75f - 16.0f * pixel);

    const NiColorA first = picker->AssignColor(m_spTop);
    EXPECT_EQ(first, NiColorA(0.0f, 0.0f, 4.0f / 255.0f, 1.0f));
    NiColorA color;
    for (int i = 2; i <= 65; ++i)
    {
        color = picker->AssignColor(nullptr);
    }
    EXPECT_EQ(color, NiColorA(0.0f, 1.0f / 255.0f, 4.0f / 255.0f, 1.0f)) << "the 65th is 260";
    EXPECT_EQ(picker->GetNextColor(), 264u);
    NiPoint3 point;
    picker->EndPick(point);
    EXPECT_FLOAT_EQ(m_spCamera->GetViewFrustum().m_fLeft, -1.0f);
}

TEST_F(ColorPickerTest, ALostDeviceRefusesThenPickingRecovers)
{
    for (const bool withDepth : {false, true})
    {
        SCOPED_TRACE(withDepth ? "with depth" : "without depth");
        ColorPickerPtr picker = new ColorPicker(m_spRenderer, withDepth);
        ASSERT_TRUE(picker->CanPick());
        EXPECT_EQ(picker->HasDepth(), withDepth);
        NiPoint3 point;
        // The point is not checked here: these shapes draw without the pick shader, so nothing
        // writes the depth target, and GL leaves a target its program does not write undefined.
        ASSERT_EQ(Pick(*picker, 32, 4, point), m_spTop);

        auto notify = [](bool before, void* data) { return static_cast<ColorPicker*>(data)->OnDeviceLost(before); };
        m_spRenderer->AddResetNotification(notify, picker);
        d3d9::ForceDeviceLoss(Device(), 1);
        EXPECT_FALSE(m_spRenderer->TestDeviceReady());
        // While lost, picks are refused and colours are not recorded.
        ASSERT_TRUE(picker->OnDeviceLost(true));
        EXPECT_TRUE(picker->IsLost());
        EXPECT_FALSE(picker->BeginPick(m_spCamera, 32, 4));
        EXPECT_EQ(picker->GetNextColor(), ColorPicker::kFirstColor) << "the map was emptied all the same";
        picker->AssignColor(m_spTop);
        EXPECT_EQ(picker->GetNextColor(), ColorPicker::kFirstColor);
        NiPoint3 untouched(1.0f, 1.0f, 1.0f);
        EXPECT_EQ(picker->EndPick(untouched), nullptr);
        EXPECT_EQ(untouched, NiPoint3(1.0f, 1.0f, 1.0f));

        ASSERT_TRUE(m_spRenderer->TestDeviceReady()) << "the picker holds nothing back from the reset";
        EXPECT_FALSE(picker->IsLost());
        EXPECT_EQ(Pick(*picker, 32, 4, point), m_spTop);
        EXPECT_EQ(Pick(*picker, 10, 30, point), m_spBottomLeft);
        EXPECT_EQ(Pick(*picker, 50, 30, point), nullptr);
        m_spRenderer->RemoveResetNotification(notify, picker);
    }
}
} // namespace
