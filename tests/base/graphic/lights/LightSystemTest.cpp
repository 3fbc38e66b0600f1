// The light system: kinds of light by the variables an object has, the initial placement, the
// master light and its colour sets, revision steps, placed lights that vanish, the shadow factor
// from the graphic settings, and the "lights" element of saved games.
#include "TempFolder.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/scene/NiAmbientLight.h"
#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiPointLight.h"
#include "engine/main/scene/NiSpotLight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Global because the debug hook is a plain function without an object to store into. The test that
// installs the hook clears the list before and after use.
std::vector<std::wstring> g_lightDebug;

void RecordLightDebug(std::wstring line)
{
    g_lightDebug.push_back(std::move(line));
}

// Searches for the key with its quotation marks, so that a key is not found as part of a longer
// name. The key is widened character by character, which suits the plain ASCII names used here.
bool LightDebugNames(const char* key)
{
    const std::wstring quoted = L"\"" + std::wstring(key, key + std::char_traits<char>::length(key)) + L"\"";
    return std::any_of(g_lightDebug.begin(), g_lightDebug.end(),
                       [&](const std::wstring& line) { return line.find(quoted) != std::wstring::npos; });
}

// Which optional variables a test light carries besides LIGHT.
struct LightVariables
{
    // The tests fill this struct by position, as in {true, false, false} for rotation alone, so
    // the order of the fields must stay as it is.
    bool rotation = false;
    bool attenuation = false;
    bool spotAngle = false;
};

// Builds an object with every variable a light reads except those switched off in variables. The
// colour components all differ, so a swapped colour or channel shows up in the comparisons. With
// lightOn false the LIGHT variable exists but is not set, which is a different case from an object
// without it.
GameObjectPtr MakeLightObject(const std::wstring& name, const std::wstring& folder, std::uint32_t id,
                              LightVariables variables, bool lightOn = true)
{
    GameObjectPtr object = new GameObject(name, folder);
    object->SetId(id);
    object->AddBool("light", lightOn);
    object->AddVec3("translation", NiPoint3(1.0f, 2.0f, 3.0f));
    object->AddColor3("ambient", NiColor(0.1f, 0.2f, 0.3f));
    object->AddColor3("diffuse", NiColor(0.4f, 0.5f, 0.6f));
    object->AddColor3("specular", NiColor(0.7f, 0.8f, 0.9f));
    object->AddFloat("dimmer", 0.75f);
    // Zero defaults give a zero rotation; tests of the initial placement overwrite them before
    // AddLight.
    object->AddFloat("defaultdirection", 0.0f);
    object->AddFloat("defaultpitch", 0.0f);
    object->AddFloat("spotexponent", 2.0f);
    if (variables.rotation)
    {
        object->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 0.0f));
    }
    if (variables.attenuation)
    {
        // In the order constant, linear, quadratic. These values are exact in binary, so the tests
        // can compare them with EXPECT_EQ.
        object->AddVec3("attenuation", NiPoint3(0.25f, 0.5f, 0.125f));
    }
    if (variables.spotAngle)
    {
        object->AddFloat("spotangle", 0.5f);
    }
    return object;
}

// The tolerance covers rounding in the angles. At a height of 100000 neighbouring floats lie about
// 0.008 apart, so there the check amounts to equality.
void ExpectPoint(const NiPoint3& actual, const NiPoint3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Tests either hand objects from MakeLightObject straight to the LightSystemImpl singleton, or
// call StartStore and let Initialize make the master from data files. The singletons outlive a
// single test unless deleted, so TearDown removes them and each test begins with no lights.
class LightSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFolder(testsupport::ProgramLifetimeFolder());
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
    }
    void TearDown() override
    {
        // The light system goes first, since it holds an object made from the store's data; the
        // manager and the store follow, and the hooks are reset last.
        LightSystemImpl::DeleteInstance();
        DeleteSingleton<GameObjectManager>();
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
    }

    // The data store of the temporary folder: light\master and, when given, the graphic settings.
    void StartStore(const std::string& graphicSettings)
    {
        folder.Write("init/datatypes.ini", "light = bool\nattenuation = vec3float\nspotangle = float\n"
                                           "spotexponent = float\nambient = color3\ndiffuse = color3\n"
                                           "specular = color3\ndimmer = float\ndefaultdirection = float\n"
                                           "defaultpitch = float\ndefaultshadowfactor = float\n");
        // The angles lie outside one turn on purpose: 450 - 360 = 90 degrees and -90 + 360 = 270
        // degrees, the same values as in the test of the initial placement.
        folder.Write("init/light/master.ini", "light = 1\nambient = 0.2, 0.2, 0.25\ndiffuse = 0.9, 0.85, 0.8\n"
                                              "specular = 0, 0, 0\ndimmer = 1\ndefaultdirection = 450\n"
                                              "defaultpitch = -90\n");
        if (graphicSettings.empty())
        {
            // A test may call StartStore twice on the same folder, so settings from the first call
            // have to go. Removing a file that does not exist is no error.
            std::filesystem::remove(folder.Path() / "init/graphicsettings.ini");
        }
        else
        {
            folder.Write("init/graphicsettings.ini", graphicSettings);
        }
        // A new store is needed for changed files to be read; the light system stays alive across
        // this and sees the new store at its next Initialize.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    // Destroyed with the fixture object, after TearDown, so the files outlast the store that read
    // them.
    testsupport::TempFolder folder;
};

// Runs once after the last test of the program, for singletons that the TearDown of the fixture
// does not delete.
class LightSingletonsEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { DestroySingletons(); }
};

// The initialiser registers the environment before main runs. GoogleTest takes ownership of it, so
// nothing here deletes it; the variable exists only to have the call made.
[[maybe_unused]] ::testing::Environment* const g_lightSingletonsEnvironment =
    ::testing::AddGlobalTestEnvironment(new LightSingletonsEnvironment);
} // namespace

// The choice goes by precedence: SPOTANGLE makes a spot light whatever else is there, then
// ATTENUATION makes a point light, then ROTATION a directional one, and LIGHT alone an ambient
// one.
TEST_F(LightSystemTest, TheVariablesAnObjectHasChooseItsKindOfLight)
{
    struct Case
    {
        const char* what;
        LightVariables variables;
        // Compared by address, so the light must be of exactly this class; a derived class would
        // fail.
        const ClassTypeRecord* expected;
    };
    const Case cases[] = {
        {"LIGHT alone", {}, &NiAmbientLight::ms_kTypeRecord},
        {"ROTATION", {true, false, false}, &NiDirectionalLight::ms_kTypeRecord},
        {"ATTENUATION", {false, true, false}, &NiPointLight::ms_kTypeRecord},
        {"ROTATION and ATTENUATION", {true, true, false}, &NiPointLight::ms_kTypeRecord},
        {"ROTATION and SPOTANGLE, no ATTENUATION", {true, false, true}, &NiSpotLight::ms_kTypeRecord},
        {"all three", {true, true, true}, &NiSpotLight::ms_kTypeRecord},
        {"SPOTANGLE alone", {false, false, true}, &NiSpotLight::ms_kTypeRecord},
    };
    LightSystemImpl* lights = LIGHTSYSTEM();
    std::uint32_t id = 100;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Name and folder are the same for all cases. Only the id, 101 to 107, tells the lights
        // apart, and so all seven remain side by side.
        GameObjectPtr object = MakeLightObject(L"lamp", L"special", ++id, test.variables);
        ASSERT_TRUE(lights->AddLight(object));
        NiLight* light = lights->FindLight(id);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->GetTypeRecord(), test.expected);
        EXPECT_TRUE(light->GetSwitch());
        EXPECT_EQ(light->GetAmbientColor(), NiColor(0.1f, 0.2f, 0.3f));
        EXPECT_EQ(light->GetSpecularColor(), NiColor(0.7f, 0.8f, 0.9f));
        EXPECT_EQ(light->GetDimmer(), 0.75f);
    }
    EXPECT_EQ(lights->GetLightCount(), 7u);
    EXPECT_EQ(lights->GetMasterLight(), nullptr) << "placed lights leave the master alone";

    // Without LIGHT set (or at all) there is no light.
    EXPECT_FALSE(lights->AddLight(MakeLightObject(L"lamp", L"special", 200, {true, false, false}, false)));
    // Here the LIGHT variable is missing altogether, while the object before it has LIGHT set to
    // false.
    GameObjectPtr bare = new GameObject(L"lamp", L"special");
    bare->SetId(201);
    EXPECT_FALSE(lights->AddLight(bare));
    EXPECT_FALSE(lights->AddLight(nullptr));
    EXPECT_EQ(lights->GetLightCount(), 7u);
}

// The object has only LIGHT and ATTENUATION. It still becomes a point light, with a dimmer of 0
// and black colours, and the debug output names each missing variable.
TEST_F(LightSystemTest, MissingVariablesAreReportedAndTheirFallbacksUsed)
{
    ERROR()->debugEnabled = true;
    ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordLightDebug));
    g_lightDebug.clear();
    GameObjectPtr object = new GameObject(L"lamp", L"special");
    object->SetId(12);
    object->AddBool("light", true);
    object->AddVec3("attenuation", NiPoint3(1.0f, 0.0f, 0.0f));
    // The result is kept and asserted only after the hook and the flag are reset. A failing ASSERT
    // returns at once and would leave both switched on for later tests.
    const bool added = LIGHTSYSTEM()->AddLight(object);
    ERROR()->SetDebugHook(nullptr);
    ERROR()->debugEnabled = false;

    ASSERT_TRUE(added);
    NiLight* light = LIGHTSYSTEM()->FindLight(12);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(NiIsExactKindOf<NiPointLight>(light));
    EXPECT_EQ(light->GetDimmer(), 0.0f);
    EXPECT_EQ(light->GetAmbientColor(), NiColor(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(static_cast<NiPointLight*>(light)->GetConstantAttenuation(), 1.0f);
    for (const char* key :
         {"translation", "rotation", "defaultpitch", "defaultdirection", "ambient", "diffuse", "specular", "dimmer"})
    {
        EXPECT_TRUE(LightDebugNames(key)) << key;
    }
    g_lightDebug.clear();
}

// The pitch goes to the y angle and the direction to the z angle, both as radians within one turn.
// Direction 450 becomes 90 degrees, or pi/2; pitch -90 becomes 270 degrees, or 3 pi/2.
TEST_F(LightSystemTest, ALightStartsFarAboveWithItsDefaultDirectionAndPitchInRadians)
{
    GameObjectPtr master = MakeLightObject(L"master", L"light", 0, {true, false, false});
    *master->FloatAt(DEFAULTDIRECTION) = 450.0f;
    *master->FloatAt(DEFAULTPITCH) = -90.0f;
    LightSystemImpl* lights = LIGHTSYSTEM();
    ASSERT_TRUE(lights->AddLight(master));

    ExpectPoint(*master->Vec3At(ROTATION), NiPoint3(0.0f, 1.5f * kPi, 0.5f * kPi));
    // Only the height is replaced; x and y keep the object's values.
    ExpectPoint(*master->Vec3At(TRANSLATION), NiPoint3(1.0f, 2.0f, 100000.0f));

    // The master light took the placement, and the published state follows it: Rz(pi/2) Ry(3pi/2)
    // turns the x axis straight down.
    NiLight* light = lights->GetMasterLight();
    ASSERT_NE(light, nullptr);
    ExpectPoint(light->GetTranslate(), NiPoint3(1.0f, 2.0f, 100000.0f));
    EXPECT_EQ(lights->masterKind, kMasterLightDirectional);
    ExpectPoint(lights->masterDirection, NiPoint3(0.0f, 0.0f, -1.0f));
    ExpectPoint(lights->masterPosition, NiPoint3(1.0f, 2.0f, 100000.0f));
    EXPECT_EQ(lights->masterDimmer, 0.75f);
    // Updated at once: the world placement follows.
    ExpectPoint(light->GetWorldTranslate(), NiPoint3(1.0f, 2.0f, 100000.0f));
    // The master is held apart from the placed lights and is not counted with them.
    EXPECT_EQ(lights->GetLightCount(), 0u);

    // Angles come into [0, 2 pi) by whole turns either way.
    *master->FloatAt(DEFAULTDIRECTION) = -45.0f;
    *master->FloatAt(DEFAULTPITCH) = 400.0f;
    // Adding the same object again works the rotation out anew from the defaults and overwrites
    // the old one: -45 + 360 = 315 degrees is 1.75 pi, and 400 - 360 = 40 degrees.
    ASSERT_TRUE(lights->AddLight(master));
    ExpectPoint(*master->Vec3At(ROTATION), NiPoint3(0.0f, 40.0f * kPi / 180.0f, 1.75f * kPi));
}

// The sums are 4 for ambient, 4 + 1 for directional, 4 + 3 + 1 for point and 4 + 3 + 2 + 2 for
// spot, where the last number of the latter three is the world update.
TEST_F(LightSystemTest, EveryValueWrittenAdvancesTheRevisionOnce)
{
    LightSystemImpl* lights = LIGHTSYSTEM();
    struct Case
    {
        const char* what;
        LightVariables variables;
        std::uint32_t steps;
    };
    // Three colours and the dimmer; the attenuation three more; spot angle and exponent two more;
    // on top come the engine's own steps of the world update (one per class level that places).
    const Case cases[] = {{"ambient", {}, 4},
                          {"directional", {true, false, false}, 5},
                          {"point", {false, true, false}, 8},
                          {"spot", {false, true, true}, 11}};
    std::uint32_t id = 10;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        GameObjectPtr object = MakeLightObject(L"lamp", L"special", ++id, test.variables);
        ASSERT_TRUE(lights->AddLight(object));
        NiLight* light = lights->FindLight(id);
        ASSERT_NE(light, nullptr);
        // Taken after AddLight, so only the steps of the one UpdateLight count. The object is
        // unchanged in between: writing an equal value advances the revision too.
        const std::uint32_t before = light->GetRevision();
        lights->UpdateLight(object);
        EXPECT_EQ(light->GetRevision() - before, test.steps);
    }
    // id still belongs to the last case, so the spot light must stay at the end of the table for
    // this cast to be valid.
    auto* spot = static_cast<NiSpotLight*>(lights->FindLight(id));
    EXPECT_EQ(spot->GetSpotAngle(), 0.5f);
    EXPECT_EQ(spot->GetSpotExponent(), 2.0f);
    EXPECT_EQ(spot->GetConstantAttenuation(), 0.25f);
    EXPECT_EQ(spot->GetLinearAttenuation(), 0.5f);
    EXPECT_EQ(spot->GetQuadraticAttenuation(), 0.125f);
}

// The name alone decides: folder "special" and id 7 would otherwise make this a placed light.
TEST_F(LightSystemTest, ALightNamedMasterInAnyFolderReplacesTheMasterLight)
{
    LightSystemImpl* lights = LIGHTSYSTEM();
    ASSERT_TRUE(lights->AddLight(MakeLightObject(L"master", L"light", 0, {true, false, false})));
    NiLight* sun = lights->GetMasterLight();
    ASSERT_NE(sun, nullptr);

    GameObjectPtr other = MakeLightObject(L"master", L"special", 7, {false, true, false});
    ASSERT_TRUE(lights->AddLight(other));
    // From here on sun serves only as an address to compare with; the light behind it has been
    // replaced and must not be read.
    ASSERT_NE(lights->GetMasterLight(), sun);
    EXPECT_TRUE(NiIsExactKindOf<NiPointLight>(lights->GetMasterLight()));
    EXPECT_EQ(lights->FindLight(7), nullptr) << "not kept as a placed light as well";
    EXPECT_EQ(lights->GetLightCount(), 0u);
}

// With index 1 the master takes ambient and diffuse from set 1. UpdateLight nevertheless keeps
// copying the object's colours into set 0, so going back to index 0 shows the current values and
// not those from before the switch.
TEST_F(LightSystemTest, ColourSetOneLightsTheMasterWhileSetZeroFollowsItsObject)
{
    LightSystemImpl* lights = LIGHTSYSTEM();
    GameObjectPtr master = MakeLightObject(L"master", L"light", 0, {true, false, false});
    ASSERT_TRUE(lights->AddLight(master));
    lights->colourSets[1].ambient = NiColor(1.0f, 0.0f, 0.0f);
    lights->colourSets[1].diffuse = NiColor(0.0f, 1.0f, 0.0f);
    lights->colourSetIndex = 1;
    *master->Color3At(AMBIENT) = NiColor(0.3f, 0.3f, 0.3f);
    *master->Color3At(SPECULAR) = NiColor(0.5f, 0.5f, 0.5f);
    lights->UpdateLight(master);

    NiLight* light = lights->GetMasterLight();
    EXPECT_EQ(light->GetAmbientColor(), NiColor(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(light->GetDiffuseColor(), NiColor(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(light->GetSpecularColor(), NiColor(0.5f, 0.5f, 0.5f)) << "specular always from the object";
    EXPECT_EQ(lights->colourSets[0].ambient, NiColor(0.3f, 0.3f, 0.3f));
    // The diffuse colour was not changed in this test, so this is the value from MakeLightObject.
    EXPECT_EQ(lights->colourSets[0].diffuse, NiColor(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(lights->colourSets[0].specular, NiColor(0.5f, 0.5f, 0.5f));

    // Back to set 0: the object's colours again. Placed lights never take set 1.
    lights->colourSetIndex = 0;
    lights->UpdateLight(master);
    EXPECT_EQ(light->GetAmbientColor(), NiColor(0.3f, 0.3f, 0.3f));
    lights->colourSetIndex = 1;
    // Index 1 is active again while the lamp is added, yet its ambient colour is the object's own.
    ASSERT_TRUE(lights->AddLight(MakeLightObject(L"lamp", L"special", 5, {true, false, false})));
    EXPECT_EQ(lights->FindLight(5)->GetAmbientColor(), NiColor(0.1f, 0.2f, 0.3f));
}

// UpdateLights looks each placed light's object up in the manager, so the objects must be added
// there as well. Tests that skip this step call UpdateLight for a single object instead.
TEST_F(LightSystemTest, UpdateLightsDropsLightsOfObjectsTheManagerNoLongerHolds)
{
    LightSystemImpl* lights = LIGHTSYSTEM();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    GameObjectPtr kept = MakeLightObject(L"lamp", L"special", 31, {true, false, false});
    GameObjectPtr gone = MakeLightObject(L"lamp", L"special", 32, {true, false, false});
    ASSERT_TRUE(manager->AddObject(kept));
    ASSERT_TRUE(manager->AddObject(gone));
    ASSERT_TRUE(lights->AddLight(kept));
    ASSERT_TRUE(lights->AddLight(gone));
    ASSERT_EQ(lights->GetLightCount(), 2u);

    // The local pointer gone still keeps the object alive. What counts for dropping the light is
    // that the manager no longer has the id.
    manager->RemoveObject(32);
    *kept->FloatAt(DIMMER) = 0.25f;
    lights->UpdateLights();
    EXPECT_EQ(lights->GetLightCount(), 1u);
    EXPECT_EQ(lights->FindLight(32), nullptr);
    ASSERT_NE(lights->FindLight(31), nullptr);
    // The same call that drops one light also carries the changed dimmer over to the one that
    // stays.
    EXPECT_EQ(lights->FindLight(31)->GetDimmer(), 0.25f);

    // Removes the light by id although its object is still in the manager.
    lights->RemoveLight(31);
    EXPECT_EQ(lights->GetLightCount(), 0u);
}

// Attaching covers the master and the placed lights alike. A repeated attach succeeds without a
// second list entry, so a single detach is enough to empty the lists again.
TEST_F(LightSystemTest, LightsAffectTheNodesTheyAreAttachedToOnce)
{
    LightSystemImpl* lights = LIGHTSYSTEM();
    ASSERT_TRUE(lights->AddLight(MakeLightObject(L"master", L"light", 0, {true, false, false})));
    ASSERT_TRUE(lights->AddLight(MakeLightObject(L"lamp", L"special", 3, {false, true, false})));
    NiPointer<NiNode> node = new NiNode;

    EXPECT_FALSE(lights->AttachToNode(nullptr));
    EXPECT_FALSE(lights->DetachFromNode(nullptr));
    EXPECT_TRUE(lights->AttachToNode(node));
    EXPECT_TRUE(lights->AttachToNode(node));
    for (NiLight* light : {lights->GetMasterLight(), lights->FindLight(3)})
    {
        const auto& affected = light->GetAffectedNodeList();
        EXPECT_EQ(std::count(affected.begin(), affected.end(), node.Get()), 1);
    }
    EXPECT_TRUE(lights->DetachFromNode(node));
    EXPECT_TRUE(lights->GetMasterLight()->GetAffectedNodeList().empty());
    EXPECT_TRUE(lights->FindLight(3)->GetAffectedNodeList().empty());
}

// The factor used is 1 minus the setting: 0.3 in the file gives 0.7. Initialize sets both the
// default and the current factor.
TEST_F(LightSystemTest, TheMasterComesFromItsDataAndTheShadowFactorFromTheGraphicSettings)
{
    StartStore("defaultshadowfactor = 0.3\n");
    LightSystemImpl* lights = LIGHTSYSTEM();
    ASSERT_TRUE(lights->Initialize());
    GameObjectPtr master = lights->GetMasterObject();
    ASSERT_TRUE(master);
    EXPECT_EQ(master->GetId(), 0u);
    ASSERT_NE(lights->GetMasterLight(), nullptr);
    EXPECT_TRUE(NiIsExactKindOf<NiDirectionalLight>(lights->GetMasterLight())) << "the sun is directional";
    ExpectPoint(*master->Vec3At(ROTATION), NiPoint3(0.0f, 1.5f * kPi, 0.5f * kPi));
    ExpectPoint(lights->masterDirection, NiPoint3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(lights->colourSets[0].diffuse, NiColor(0.9f, 0.85f, 0.8f));
    EXPECT_FLOAT_EQ(lights->defaultShadowFactor, 0.7f);
    EXPECT_FLOAT_EQ(lights->shadowFactor, 0.7f);

    // Initialising again makes a new master; a store without the key gives 1.0 every time.
    lights->shadowFactor = 0.2f;
    // Starts a store without graphicsettings.ini. The 0.2 set above must be overwritten by
    // Initialize, and the second round shows that the result does not build on the first.
    StartStore("");
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(lights->Initialize());
        EXPECT_EQ(lights->defaultShadowFactor, 1.0f);
        EXPECT_EQ(lights->shadowFactor, 1.0f);
    }
    // master still holds the old object, so a new one cannot turn up at the same address and the
    // comparison is reliable.
    EXPECT_NE(lights->GetMasterObject(), master);

    // Without a data store there is no master, and nothing breaks.
    DeleteSingleton<DataImpl>();
    // A missing store is not a failure for Initialize: it succeeds and clears the master left from
    // the round before.
    ASSERT_TRUE(lights->Initialize());
    EXPECT_FALSE(lights->GetMasterObject());
    EXPECT_EQ(lights->GetMasterLight(), nullptr);
    // Has no expectation of its own; it must simply get through with neither a master object nor a
    // master light.
    lights->UpdateLights();
}

// Save and Load work inside the element the document is currently in, so each block enters "game"
// before the call and leaves it afterwards.
TEST_F(LightSystemTest, SavedGamesCarryTheMasterAndAGameWithoutItStartsTheLightsAnew)
{
    StartStore("defaultshadowfactor = 0.4\n");
    LightSystemImpl* lights = LIGHTSYSTEM();
    ASSERT_TRUE(lights->Initialize());
    GameObjectPtr master = lights->GetMasterObject();
    ASSERT_TRUE(master);
    *master->Vec3At(ROTATION) = NiPoint3(0.0f, 0.25f, 1.0f);

    const std::wstring saved = folder.ProgramPath() + L"\\saved.xml";
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(saved, XMLDocument::kCreate));
        ASSERT_TRUE(document.Enter("game"));
        ASSERT_TRUE(lights->Save(document));
        document.Leave();
        ASSERT_TRUE(document.Close());
    }

    // Loading puts the saved placement back and the sun follows it at once.
    *master->Vec3At(ROTATION) = NiPoint3(0.0f, 0.0f, 0.0f);
    lights->shadowFactor = 0.1f;
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(saved, XMLDocument::kRead));
        ASSERT_TRUE(document.Enter("game"));
        EXPECT_TRUE(lights->Load(document, 70));
        document.Leave();
    }
    EXPECT_EQ(lights->GetMasterObject(), master) << "the master object stays";
    ExpectPoint(*master->Vec3At(ROTATION), NiPoint3(0.0f, 0.25f, 1.0f));
    Matrix3x3 expected;
    // The angles go in as z, y, x, the reverse of their order in the rotation vector (0, 0.25, 1).
    // The light's direction is the x axis turned by this matrix.
    expected.ComposeFromAngles(1.0f, 0.25f, 0.0f);
    ExpectPoint(lights->masterDirection, expected * NiPoint3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(lights->shadowFactor, 0.1f) << "a game with lights keeps the current factor";

    // A game saved without "lights": a new master from the data and the default factor.
    const std::wstring other = folder.ProgramPath() + L"\\other.xml";
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(other, XMLDocument::kCreate));
        ASSERT_TRUE(document.Enter("game"));
        // Gives "game" some content but no "lights" element, which is the case Load has to
        // recognise.
        document.SetLong("version", 70);
        document.Leave();
        ASSERT_TRUE(document.Close());
    }
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(other, XMLDocument::kRead));
        ASSERT_TRUE(document.Enter("game"));
        // Missing lights still count as a successful load.
        EXPECT_TRUE(lights->Load(document, 70));
        document.Leave();
    }
    // Replaced this time, while loading a game with lights kept the object. The rotation is again
    // the one worked out from master.ini.
    EXPECT_NE(lights->GetMasterObject(), master);
    ASSERT_TRUE(lights->GetMasterObject());
    ExpectPoint(*lights->GetMasterObject()->Vec3At(ROTATION), NiPoint3(0.0f, 1.5f * kPi, 0.5f * kPi));
    // The setting 0.4 gives 1 - 0.4 = 0.6 and replaces the 0.1 that the first load had left in
    // place.
    EXPECT_FLOAT_EQ(lights->shadowFactor, 0.6f);
}
