// A lit sphere in front of the camera: the pixel at its centre sits on the vertex whose normal
// faces the camera, so its colour is the lighting equation evaluated there.
#include "DeviceFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace d3d9test
{
namespace
{
// Field order and size must match D3DFVF_XYZ | D3DFVF_NORMAL, because the struct's size is passed
// as the vertex stride.
struct SphereVertex
{
    float x, y, z;
    float nx, ny, nz;
};

// Clamps before scaling, as an 8-bit target saturates, and rounds to nearest: 0.5 gives 127.5 and
// so 128.
int To8(float v)
{
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Holds one sphere, material and camera for its tests. A test changes a light, renders it, and
// compares the centre pixel with the same light put through the equation on the CPU.
class LightingTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // A return inside the base SetUp does not leave this one, so the missing device has to be
        // checked again before it is used.
        if (!m_device)
        {
            return;
        }
        constexpr int kStacks = 24;
        constexpr int kSlices = 24;
        const float pi = 3.14159265f;
        // Both loops include their end value, giving 25 rings of 25 vertices. The last column
        // repeats the first one's positions to close the seam, and 625 vertices still fit 16-bit
        // indices.
        for (int i = 0; i <= kStacks; ++i)
        {
            const float theta = pi * i / kStacks;
            for (int j = 0; j <= kSlices; ++j)
            {
                const float phi = 2.0f * pi * j / kSlices;
                const float x = std::sin(theta) * std::cos(phi);
                const float y = std::sin(theta) * std::sin(phi);
                // The minus sign puts ring 0 at z = -1, so its normal (0, 0, -1) points at the
                // camera.
                const float z = -std::cos(theta);
                // On a unit sphere around the origin the position is also the unit normal.
                m_vertices.push_back({x, y, z, x, y, z});
            }
        }
        for (int i = 0; i < kStacks; ++i)
        {
            for (int j = 0; j < kSlices; ++j)
            {
                // a lies on ring i and b straight below it on ring i + 1. The largest index used
                // is b + 1 = 598 + 25 + 1 = 624, the last vertex.
                const auto a = static_cast<WORD>(i * (kSlices + 1) + j);
                const auto b = static_cast<WORD>(a + kSlices + 1);
                m_indices.insert(m_indices.end(), {a, b, static_cast<WORD>(a + 1), static_cast<WORD>(a + 1), b,
                                                   static_cast<WORD>(b + 1)});
            }
        }
        D3DMATRIX world{};
        world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
        // Moves the sphere's centre to z = 5, so the vertex under test ends up at z = 4. The light
        // positions in the tests depend on this.
        world.m[3][2] = 5.0f;
        m_device->SetTransform(D3DTS_WORLD, &world);
        D3DMATRIX projection{};
        projection.m[0][0] = projection.m[1][1] = 1.0f;
        // Near plane 1 and far plane 100. The 1 in m[2][3] copies view depth into w for the
        // perspective divide.
        projection.m[2][2] = 100.0f / 99.0f;
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -100.0f / 99.0f;
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
        m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
        // Expected() repeats this 0x20 as a constant, so the two must change together.
        m_device->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
        // The three diffuse channels differ, so swapped channels would show in the pixel.
        m_material.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
        m_material.Ambient = {0.2f, 0.2f, 0.2f, 1.0f};
        m_device->SetMaterial(&m_material);
        // Stage 0 passes the lit vertex colour through, so no texture affects the result.
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    }

    // Reuses light slot 0 and clears first, so a test can call it several times with changed
    // lights and each result depends on the last light alone.
    Rgba DrawWith(const D3DLIGHT9& light)
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->SetLight(0, &light);
        m_device->LightEnable(0, TRUE);
        m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        m_device->BeginScene();
        EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_vertices.size()),
                                                   static_cast<UINT>(m_indices.size() / 3), m_indices.data(),
                                                   D3DFMT_INDEX16, m_vertices.data(), sizeof(SphereVertex)),
                  D3D_OK);
        m_device->EndScene();
        return Pixel(kSize / 2, kSize / 2);
    }

    // Material times light, per channel, as Direct3D sums them.
    Rgba Expected(const D3DLIGHT9& light, float nDotL, float attenuation, float specular = 0.0f) const
    {
        const float ga = 0x20 / 255.0f;
        // The red channel stands for all three here and in the light's colours, so ambient colours
        // and the light's diffuse must stay grey. Just the material's diffuse may vary by channel.
        const float ca = m_material.Ambient.r;
        const float cd[3] = {m_material.Diffuse.r, m_material.Diffuse.g, m_material.Diffuse.b};
        const float la = light.Ambient.r;
        const float ld = light.Diffuse.r;
        float out[3];
        for (int i = 0; i < 3; ++i)
        {
            // Attenuation scales what comes from the light, not the global ambient. For a facing
            // directional light, green is 0.2 * (0.1255 + 0.1) + 0.5 = 0.545, or 139, while red
            // passes 1 and clamps to 255.
            out[i] = ca * (ga + la * attenuation) + cd[i] * ld * nDotL * attenuation + specular;
        }
        return {To8(out[0]), To8(out[1]), To8(out[2]), 255};
    }

    // Zeroing leaves specular, the cone angles and the other attenuation terms at 0. With
    // Attenuation0 at 1 the divisor is 1, so a light is undimmed until a test changes that.
    D3DLIGHT9 BaseLight(D3DLIGHTTYPE type) const
    {
        D3DLIGHT9 light{};
        light.Type = type;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        light.Ambient = {0.1f, 0.1f, 0.1f, 1.0f};
        light.Range = 100.0f;
        light.Attenuation0 = 1.0f;
        return light;
    }

    std::vector<SphereVertex> m_vertices;
    std::vector<WORD> m_indices;
    // Expected() reads this copy, not the device's, so a test that edits it must call SetMaterial
    // again.
    D3DMATERIAL9 m_material{};
};

TEST_F(LightingTest, DirectionalLightFacingAndAtAnAngle)
{
    D3DLIGHT9 light = BaseLight(D3DLIGHT_DIRECTIONAL);
    // Direction is the way the light travels, so +z meets the normal (0, 0, -1) head on and N.L is
    // 1.
    light.Direction = {0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(Near(DrawWith(light), Expected(light, 1.0f, 1.0f), 3));
    // Deliberately not of unit length: the expected 0.707 comes out only if the direction is
    // normalised before the dot product.
    light.Direction = {1.0f, 0.0f, 1.0f};
    EXPECT_TRUE(Near(DrawWith(light), Expected(light, 1.0f / std::sqrt(2.0f), 1.0f), 3));
}

TEST_F(LightingTest, PointLightIsAttenuatedByDistance)
{
    D3DLIGHT9 light = BaseLight(D3DLIGHT_POINT);
    light.Position = {0.0f, 0.0f, 2.0f};
    light.Attenuation1 = 0.25f;
    // Distance 2 from the sphere's nearest point: 1 / (1 + 0.25 * 2).
    EXPECT_TRUE(Near(DrawWith(light), Expected(light, 1.0f, 1.0f / 1.5f), 3));
    // The vertex is 2 away, beyond this range, so the light's ambient part vanishes as well. What
    // remains is 0.2 * 0x20, about 6 per channel.
    light.Range = 1.5f;
    EXPECT_TRUE(Near(DrawWith(light), Expected(light, 0.0f, 0.0f), 3)) << "out of range";
}

TEST_F(LightingTest, SpotLightFallsOffBetweenItsCones)
{
    D3DLIGHT9 light = BaseLight(D3DLIGHT_SPOT);
    light.Position = {0.5f, 0.0f, 2.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    light.Theta = 0.1f;
    light.Phi = 1.0f;
    light.Falloff = 1.0f;
    const float distance = std::sqrt(0.25f + 4.0f);
    // Cosine of the angle between the spot's axis and the ray to the vertex. As the axis is
    // opposite to the normal, it is also N.L and is passed as such below.
    const float rho = 2.0f / distance;
    const float inner = std::cos(light.Theta / 2.0f);
    const float outer = std::cos(light.Phi / 2.0f);
    // With a falloff of 1 the ramp between the cones is linear: (0.970 - 0.878) / (0.999 - 0.878)
    // is about 0.76. It scales the light's ambient and diffuse alike, so it goes in as the
    // attenuation.
    const float spot = (rho - outer) / (inner - outer);
    EXPECT_TRUE(Near(DrawWith(light), Expected(light, rho, spot), 3));
    // The outer half-angle is now 0.1, whose cosine 0.995 exceeds rho, so the vertex is outside.
    light.Phi = 0.2f;
    EXPECT_TRUE(Near(DrawWith(light), Expected(light, rho, 0.0f), 3)) << "outside the outer cone";
}

TEST_F(LightingTest, SpecularHighlightWithLocalViewer)
{
    D3DLIGHT9 light = BaseLight(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, 0.0f, 1.0f};
    light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    m_material.Specular = {0.25f, 0.25f, 0.25f, 1.0f};
    m_material.Power = 10.0f;
    m_device->SetMaterial(&m_material);
    m_device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // At this vertex the normal, the direction to the light and the direction to the eye coincide.
    // The specular cosine is therefore 1 whatever the power, and the term adds the material's
    // 0.25.
    EXPECT_TRUE(Near(DrawWith(light), Expected(light, 1.0f, 1.0f, 0.25f), 3));
}

TEST_F(LightingTest, VertexColourFeedsTheDiffuseMaterial)
{
    struct ColourVertex
    {
        float x, y, z;
        float nx, ny, nz;
        D3DCOLOR colour;
    };
    std::vector<ColourVertex> coloured;
    for (const SphereVertex& v : m_vertices)
    {
        // Vertices keep their order, so m_indices fits this list too.
        coloured.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, 0xFF00FF00});
    }
    D3DLIGHT9 light = BaseLight(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, 0.0f, 1.0f};
    // The light is set by hand because DrawWith() fixes a vertex format without colour.
    m_device->SetLight(0, &light);
    m_device->LightEnable(0, TRUE);
    m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    m_device->BeginScene();
    m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(coloured.size()),
                                     static_cast<UINT>(m_indices.size() / 3), m_indices.data(), D3DFMT_INDEX16,
                                     coloured.data(), sizeof(ColourVertex));
    m_device->EndScene();
    // The green vertex colour replaces the material's diffuse, so red and blue get ambient alone,
    // about 11.5 of 255, and green saturates.
    const int ambient = To8(0.2f * (0x20 / 255.0f + 0.1f));
    EXPECT_TRUE(Near(Pixel(kSize / 2, kSize / 2), {ambient, 255, ambient, 255}, 3));
}
} // namespace
} // namespace d3d9test
