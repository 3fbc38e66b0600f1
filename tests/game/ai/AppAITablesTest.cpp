// The AI parameter tables read from the data store: facility types and diseases.
#include "HubFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "game/ai/AppAI.h"
#include "game/economy/EconomyHooks.h"

#include <string>

namespace
{
// Each test here works on small ini files for facility types and diseases and checks the hub's
// answers against values worked out by hand. A value travels from file to data store to the hub's
// table and from there to a getter, so a test that changes a file has to start the store again and
// load that folder's table again before it asks. SetUp stops short of loading the hub's tables: a
// test calls LoadAll itself, after any change it wants to make to the stored objects.
class AppAITablesTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // Offers both eat and drink, so the need the hub reports shows which of the two is tried
        // first.
        WriteData("item/snack.ini", "maxfee = 9\ndefaultfee = 4\nprice = 120\nmaintenance = 7\n"
                                    "attractiveness = 2.5\nwarming = 1\noffereat = 1\nofferdrink = 1\n");
        // A single value, so the other fields of this type have to come out as zero or false.
        WriteData("item/bare.ini", "maintenance = 3\n");
        WriteData("item/plain.ini", "offer = 1\n");
        // Shares its file name with the item above but none of its values: a lookup that ignored
        // the folder would give price 120 in place of 5.
        WriteData("visitor/snack.ini", "price = 5\ncooling = 1\nroofing = 1\n");
        WriteData("service/clean.ini", "offerwater = 1\n");
        WriteData("disease/flu.ini", "diseasecure = rest\nscaleneedrest = 1.5\ncontagious = 1\n");
        WriteData("disease/cold.ini", "diseasecure = tea\n");
        WriteData("disease/rumour.ini", "contagious = 1\nscaleneedrest = 2\n");
        StartStore();
    }

    void LoadAll()
    {
        AppAI* hub = APPAI();
        hub->LoadDiseaseTable();
        hub->LoadFacilityTable(L"item", false);
        // The second argument is the flag that GetFacilityFlag later returns for the types of this
        // folder; visitor is the one folder loaded with true.
        hub->LoadFacilityTable(L"visitor", true);
        hub->LoadFacilityTable(L"special", false);
        hub->LoadFacilityTable(L"upgrade", false);
        hub->LoadFacilityTable(L"service", false);
    }
};

// What the hub should answer for one key. In the rows of unknown keys, -1 stands for a variable
// the getter must leave as it was.
struct FacilityCase
{
    const char* key;
    bool known;
    std::int32_t maxFee, defaultFee, price, maintenance;
    float attractiveness;
    std::int32_t need;
    bool warming, cooling, roofing, visitor;
};

TEST_F(AppAITablesTest, FacilityValuesByKey)
{
    // The bare "offer" belongs to need 0 (its word is empty); eat (36) comes before drink (37);
    // a key of another folder is another type.
    const FacilityCase cases[] = {
        {"item\\snack", true, 9, 4, 120, 7, 2.5f, 36, true, false, false, false},
        {"item\\bare", true, 0, 0, 0, 3, 0.0f, 0, false, false, false, false},
        {"item\\plain", true, 0, 0, 0, 0, 0.0f, 0, false, false, false, false},
        {"visitor\\snack", true, 0, 0, 5, 0, 0.0f, 0, false, true, true, true},
        {"service\\clean", true, 0, 0, 0, 0, 0.0f, 16, false, false, false, false},
        {"item\\missing", false, -1, -1, -1, -1, -1.0f, -1, false, false, false, false},
        {"snack", false, -1, -1, -1, -1, -1.0f, -1, false, false, false, false},
    };
    LoadAll();
    AppAI* hub = APPAI();
    for (const FacilityCase& entry : cases)
    {
        SCOPED_TRACE(entry.key);
        // No known row expects -1, so starting from it proves two things at once: a successful
        // getter wrote its result, and a failed one wrote nothing.
        std::int32_t maxFee = -1, defaultFee = -1, price = -1, maintenance = -1, need = -1;
        float attractiveness = -1.0f;
        EXPECT_EQ(hub->GetMaxFee(entry.key, maxFee), entry.known);
        EXPECT_EQ(hub->GetDefaultFee(entry.key, defaultFee), entry.known);
        EXPECT_EQ(hub->GetPrice(entry.key, price), entry.known);
        EXPECT_EQ(hub->GetMaintenance(entry.key, maintenance), entry.known);
        EXPECT_EQ(hub->GetAttractiveness(entry.key, attractiveness), entry.known);
        EXPECT_EQ(hub->GetFacilityNeed(entry.key, need), entry.known);
        EXPECT_EQ(maxFee, entry.maxFee);
        EXPECT_EQ(defaultFee, entry.defaultFee);
        EXPECT_EQ(price, entry.price);
        EXPECT_EQ(maintenance, entry.maintenance);
        // Exact comparison of floats works here because 2.5, 0 and -1 have exact binary forms.
        EXPECT_EQ(attractiveness, entry.attractiveness);
        EXPECT_EQ(need, entry.need);
        // The yes/no queries can't report an unknown key: they answer false for it, just as for a
        // known type without the property.
        EXPECT_EQ(hub->IsWarming(entry.key), entry.warming);
        EXPECT_EQ(hub->IsCooling(entry.key), entry.cooling);
        EXPECT_EQ(hub->IsRoofing(entry.key), entry.roofing);
        EXPECT_EQ(hub->GetFacilityFlag(entry.key), entry.visitor);
        EXPECT_EQ(hub->GetFacilityPath(entry.key).empty(), !entry.known);
        // The economy's one-lookup view agrees with the single getters.
        EconomyItemType type;
        ASSERT_EQ(hub->GetItemType(entry.key, type), entry.known);
        if (entry.known)
        {
            // Compares addresses, not text: the view has to point at the very string
            // GetFacilityPath returns by reference, so a copy with equal text would fail.
            EXPECT_EQ(type.name, &hub->GetFacilityPath(entry.key));
            EXPECT_EQ(type.maxFee, entry.maxFee);
            EXPECT_EQ(type.price, entry.price);
            EXPECT_EQ(type.need, entry.need);
            EXPECT_EQ(type.attractiveness, entry.attractiveness);
            EXPECT_EQ(type.attached, entry.visitor);
            EXPECT_EQ(type.roofing, entry.roofing);
            EXPECT_EQ(type.warming, entry.warming);
            EXPECT_EQ(type.cooling, entry.cooling);
        }
    }
    // The key carries the folder, the path doesn't.
    EXPECT_EQ(hub->GetFacilityPath("visitor\\snack"), L"snack");
}

TEST_F(AppAITablesTest, ATableLoadedAgainAnswersWithTheTypesNewValues)
{
    // The snack loses its offers and changes its price; the plain item starts to offer a drink.
    LoadAll();
    // The new file replaces the old one whole, so the default fee, maintenance and both offers are
    // gone along with the old price of 120.
    WriteData("item/snack.ini", "maxfee = 9\nprice = 80\n");
    WriteData("item/plain.ini", "offerdrink = 1\n");
    StartStore();
    // The hub isn't recreated, so its earlier entries are still there. The need of the snack must
    // drop from 36 to 0 and that of the plain item rise from 0 to 37, which fails if old offers
    // survive the second load.
    APPAI()->LoadFacilityTable(L"item", false);
    const struct
    {
        const char* key;
        std::int32_t need, price;
    } cases[] = {{"item\\snack", 0, 80}, {"item\\plain", 37, 0}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.key);
        std::int32_t need = -1;
        EXPECT_TRUE(APPAI()->GetFacilityNeed(entry.key, need));
        EXPECT_EQ(need, entry.need);
        EconomyItemType type;
        ASSERT_TRUE(APPAI()->GetItemType(entry.key, type));
        EXPECT_EQ(type.need, entry.need);
        EXPECT_EQ(type.price, entry.price);
    }
}

TEST_F(AppAITablesTest, MistypedValuesReadAsZeroAndLoadingAddsNothing)
{
    // A "maxfee" held as a float is not the long the table reads.
    GameObjectPtr snack;
    // Despite the variable's name this is the item type "plain"; GetObject takes the name first
    // and the folder second. The float has to be added before LoadAll, or the table would be read
    // without it.
    ASSERT_TRUE(DATA()->GetObject(snack, L"plain", L"item"));
    snack->AddFloat("maxfee", 12.0f);
    LoadAll();
    std::int32_t maxFee = -1;
    EXPECT_TRUE(APPAI()->GetMaxFee("item\\plain", maxFee));
    EXPECT_EQ(maxFee, 0);
    // Checks both ways a read can miss: "maxfee" exists with another type, "price" doesn't exist.
    // Neither may leave a new long behind in the object.
    EXPECT_FALSE(snack->HasLongByName("maxfee"));
    EXPECT_FALSE(snack->HasLongByName("price"));
    EXPECT_EQ(CountError(L""), 0);
}

TEST_F(AppAITablesTest, MissingFolderLoadsNothing)
{
    AppAI* hub = APPAI();
    hub->LoadFacilityTable(L"nowhere", false);
    // A null folder name is accepted and handled like a folder that doesn't exist.
    hub->LoadFacilityTable(nullptr, false);
    std::int32_t price = -1;
    EXPECT_FALSE(hub->GetPrice("nowhere\\x", price));
    EXPECT_EQ(price, -1);
}

TEST_F(AppAITablesTest, DiseasesNeedACure)
{
    LoadAll();
    AppAI* hub = APPAI();
    // A failed disease lookup clears its output, unlike the facility getters, which leave it
    // untouched. The stale start values make that visible.
    std::string cure = "stale";
    float scale = -1.0f;
    EXPECT_TRUE(hub->GetDiseaseCure("flu", cure));
    EXPECT_EQ(cure, "rest");
    EXPECT_TRUE(hub->GetDiseaseScaleNeedRest("flu", scale));
    EXPECT_EQ(scale, 1.5f);
    EXPECT_TRUE(hub->IsDiseaseContagious("flu"));

    // A cure alone is enough for an entry, so this succeeds with 0. A caller must use the return
    // value, not the scale, to tell a known disease from an unknown one.
    EXPECT_TRUE(hub->GetDiseaseScaleNeedRest("cold", scale));
    EXPECT_EQ(scale, 0.0f);
    EXPECT_FALSE(hub->IsDiseaseContagious("cold"));

    // Contagious, but no cure: no entry at all.
    cure = "stale";
    // Needed because the lookup of "cold" left 0 here, which would hide whether the failed lookup
    // writes its own 0.
    scale = -1.0f;
    EXPECT_FALSE(hub->GetDiseaseCure("rumour", cure));
    EXPECT_EQ(cure, "");
    EXPECT_FALSE(hub->GetDiseaseScaleNeedRest("rumour", scale));
    EXPECT_EQ(scale, 0.0f);
    EXPECT_FALSE(hub->IsDiseaseContagious("rumour"));
}
} // namespace
