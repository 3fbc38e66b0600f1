// The build system reaching the terraform and undo systems through the hooks this module fills.
#include "LocationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/LocationHooks.h"
#include "game/location/TerraformSystem.h"

namespace
{
// Puts the build system's location hooks in place around each test and writes the two init files
// the tests depend on.
class BuildSystemHooksTest : public LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        BuildHooks hooks;
        AddBuildSystemLocationHooks(hooks);
        BuildHooks::Install(hooks);
    }
    void TearDown() override
    {
        // The hooks go before the base fixture is torn down, so none stays installed for a later
        // test.
        BuildHooks::Reset();
        LocationFixture::TearDown();
    }
    std::string ExtraTypes() const override { return "gridsnapdefaultactive = bool\n"; }
    void WriteData() override
    {
        folder.Write("init/buildsystem.ini", "gridsnapdefaultactive = 1\n");
        folder.Write("init/test/gate.ini", "gate = 1\n");
    }
};
} // namespace

TEST_F(BuildSystemHooksTest, TheGridSnapDefaultAndTheUndoStepReachTheirSystems)
{
    // Cleared first, so the true expected below can only come from Initialize handing on the
    // default of 1 from buildsystem.ini.
    TERRAFORMSYSTEM()->m_Snap = false;
    BuildSystemImpl* build = BUILDSYSTEM();
    ASSERT_TRUE(build->Initialize());
    EXPECT_TRUE(build->gridSnapActive);
    EXPECT_TRUE(TERRAFORMSYSTEM()->m_Snap);

    // A single-object action opens the step; a path tool's release leaves it to its controller.
    build->toolName = L"fencetool";
    build->BeginBuildAction();
    EXPECT_TRUE(UNDOSYSTEM()->HasOpenStep());
    build->EndBuildAction();
    EXPECT_TRUE(UNDOSYSTEM()->HasOpenStep());
}

TEST_F(BuildSystemHooksTest, APaidCreationIsRecordedInTheOpenStepOnly)
{
    GameObjectPtr gate;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(gate, L"gate", L"test", 0));
    // The refused call must also leave nothing behind: the undo count at the end is 1, for the one
    // creation recorded after BeginUndoStep.
    EXPECT_FALSE(RecordCreation(gate, true, true)) << "no open step";
    ASSERT_TRUE(BeginUndoStep());
    EXPECT_TRUE(RecordCreation(gate, true, true));
    EXPECT_TRUE(EndUndoStep()) << "the step recorded something and stays";
    EXPECT_EQ(UNDOSYSTEM()->GetUndoCount(), 1u);
}
