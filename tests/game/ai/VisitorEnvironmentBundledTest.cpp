// The bundled visitor and the bundled settings of the visitor controllers: the design keys are
// typed and what the controller writes is not, the visitor type carries every rating it wants and
// attaches to the controller, and the controller finds all its settings.
#include "LogLines.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "game/ai/VisitorEnvironmentController.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Each test runs with its own temporary folder and a log opened inside it, so a test can count the
// messages written while bundled data is loaded or settings are read.
class VisitorEnvironmentBundledTest : public BundledSchemaFixture
{
protected:
    void SetUp() override
    {
        // The log opens before the base set-up runs, so that whatever the set-up reports is
        // already within its lifetime.
        log.emplace(folder.ProgramPath() + L"\\log\\");
        BundledSchemaFixture::SetUp();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the base fixture shuts down while the log still exists, and the
        // log goes before the folder it was opened in.
        BundledSchemaFixture::TearDown();
        log.reset();
    }
    testsupport::TempFolder folder;
    // Optional because it can only be built once the folder's path is known; declared after the
    // folder, it is also destroyed before it.
    std::optional<LogLines> log;
};

TEST_F(VisitorEnvironmentBundledTest, TheMinimaAndSettingsAreTypedAndTheRatingsAreNot)
{
    DataImpl* store = DATA();
    // The exact type matters: a float setting declared as long would be held by the settings
    // object but not found as a float, and the controller would count it as 0.
    const std::vector<std::pair<std::string, std::string>> typed = {{"minanimalworld", "float"},
                                                                    {"mindecoration", "float"},
                                                                    {"minplants", "float"},
                                                                    {"mincleanness", "float"},
                                                                    {"minnumusedrides", "ulong"},
                                                                    {"minnumwatchedspecies", "ulong"},
                                                                    {"mintemperature", "float"},
                                                                    {"maxtemperature", "float"},
                                                                    {"weightanimalworld", "float"},
                                                                    {"weightdecoration", "float"},
                                                                    {"weightplants", "float"},
                                                                    {"weightcleanness", "float"},
                                                                    {"rangeanimalworld", "float"},
                                                                    {"rangedecoration", "float"},
                                                                    {"rangeplants", "float"},
                                                                    {"rangecleanness", "float"},
                                                                    {"rioterspawnanimalsatisfaction", "float"}};
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    for (const char* state : {"satdiversityride", "animalworld", "satanimaldiversity", "satdecoration", "satcleanness",
                              "satplants", "sattemperature", "lowtemperature", "usedridelist", "watchedspecieslist"})
    {
        EXPECT_FALSE(store->HasParameterType(state)) << state;
    }
}

TEST_F(VisitorEnvironmentBundledTest, TheVisitorCarriesEveryRatingAndAttachesToTheController)
{
    GameObjectPtr visitor;
    GAMEOBJECTMANAGER()->CreateObject(visitor, L"visitor", L"visitor", 0);
    ASSERT_TRUE(visitor);
    const std::vector<std::string>& controllers = *visitor->StringListAt(CONTROLLER);
    EXPECT_NE(std::find(controllers.begin(), controllers.end(), "visitorenvironment"), controllers.end());
    // A missing limit would be easy to overlook in play: without its minimum a rating such as
    // decoration simply stays at 1.
    for (const KeyId minimum : {MINANIMALWORLD, MINDECORATION, MINPLANTS, MINCLEANNESS, MINTEMPERATURE, MAXTEMPERATURE})
    {
        EXPECT_TRUE(visitor->HasFloat(minimum)) << minimum;
    }
    EXPECT_TRUE(visitor->HasULong(MINNUMUSEDRIDES));
    EXPECT_TRUE(visitor->HasULong(MINNUMWATCHEDSPECIES));
    for (const KeyId rating :
         {SATDIVERSITYRIDE, ANIMALWORLD, SATANIMALDIVERSITY, SATDECORATION, SATCLEANNESS, SATPLANTS, SATTEMPERATURE})
    {
        // Presence is asserted because the next line dereferences the value. No update has run
        // yet, so the 1 is the value the visitor starts with.
        ASSERT_TRUE(visitor->HasFloat(rating)) << rating;
        EXPECT_EQ(*visitor->FloatAt(rating), 1.0f) << rating;
    }
    EXPECT_TRUE(visitor->HasBool(LOWTEMPERATURE));
    EXPECT_TRUE(visitor->HasStringList(USEDRIDELIST));
    EXPECT_TRUE(visitor->HasStringList(WATCHEDSPECIESLIST));
    // Strictly less: equal limits would leave no span of temperatures between too cold and too
    // hot.
    EXPECT_LT(*visitor->FloatAt(MINTEMPERATURE), *visitor->FloatAt(MAXTEMPERATURE));
}

TEST_F(VisitorEnvironmentBundledTest, TheControllerFindsAllItsSettings)
{
    VisitorEnvironmentController controller;
    // The name comes first because the settings object is looked up by it; under an unknown name
    // every setting counts as missing.
    controller.SetName("visitorenvironment");
    ASSERT_TRUE(controller.ReadBaseSettings());
    ASSERT_TRUE(controller.ReadSettings());
    // ReadSettings succeeds even when settings are missing and count as 0, so its result alone
    // proves little; the absence of complaints in the log is the real check.
    EXPECT_EQ(log->Console(L"visitorenvironment: setting"), 0);
    const VisitorEnvironmentController::SurveySettings& read = controller.GetSettings();
    for (const float weight : {read.weightAnimalWorld, read.weightDecoration, read.weightPlants, read.weightCleanness})
    {
        EXPECT_GT(weight, 0.0f);
    }
    // Figures with equal ranges share one survey, so with all four at 500 a visitor wanting every
    // figure costs one survey per update; three at 500 and one at 200 would cost two.
    for (const float range : {read.rangeAnimalWorld, read.rangeDecoration, read.rangePlants, read.rangeCleanness})
    {
        EXPECT_EQ(range, 500.0f);
    }
    EXPECT_GT(controller.GetUpdateInterval(), 1);
}
} // namespace
