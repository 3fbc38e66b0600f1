/*
 * Checks the light classes in two ways: how a world update moves their revision numbers and
 * directions, and what survives saving, comparing and cloning. The second test builds a root with
 * two plain nodes and two lights, saves and reloads it, and saves the loaded scene again to
 * compare the bytes. It then compares two point lights and clones the spot light.
 */
#include "EngineTestSupport.h"

#include "engine/main/math/EngineMath.h"
#include "engine/main/scene/NiAmbientLight.h"
#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiSpotLight.h"

#include <gtest/gtest.h>

TEST(Lights, RevisionsFollowWorldUpdates)
{
    NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
    NiPointer<NiPointLight> point = new NiPointLight;
    NiPointer<NiSpotLight> spot = new NiSpotLight;
    NiPointer<NiDirectionalLight> directional = new NiDirectionalLight;
    Matrix3x3 turn;
    turn.SetRotationAboutZ(EngineMathConstants::HalfPi);
    // Only the directional light is turned, by a quarter turn about z, so its direction must
    // differ from that of the unturned spot light.
    directional->SetRotate(turn);
    for (NiAVObject* light : {static_cast<NiAVObject*>(ambient), static_cast<NiAVObject*>(point),
                              static_cast<NiAVObject*>(spot), static_cast<NiAVObject*>(directional)})
    {
        light->UpdateTree(0.0f);
    }
    // One update each gives different numbers by class, so these exact values change if a class
    // adds or drops a revision step.
    EXPECT_EQ(ambient->GetRevision(), 1u);
    EXPECT_EQ(point->GetRevision(), 2u);
    EXPECT_EQ(spot->GetRevision(), 3u);
    // Without a rotation the direction is exactly the x axis. The turned light is compared with
    // column 0 of its matrix, within a small tolerance for rounding.
    EXPECT_EQ(spot->GetWorldDirection().x, 1.0f);
    EXPECT_EQ(directional->GetRevision(), 2u);
    EXPECT_NEAR(directional->GetWorldDirection().x, turn.GetColumn(0).x, 1e-6f);
    EXPECT_NEAR(directional->GetWorldDirection().y, turn.GetColumn(0).y, 1e-6f);
}

TEST(Lights, RoundTripWithNodeListsAndCompareWithoutSwitch)
{
    NiNodePtr root = new NiNode;
    NiNodePtr a = new NiNode;
    NiNodePtr b = new NiNode;
    root->AttachChild(a);
    root->AttachChild(b);
    NiPointer<NiSpotLight> spot = new NiSpotLight;
    spot->SetDimmer(0.5f);
    spot->SetDiffuseColor(NiColor(0.25f, 0.5f, 0.75f));
    spot->SetQuadraticAttenuation(0.125f);
    spot->SetSpotAngle(30.0f);
    spot->SetSpotExponent(2.0f);
    // Attached in the reverse of their order as children, so a list rebuilt in child order would
    // change the bytes compared below.
    spot->AttachUnaffectedNode(b);
    spot->AttachUnaffectedNode(a);
    root->AttachChild(spot);
    root->AttachEffect(spot);
    NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
    ambient->SetAmbientColor(NiColor(0.1f, 0.2f, 0.3f));
    root->AttachChild(ambient);
    root->AttachEffect(ambient);

    const std::vector<std::uint8_t> bytes = SaveToBytes({root});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    NiObject* loaded = stream.GetObjectAt(0);
    EXPECT_TRUE(loaded->IsEqualTo(root));
    auto* node = NiDynamicCast<NiNode>(loaded);
    // The children are a, b, spot and ambient in that order, so index 2 is the spot light and
    // index 0 below is the unaffected node a.
    auto* loadedSpot = NiDynamicCast<NiSpotLight>(node->GetAt(2));
    ASSERT_NE(loadedSpot, nullptr);
    EXPECT_EQ(loadedSpot->GetSpotExponent(), 2.0f);
    EXPECT_EQ(loadedSpot->GetDiffuseColor(), NiColor(0.25f, 0.5f, 0.75f));
    EXPECT_TRUE(loadedSpot->IsUnaffectedNode(static_cast<NiNode*>(node->GetAt(0))));
    // Written back, the loaded node list keeps the file's order, so the bytes are the same.
    EXPECT_EQ(SaveToBytes({loaded}), bytes);

    NiPointer<NiPointLight> on = new NiPointLight;
    NiPointer<NiPointLight> off = new NiPointLight;
    off->SetSwitch(false);
    // The lights differ only in their switch, which the comparison ignores; the attenuation set
    // next is compared.
    EXPECT_TRUE(on->IsEqualTo(off));
    off->SetLinearAttenuation(2.0f);
    EXPECT_FALSE(on->IsEqualTo(off));

    NiObjectPtr clone = spot->CloneObject();
    auto* spotClone = NiDynamicCast<NiSpotLight>(clone);
    ASSERT_NE(spotClone, nullptr);
    EXPECT_NE(spotClone->GetIndex(), spot->GetIndex());
    EXPECT_EQ(spotClone->GetSpotAngle(), 30.0f);
    // The original is attached to the root as an effect, but the clone starts with no affected
    // nodes and has an index of its own.
    EXPECT_TRUE(spotClone->GetAffectedNodeList().empty());
}
