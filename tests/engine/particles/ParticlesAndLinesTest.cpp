/*
 * Covers line data, line objects and plain particles: how vertices are joined, how flags are
 * compared and stored, which renderer call is used and which effects are kept. Objects are built
 * in memory, then drawn into a recording renderer, cloned or sent through RoundTrip. The effect
 * test runs the same steps on particles and lines, since both are expected to filter effect states
 * alike.
 */
#include "ParticleTestSupport.h"

#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiParticles.h"
#include "engine/main/scene/NiDynamicEffectState.h"

#include <gtest/gtest.h>

#include <functional>

TEST(Lines, DataWithoutFlagsJoinsVerticesInPairs)
{
    // Null flags make the data create its own, joining 0 to 1 and 2 to 3.
    NiLinesDataPtr pairs = new NiLinesData(4, NewArray<NiPoint3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), nullptr,
                                           nullptr, 0, 0, nullptr);
    ASSERT_NE(pairs->GetFlags(), nullptr);
    EXPECT_TRUE(pairs->IsConnected(0));
    EXPECT_FALSE(pairs->IsConnected(1));
    EXPECT_TRUE(pairs->IsConnected(2));
    EXPECT_FALSE(pairs->IsConnected(3));
    // Index 4 is one past the last vertex and answers false instead of reading beyond the flags.
    EXPECT_FALSE(pairs->IsConnected(4));
    EXPECT_EQ(pairs->GetNormals(), nullptr);
    // The bound covers the positions.
    EXPECT_GT(pairs->GetBound().m_fRadius, 0.5f);

    // Given flags are adopted; normals are never computed.
    std::uint8_t* flags = NewArray<std::uint8_t>({1, 1, 0});
    NiLinesPtr strip =
        new NiLines(3, NewArray<NiPoint3>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), nullptr, nullptr, 0, 0, flags);
    ASSERT_NE(strip->GetLinesData(), nullptr);
    // Compares addresses, not contents: the array itself is taken over, so the caller must not
    // delete it.
    EXPECT_EQ(strip->GetLinesData()->GetFlags(), flags);
    EXPECT_TRUE(strip->GetLinesData()->IsConnected(1));
    // The call is allowed on lines but leaves the normals null.
    strip->CalculateNormals();
    EXPECT_EQ(strip->GetModelData()->GetNormals(), nullptr);

    // Empty line data has no flags and streams as empty.
    NiLinesDataPtr empty = new NiLinesData;
    EXPECT_EQ(empty->GetFlags(), nullptr);
    NiObjectPtr loaded = RoundTrip(empty);
    ASSERT_NE(NiDynamicCast<NiLinesData>(loaded), nullptr);
    EXPECT_TRUE(loaded->IsEqualTo(empty));
}

TEST(Lines, FlagsCompareByteByByteAndRoundTrip)
{
    auto make = [](std::uint8_t last)
    {
        return new NiLines(3, NewArray<NiPoint3>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), nullptr, nullptr, 0, 0,
                           NewArray<std::uint8_t>({1, 1, last}));
    };
    NiLinesPtr a = make(0);
    NiLinesPtr b = make(0);
    // The value 2 also tests storage: a loader that reduced flags to 0 or 1 would break the checks
    // below.
    NiLinesPtr c = make(2);
    EXPECT_TRUE(a->IsEqualTo(b));
    EXPECT_FALSE(a->IsEqualTo(c));
    // Non-zero flags travel as stored.
    NiObjectPtr loaded = RoundTrip(c);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqualTo(c));
    EXPECT_EQ(static_cast<NiLines*>(loaded.Get())->GetLinesData()->GetFlags()[2], 2);

    NiViewerStringsArray strings;
    a->GetModelData()->AddViewerStrings(strings);
    EXPECT_EQ(strings[strings.size() - 2], MakeViewerHeaderString("NiLinesData"));
    // Only the start of the text is compared, because the value after it is not fixed by the test.
    EXPECT_EQ(strings.back().rfind("m_pkFlags = ", 0), 0u);

    // Clones share the data.
    NiObjectPtr clone = a->CloneObject();
    EXPECT_TRUE(NiIsExactKindOf<NiLines>(clone));
    EXPECT_EQ(static_cast<NiLines*>(clone.Get())->GetModelData(), a->GetModelData());
}

TEST(ParticlesAndLines, EachDrawsThroughItsOwnRendererCall)
{
    NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
    NiParticlesPtr particles = new NiParticles;
    particles->ReplaceModelData(MakeFiveParticles(false));
    NiLinesPtr lines = new NiLines(2, NewArray<NiPoint3>({{0, 0, 0}, {1, 0, 0}}), nullptr, nullptr, 0, 0, nullptr);
    auto* controller = new TestController;
    particles->SetControllers(controller);

    particles->DrawImmediate(renderer);
    lines->DrawImmediate(renderer);
    // A null renderer is accepted and draws nothing, so the list below still holds a single entry.
    particles->DrawImmediate(nullptr);
    EXPECT_EQ(renderer->m_kParticles, (std::vector<const NiParticles*>{particles}));
    EXPECT_EQ(renderer->m_kLines, (std::vector<const NiLines*>{lines}));

    NiObjectPtr clone = particles->CloneObject();
    EXPECT_TRUE(NiIsExactKindOf<NiParticles>(clone));
    EXPECT_EQ(static_cast<NiParticles*>(clone.Get())->GetModelData(), particles->GetModelData());
}

TEST(ParticlesAndLines, EffectStatesKeepLightsOnly)
{
    NiPointer<TestLight> light = new TestLight;
    NiPointer<TestLight> other = new TestLight;
    // The argument selects the kind of texture effect. As the checks below show, 0 lands among the
    // projected lights and 2 in the environment map.
    NiPointer<TestTextureEffect> projected = new TestTextureEffect(0);
    NiPointer<TestTextureEffect> environment = new TestTextureEffect(2);

    NiPointer<NiDynamicEffectState> lightsOnly = new NiDynamicEffectState;
    lightsOnly->AddEffect(light);
    lightsOnly->AddEffect(other);
    NiPointer<NiDynamicEffectState> mixed = new NiDynamicEffectState;
    mixed->AddEffect(light);
    mixed->AddEffect(projected);
    NiPointer<NiDynamicEffectState> textureOnly = new NiDynamicEffectState;
    textureOnly->AddEffect(environment);

    NiParticlesPtr particles = new NiParticles;
    NiLinesPtr lines = new NiLines;
    // Plain pointers are enough here because the two smart pointers above outlive the loop.
    const std::vector<std::pair<const char*, NiGeometry*>> leaves = {{"particles", particles}, {"lines", lines}};
    for (const auto& [name, leaf] : leaves)
    {
        // Lights alone: the parent's state is shared.
        leaf->PushEffectState(lightsOnly);
        // With nothing to filter out, the same state object is kept and no copy is made.
        EXPECT_EQ(leaf->GetEffectState(), lightsOnly) << name;

        // A light and a projected light: a state of its own holding the light only.
        leaf->PushEffectState(mixed);
        NiDynamicEffectState* held = leaf->GetEffectState();
        ASSERT_NE(held, nullptr) << name;
        // The mixed state may be shared with other objects, so the texture effect is left out of a
        // new state and the original is not edited.
        EXPECT_NE(held, mixed) << name;
        EXPECT_EQ(held->GetLights(), (std::vector<NiDynamicEffect*>{light})) << name;
        EXPECT_TRUE(held->GetProjectedLights().empty()) << name;
        EXPECT_FALSE(held->HasTextureEffects()) << name;

        leaf->PushEffectState(textureOnly);
        // Filtering away everything leaves an empty state, which is distinct from the null that
        // results from pushing null.
        ASSERT_NE(leaf->GetEffectState(), nullptr) << name;
        EXPECT_TRUE(leaf->GetEffectState()->GetLights().empty()) << name;
        EXPECT_EQ(leaf->GetEffectState()->GetEnvironmentMap(), nullptr) << name;

        // Pushing null clears the state left by the previous push.
        leaf->PushEffectState(nullptr);
        EXPECT_EQ(leaf->GetEffectState(), nullptr) << name;
    }
}
