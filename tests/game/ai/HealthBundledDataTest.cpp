// The bundled data of disease and wear: the disease settings are read in full and every disease a
// cause brings is in the disease table with a text; the toilet block wears by the day and changes
// its look, the tulip fades as it dries, and the feeder, waste bin and toilet block carry their
// indication controllers with indication entries for every word they show.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataObjectRef.h"
#include "base/time/CDateImpl.h"
#include "game/ai/AppAI.h"
#include "game/ai/DecayController.h"
#include "game/ai/DecayMorphStateController.h"
#include "game/ai/DehydrationColorController.h"
#include "game/ai/DiseaseController.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
// Checks the shipped data against what the controllers need from it, so a failure here may come
// from an edited data file as well as from code.
class HealthBundledDataTest : public BundledSchemaFixture
{
protected:
    // The labels of a folder of the bundled English texts.
    static std::set<std::string> TextLabels(const std::string& folder)
    {
        // The source folder comes from the environment, else the working directory is used, and
        // the text file is looked up three levels above it. If it cannot be opened the result is
        // an empty set, and the tests then fail on the missing labels.
        const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
        std::ifstream file(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "text" /
                           "en.txt.utf8");
        std::set<std::string> labels;
        std::string line;
        while (std::getline(file, line))
        {
            const std::size_t tab = line.find('\t');
            // Finds the second tab. Without a first tab this stays npos, so lines with fewer than
            // two tabs are skipped by the check below.
            const std::size_t next = tab == std::string::npos ? tab : line.find('\t', tab + 1);
            if (next != std::string::npos && line.compare(0, tab, folder) == 0 && tab == folder.size())
            {
                // The label is what stands between the two tabs: in a line with "disease", tab,
                // "cut", tab, the tabs are at 7 and 11, so 11 - 7 - 1 = 3 characters are taken.
                labels.insert(line.substr(tab + 1, next - tab - 1));
            }
        }
        return labels;
    }
};

TEST_F(HealthBundledDataTest, EveryDiseaseACauseBringsIsKnownAndNamed)
{
    DiseaseController disease;
    disease.SetName("disease");
    // Asserted rather than expected, since the checks below would say nothing about settings that
    // were not read.
    ASSERT_TRUE(disease.ReadBaseSettings());
    ASSERT_TRUE(disease.ReadSettings());
    const DiseaseController::FloatSettings& s = disease.GetSettings();
    // A value that was left at zero fails here, and so does NaN, because NaN > 0 is false.
    for (const float chance : {s.chanceInfection, s.chanceInfectionCorpse, s.infectionDistance, s.chanceHunger,
                               s.chanceCold, s.chanceHeat, s.chanceCleanness, s.chanceSympathy, s.randomThreshold,
                               s.randomThresholdPlants, s.chanceGangrene, s.chanceParching})
    {
        EXPECT_GT(chance, 0.0f);
    }
    EXPECT_LT(s.coldThreshold, s.heatThreshold);

    APPAI()->LoadDiseaseTable();
    const std::set<std::string> texts = TextLabels("disease");
    // Gathers the names to check. It is a set, so a disease listed under several causes is tested
    // once; these two and "blight" below are added by hand, whatever the cause lists hold.
    std::set<std::string> named = {"cut", "gangrene"};
    // Walks the enum by number from the cold cause to the random one. A new cause placed outside
    // that range would not be checked.
    for (std::int32_t cause = kDiseaseCauseCold; cause <= kDiseaseCauseRandom; ++cause)
    {
        const std::vector<std::string>* list = disease.GetCauseList(static_cast<DiseaseCause>(cause), false);
        // Must stop the test on null, because the list is dereferenced right after.
        ASSERT_NE(list, nullptr) << cause;
        EXPECT_FALSE(list->empty()) << cause;
        named.insert(list->begin(), list->end());
    }
    named.insert("blight");
    for (const std::string& name : named)
    {
        std::string cure;
        // A disease has to be known in two places: the loaded table, which gives its cure, and the
        // English texts, which give its label.
        EXPECT_TRUE(APPAI()->GetDiseaseCure(name, cure)) << name;
        EXPECT_TRUE(texts.contains(name)) << name;
    }
    const std::set<std::string> messages = TextLabels("message");
    EXPECT_TRUE(messages.contains("disease"));
    EXPECT_TRUE(messages.contains("infection"));

    // The big animals can have every disease an animal's cause brings.
    const GameObjectPtr lion(new GameObject(L"lion", L"animal"));
    ASSERT_TRUE(lion->HasStringList(DISEASELIST));
    const std::vector<std::string>& possible = *lion->StringListAt(DISEASELIST);
    for (const std::string& name : named)
    {
        // Both sides are conditions: "blight" must be missing from the lion's list, and the other
        // names must be in it.
        EXPECT_EQ(name == "blight", std::find(possible.begin(), possible.end(), name) == possible.end()) << name;
    }
}

TEST_F(HealthBundledDataTest, TheToiletBlockWearsByTheDayAndLooksIt)
{
    // Fixed before the settings are read, so the update interval can be checked against a known
    // length of day.
    GLOBALDATE()->m_TicksPerDay = 500;
    DecayController decay;
    DecayMorphStateController morph;
    decay.SetName("decay");
    morph.SetName("decaymorphstate");
    ASSERT_TRUE(decay.ReadBaseSettings());
    ASSERT_TRUE(morph.ReadBaseSettings());
    // A quarter of the day: 500 / 4 = 125 ticks. At 0.05 a day, one update adds 0.05 / 4 = 0.0125
    // wear.
    EXPECT_EQ(decay.GetUpdateInterval(), 125);

    const GameObjectPtr toilets(new GameObject(L"toiletblock", L"building"));
    EXPECT_EQ(*toilets->StringListAt(CONTROLLER),
              (std::vector<std::string>{"decay", "decaymorphstate", "maintenanceindication"}));
    ASSERT_TRUE(toilets->HasFloat(DECAY));
    ASSERT_TRUE(toilets->HasString(MORPHSTATE));
    toilets->AddBool("open", true);
    // Attaching already picks the look for the present wear, before the first update.
    EXPECT_TRUE(morph.AttachObject(toilets));
    EXPECT_EQ(*toilets->StringAt(MORPHSTATE), "new_0");

    // 0.05 a day in quarter days: used from 0.25 on (25 after its 0.25), worn out at 1.
    std::vector<std::string> looks;
    // The wear is updated before the look, so the look follows the wear of the same step. A look
    // is noted when it differs from the last one, which shrinks 100 updates to the list of
    // changes.
    for (int update = 0; update < 100; ++update)
    {
        decay.UpdateObject(toilets);
        morph.UpdateObject(toilets);
        if (looks.empty() || looks.back() != *toilets->StringAt(MORPHSTATE))
        {
            looks.push_back(*toilets->StringAt(MORPHSTATE));
        }
    }
    EXPECT_EQ(looks, (std::vector<std::string>{"new_0", "used_50", "old_100"}));
    // 100 updates of 0.0125 would add up to 1.25, so this also shows that the wear stops at
    // exactly 1.
    EXPECT_EQ(*toilets->FloatAt(DECAY), 1.0f);
}

TEST_F(HealthBundledDataTest, TheTulipFadesAsItDriesAndTheFacilitiesShowTheirWords)
{
    const GameObjectPtr tulip(new GameObject(L"tulip", L"plant\\flowers"));
    ASSERT_TRUE(tulip->HasFloat(DEHYDRATION));
    ASSERT_TRUE(tulip->HasInt(DIFFUSECOLORINDEX));
    const std::vector<float> dry = *tulip->FloatListAt(DIFFUSECOLORVECTORDEHYDRATED);
    // The colours are stored flat, three floats each; a remainder would shift the last triple that
    // is read below.
    ASSERT_EQ(dry.size() % 3, 0u);
    DehydrationColorController colour;
    *tulip->FloatAt(DEHYDRATION) = 1.0f;
    colour.UpdateObject(tulip);
    // Fully dry takes the last triple, whose red value stands third from the end.
    EXPECT_EQ(tulip->Color4At(COLORFORTEXSET0)->r, dry[dry.size() - 3]);
    *tulip->FloatAt(DEHYDRATION) = 0.0f;
    colour.UpdateObject(tulip);
    const std::vector<float>& healthy = *tulip->FloatListAt(DIFFUSECOLORVECTOR);
    // The index counts triples, so green is at 3 * index + 1. It is read after the update because
    // the controller may have reset it.
    EXPECT_EQ(tulip->Color4At(COLORFORTEXSET0)->g,
              healthy[3 * static_cast<std::size_t>(*tulip->IntAt(DIFFUSECOLORINDEX)) + 1]);

    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        const char* controller;
    };
    for (const Case& c : {Case{L"fleshfeeder", L"animaldevice", "feederindication"},
                          Case{L"wastebin", L"decoration", "wastecontainerindication"}})
    {
        const GameObjectPtr object(new GameObject(c.name, c.folder));
        const std::vector<std::string>& controllers = *object->StringListAt(CONTROLLER);
        EXPECT_NE(std::find(controllers.begin(), controllers.end(), c.controller), controllers.end()) << c.controller;
        EXPECT_TRUE(object->HasFloat(DECAY)) << c.controller;
    }
    // The first three words belong to maintained facilities, "dump" to the waste bin and "flesh"
    // to the flesh feeder. Each needs a data object in the "indication" folder.
    for (const wchar_t* word : {L"closed", L"locked", L"breakdown", L"dump", L"flesh"})
    {
        EXPECT_TRUE(DataObjectExists(word, L"indication")) << std::string(word, word + std::wcslen(word));
    }
}
} // namespace
