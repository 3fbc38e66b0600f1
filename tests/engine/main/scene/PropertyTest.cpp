/*
 * Checks scene properties for their defaults, for which settings count in IsEqualTo, for the size
 * of a saved block, and for how material indices and revisions behave. Objects are held through
 * NiPointer, so clearing the last pointer destroys one. The stencil test measures the output of
 * SaveToBytes, while the material test relies on the current renderer, global state that it sets
 * and clears itself.
 */
#include "EngineTestSupport.h"

#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"

#include <gtest/gtest.h>

TEST(Properties, AlphaDefaultsAndComparison)
{
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    EXPECT_EQ(alpha->GetFlags(), 0xEC);
    EXPECT_FALSE(alpha->GetAlphaBlending());
    EXPECT_EQ(alpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
    EXPECT_EQ(alpha->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
    EXPECT_FALSE(alpha->GetAlphaTesting());
    EXPECT_EQ(alpha->GetTestMode(), NiAlphaProperty::TEST_ALWAYS);
    EXPECT_FALSE(alpha->GetNoSorter());

    NiPointer<NiAlphaProperty> other = new NiAlphaProperty;
    // Only this side has bit 0x4000, yet the two still compare equal, so that bit takes no part in
    // IsEqualTo; the test mode does.
    other->SetFlags(0xEC | 0x4000);
    EXPECT_TRUE(alpha->IsEqualTo(other));
    other->SetTestMode(NiAlphaProperty::TEST_GREATER);
    EXPECT_FALSE(alpha->IsEqualTo(other));
    EXPECT_EQ(other->GetFlags() & 0x4000, 0x4000) << "bits outside a field are kept";

    NiViewerStringsArray lines;
    alpha->AddViewerStrings(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m_eDestBlend = ALPHA_INVSRCALPHA"), lines.end());
}

TEST(Properties, VertexColorsCompareModesOnly)
{
    NiPointer<NiVertexColorProperty> a = new NiVertexColorProperty;
    NiPointer<NiVertexColorProperty> b = new NiVertexColorProperty;
    b->SetFlags(7);
    EXPECT_TRUE(a->IsEqualTo(b));
    b->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    EXPECT_FALSE(a->IsEqualTo(b));
}

TEST(Properties, StencilBlockIsTwentyNineBytes)
{
    NiPointer<NiStencilProperty> stencil = new NiStencilProperty;
    const std::vector<std::uint8_t> withStencil = SaveToBytes({stencil});
    NiPointer<NiVertexColorProperty> colors = new NiVertexColorProperty;
    // Both files have one object of a 19- or 21-character class name; compare block lengths.
    const std::size_t header = 39 + 12 + 2 + 4 + 2 + 4;
    const std::size_t tail = 8;
    const std::size_t netPart = 12;
    // The expected file is 63 header bytes + 17 for the class name + 8 + 12 + 29 = 129 bytes.
    EXPECT_EQ(withStencil.size() - header - std::strlen("NiStencilProperty") - tail - netPart, 29u);
}

TEST(Properties, MaterialIndicesAreUniqueAndClonesStartAtRevisionOne)
{
    NiPointer<NiMaterialProperty> a = new NiMaterialProperty;
    NiPointer<NiMaterialProperty> b = new NiMaterialProperty;
    EXPECT_NE(a->GetIndex(), b->GetIndex());
    EXPECT_GE(a->GetIndex(), 2);
    a->SetDiffuseColor(NiColor(0.2f, 0.3f, 0.4f));
    a->SetShineness(12.0f);
    a->IncRevisionID();
    NiPointer<NiMaterialProperty> clone = static_cast<NiMaterialProperty*>(a->CloneObject());
    EXPECT_NE(clone->GetIndex(), a->GetIndex());
    EXPECT_EQ(clone->GetRevisionID(), 1u);
    // Index and revision stay out of the comparison: the clone has its own index and still equals
    // its source.
    EXPECT_TRUE(a->IsEqualTo(clone));

    // A destroyed material tells the current renderer.
    NiPointer<TestRenderer> renderer = new TestRenderer(1, 1);
    NiRenderer::SetCurrent(renderer);
    // b holds the sole reference, so clearing it destroys the material; the saved address is only
    // compared, never dereferenced. Unsetting the renderer straight afterwards keeps the list to
    // this one release and leaves none current when the other materials die at scope end.
    const NiMaterialProperty* address = b.Get();
    b = nullptr;
    NiRenderer::SetCurrent(nullptr);
    ASSERT_EQ(renderer->m_kReleasedMaterials.size(), 1u);
    EXPECT_EQ(renderer->m_kReleasedMaterials[0], address);
}
