/*
 * Checks how particle geometry data is kept: its defaults, the limit on the active count, the
 * removal of a particle, equality and the viewer strings. The arrays are indexed by particle, and
 * the active particles come first, so a removal copies the last active entry into the gap and
 * lowers the count. Most tests start from MakeFiveParticles, whose values follow the index (vertex
 * x = i, radius = i + 1), so a moved entry can be recognised by its value.
 */
#include "ParticleTestSupport.h"

#include "engine/main/particles/NiParticles.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ParticlesData, NewDataIsEmptyAndRepackedEveryDraw)
{
    NiParticlesDataPtr data = static_cast<NiParticlesData*>(NiParticlesData::CreateObject());
    EXPECT_EQ(data->GetActiveVertexCount(), 0);
    EXPECT_EQ(data->GetRadii(), nullptr);
    EXPECT_EQ(data->GetSizes(), nullptr);
    EXPECT_EQ(data->GetRotations(), nullptr);
    EXPECT_FALSE(data->HasRotations());
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW);
    NiParticlesDataPtr rotating = static_cast<NiParticlesData*>(NiParticlesData::CreateRotatingObject());
    EXPECT_TRUE(rotating->HasRotations());

    // Whatever the caller asks, particles stay per-draw.
    NiParticlesPtr particles = new NiParticles;
    // The data must be attached first, because ChooseConsistency is called on the particles and
    // its effect is read from their data. CONSISTENCY_FIXED is set in between to show that the
    // call overwrites it.
    particles->ReplaceModelData(data);
    data->SetConsistency(NiGeometryData::CONSISTENCY_FIXED);
    particles->ChooseConsistency(true);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW);

    // Normals are never computed for particles.
    NiParticlesDataPtr five = MakeFiveParticles(false);
    // Normal 3 keeps the z of 3 it was built with and the dirty bit stays clear, so the call
    // neither writes normals nor asks for a new upload.
    five->CalculateNormals();
    EXPECT_EQ(five->GetNormals()[3].z, 3.0f);
    EXPECT_EQ(five->GetDirtyFlags() & NiGeometryData::DIRTY_NORMAL, 0);
}

TEST(ParticlesData, ActiveCountNeverExceedsTheVertexCount)
{
    NiParticlesDataPtr data = MakeFiveParticles(false);
    const struct
    {
        std::uint16_t asked;
        // What is left after clamping to the five vertices: 6 gives 5, and so does 65535, the
        // largest value the type holds.
        std::uint16_t active;
    } cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, 5}, {65535, 5}};
    for (const auto& c : cases)
    {
        data->SetActiveVertexCount(c.asked);
        EXPECT_EQ(data->GetActiveVertexCount(), c.active) << c.asked;
    }
}

TEST(ParticlesData, DroppingAParticleMovesTheLastIntoItsPlace)
{
    NiParticlesDataPtr data = MakeFiveParticles(true);
    // Entry 4 is copied over entry 2 and the count goes from 5 to 4. Particle order is therefore
    // not kept, and an index held across a drop may name another particle.
    data->DropParticleAt(2);
    EXPECT_EQ(data->GetActiveVertexCount(), 4);
    EXPECT_EQ(data->GetVertices()[2], NiPoint3(4.0f, 14.0f, 24.0f));
    EXPECT_EQ(data->GetNormals()[2].z, 4.0f);
    EXPECT_EQ(data->GetColors()[2].r, 0.4f);
    EXPECT_EQ(data->GetRadii()[2], 5.0f);
    EXPECT_EQ(data->GetSizes()[2], 2.0f);
    EXPECT_EQ(data->GetRotations()[2].x, 4.0f);
    // Texture coordinates stay where they were.
    EXPECT_EQ(data->GetTextures()[2].u, 2.0f);
    // The other particles are untouched.
    EXPECT_EQ(data->GetVertices()[1].x, 1.0f);
    EXPECT_EQ(data->GetVertices()[3].x, 3.0f);

    // Dropping the last active particle only lowers the count.
    data->DropParticleAt(3);
    // Index 3 is now the last active one, so there is nothing to copy. Its old values stay in the
    // arrays just past the active range.
    EXPECT_EQ(data->GetActiveVertexCount(), 3);
    EXPECT_EQ(data->GetVertices()[3].x, 3.0f);
    EXPECT_EQ(data->GetRadii()[3], 4.0f);

    // Indices outside the active particles change nothing, even with none left.
    data->DropParticleAt(3);
    data->DropParticleAt(400);
    EXPECT_EQ(data->GetActiveVertexCount(), 3);
    // With a count of 0 there is no last particle; the count must stay 0 and not wrap to 65535.
    data->SetActiveVertexCount(0);
    data->DropParticleAt(0);
    EXPECT_EQ(data->GetActiveVertexCount(), 0);
}

TEST(ParticlesData, DroppingWithoutOptionalArraysAndWithThreeNormalSets)
{
    // Data built in code may lack any array; only the ones present move.
    NiParticlesDataPtr bare = static_cast<NiParticlesData*>(NiParticlesData::CreateObject());
    bare->Replace(3, NewArray<NiPoint3>({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), nullptr, nullptr, nullptr, 0, 0);
    // Set after Replace, since the active count is clamped to the number of vertices.
    bare->SetActiveVertexCount(3);
    bare->DropParticleAt(0);
    EXPECT_EQ(bare->GetVertices()[0], NiPoint3(2, 2, 2));
    EXPECT_EQ(bare->GetActiveVertexCount(), 2);

    // With normals, binormals and tangents all three move together.
    NiParticlesDataPtr nbt = static_cast<NiParticlesData*>(NiParticlesData::CreateObject());
    // Two vertices with three vectors each: entries 0-1, 2-3 and 4-5 are the three sets. Dropping
    // particle 0 copies 1 to 0, 3 to 2 and 5 to 4. The array is handed to Replace and not freed
    // here.
    auto* normals = new NiPoint3[6];
    for (int i = 0; i < 6; ++i)
    {
        normals[i] = NiPoint3(static_cast<float>(i), 0, 0);
    }
    nbt->Replace(2, NewArray<NiPoint3>({{0, 0, 0}, {1, 1, 1}}), normals, nullptr, nullptr, 0, 0x1000);
    nbt->SetActiveVertexCount(2);
    nbt->DropParticleAt(0);
    EXPECT_EQ(nbt->GetNormals()[0].x, 1.0f);
    EXPECT_EQ(nbt->GetNormals()[2].x, 3.0f);
    EXPECT_EQ(nbt->GetNormals()[4].x, 5.0f);
}

TEST(ParticlesData, SettersAdoptAndCompareOverTheWholeVertexCount)
{
    NiParticlesDataPtr a = MakeFiveParticles(true);
    NiParticlesDataPtr b = MakeFiveParticles(true);
    EXPECT_TRUE(a->IsEqualTo(b));

    // Inactive particles count too.
    b->GetSizes()[4] = 9.0f;
    EXPECT_FALSE(a->IsEqualTo(b));
    // Put back, so that the next check fails because of the rotation alone.
    b->GetSizes()[4] = a->GetSizes()[4];
    b->GetRotations()[4].z = 0.25f;
    EXPECT_FALSE(a->IsEqualTo(b));
    // An array present on one side only makes the two unequal, whichever side is asked; with both
    // missing they are equal again.
    b->SetRotations(nullptr);
    EXPECT_FALSE(a->IsEqualTo(b));
    EXPECT_FALSE(b->IsEqualTo(a));
    a->SetRotations(nullptr);
    EXPECT_TRUE(a->IsEqualTo(b));
    b->SetActiveVertexCount(4);
    EXPECT_FALSE(a->IsEqualTo(b));
    b->SetActiveVertexCount(5);
    // A new array with the same values compares equal, so contents count and not addresses.
    b->SetRadii(NewArray<float>({1, 2, 3, 4, 5}));
    EXPECT_TRUE(a->IsEqualTo(b));
    b->SetRadii(nullptr);
    EXPECT_FALSE(a->IsEqualTo(b));
}

TEST(ParticlesData, ViewerStrings)
{
    NiParticlesDataPtr data = MakeFiveParticles(false);
    data->SetActiveVertexCount(3);
    NiViewerStringsArray strings;
    data->AddViewerStrings(strings);
    const auto header = std::find(strings.begin(), strings.end(), MakeViewerHeaderString("NiParticlesData"));
    ASSERT_NE(header, strings.end());
    ASSERT_EQ(strings.end() - header, 4);
    // rfind with position 0 can match only at the start of the string, so this tests the prefix
    // and leaves open what follows it.
    EXPECT_EQ(header[1].rfind("m_pfRadii = ", 0), 0u);
    EXPECT_EQ(header[2], "m_usActive = 3");
    EXPECT_EQ(header[3].rfind("m_pfSizes = ", 0), 0u);
}
