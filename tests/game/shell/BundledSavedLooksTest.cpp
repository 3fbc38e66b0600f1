// What a loaded park shows of objects whose look changed while the game ran: the model, node and
// texture are type data picked by the morph state, so they are not in the save and must come back
// from the saved state when the loader registers the object again.
#include "BundledAIParkFixture.h"

#include "base/data/GraphicVariables.h"
#include "game/location/LocationHooks.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ServicesHooks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bundledsavedlooks
{
class BundledSavedLooks : public BundledAIPark
{
protected:
    FreePlayLayout Layout() const override
    {
        FreePlayLayout layout;
        layout.enclosure = false;
        return layout;
    }
    void TearDown() override
    {
        ServicesHooks::Reset();
        BundledAIPark::TearDown();
    }

    static std::string Text(const GameObjectPtr& object, KeyId key)
    {
        return object->HasString(key) ? *object->StringAt(key) : std::string("<none>");
    }
    // The texture the graphic system draws: the entry of the list the index picks.
    static std::string DrawnTexture(const GameObjectPtr& object)
    {
        if (!object->HasStringList(TEXTURELIST) || !object->HasLong(TEXTUREINDEX))
        {
            return "<none>";
        }
        const std::vector<std::string>& list = *object->StringListAt(TEXTURELIST);
        const std::int32_t index = *object->LongAt(TEXTUREINDEX);
        return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                           : "<out of list>";
    }
};

TEST_F(BundledSavedLooks, ObjectsComeBackFromASaveWithTheLookOfTheirState)
{
    // A toilet block worn out by its wear controller, a tree in its winter look.
    const GameObjectPtr toilets = Create(L"toiletblock", L"building", 600.0f, -600.0f);
    const GameObjectPtr oak = Create(L"oak", L"plant", -600.0f, 600.0f);
    ASSERT_TRUE(toilets);
    ASSERT_TRUE(oak);
    ASSERT_EQ(Text(toilets, CAST), "toiletblock_new");
    ASSERT_EQ(Text(oak, CAST), "oak");
    *toilets->FloatAt(DECAY) = 1.0f;
    ASSERT_TRUE(RunUntilTrue([&] { return Text(toilets, MORPHSTATE) == "old_100"; }, 2000))
        << "the toilet block did not show its wear";
    *oak->StringAt(MORPHSTATE) = "winter";
    InitGraphicVariables(*oak);

    struct Look
    {
        std::uint32_t id;
        std::string morph;
        std::string cast;
        std::string texture;
        Vec3f dimension;
    };
    const std::vector<Look> looks = {
        {toilets->GetId(), "old_100", "toiletblock_old", DrawnTexture(toilets), *toilets->Vec3At(DIMENSION)},
        {oak->GetId(), "winter", "oak_bare", "oak_twigs", *oak->Vec3At(DIMENSION)},
    };
    for (const Look& look : looks)
    {
        const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(look.id);
        ASSERT_TRUE(object);
        ASSERT_EQ(Text(object, CAST), look.cast) << "before the save";
        ASSERT_EQ(DrawnTexture(object), look.texture) << "before the save";
    }

    ServicesHooks services;
    AddAppTerrainServicesHooks(services);
    ServicesHooks::Install(services);
    LoadSaveImpl* files = LOADSAVE();
    files->compress = false;
    ASSERT_TRUE(files->SaveToFile(L"looks.sav", folder.ProgramPath(), false));
    ASSERT_TRUE(files->LoadLocation(folder.ProgramPath(), L"looks.sav"));

    for (const Look& look : looks)
    {
        SCOPED_TRACE(look.cast);
        const GameObjectPtr loaded = GAMEOBJECTMANAGER()->ObjectOrNull(look.id);
        ASSERT_TRUE(loaded);
        EXPECT_NE(loaded.Get(), look.id == toilets->GetId() ? toilets.Get() : oak.Get()) << "made again by the load";
        EXPECT_EQ(Text(loaded, MORPHSTATE), look.morph);
        EXPECT_EQ(Text(loaded, CAST), look.cast);
        EXPECT_EQ(DrawnTexture(loaded), look.texture);
        EXPECT_EQ(*loaded->Vec3At(DIMENSION), look.dimension);
    }
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledsavedlooks
