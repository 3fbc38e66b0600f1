// The design-time keys the navigation step and the float controller read are typed in the bundled
// "datatypes.ini" (an untyped key never becomes a variable); the run-time navigation state is not
// (typed keys are not saved with a game).
#include "base/data/DataImpl.h"
#include "base/utils/Singleton.h"

#include "tests/support/BundledDataFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Loads only the type table of the bundled data, without creating any object, and asks it about
// two groups of keys: those that must have a given type and those that must have none.
TEST(NavigationBundledTypes, DesignKeysAreTypedAndRunTimeStateIsNot)
{
    DataImpl* store = DATA();
    // The folder has to be set before the types are loaded, since the "init" folder is named
    // relative to the data and not by a full path.
    store->SetProgramFolder(BundledDataFolder());
    store->AddTypeFolder(L"init");
    // Without a loaded table the checks for untyped keys would pass for nothing, so a failed load
    // ends the test here.
    ASSERT_TRUE(store->LoadDataTypes(L"init"));
    // Each key is paired with the exact type name expected. A key that is present but has another
    // type fails too, for example "standspace" as float instead of vec3float.
    const std::vector<std::pair<std::string, std::string>> typed = {{"neardistance", "float"},
                                                                    {"fardistance", "float"},
                                                                    {"visitorcollision", "bool"},
                                                                    {"turntolerance", "float"},
                                                                    {"standspace", "vec3float"},
                                                                    {"swimdepth", "float"},
                                                                    {"divedepth", "float"},
                                                                    {"flyheight", "float"},
                                                                    {"maxjumpheight", "float"},
                                                                    {"traverseheight", "float"},
                                                                    {"waternavigator", "bool"},
                                                                    {"founder", "bool"},
                                                                    {"boat", "bool"},
                                                                    {"maxtilt", "float"},
                                                                    {"swingamplitude", "float"},
                                                                    {"swingfrequence", "float"},
                                                                    {"climbheight", "float"},
                                                                    {"stairheight", "float"},
                                                                    {"distancewalk2stand", "float"},
                                                                    {"distancerun2stand", "float"},
                                                                    {"time2stop", "float"},
                                                                    {"time2jumpdown", "float"},
                                                                    {"movewalk", "vec3float"}};
    for (const auto& [key, type] : typed)
    {
        // The key is added to the message because all pairs share this one check.
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    // Giving one of these a type in the bundled table would keep its value out of saved games, so
    // a new run-time key belongs in this list and not in the one above.
    for (const char* state : {"navigationdelay", "curveradius", "movetime", "blendtime", "targetdir", "targetanim",
                              "movetranslation", "flymode", "divemode", "slidemode", "indoor", "entranceheight",
                              // A camera's floor and ceiling: the variable schema makes them, the camera
                              // controller works them out anew at each update.
                              "minheight", "maxheight", "gravitymode"})
    {
        EXPECT_FALSE(store->HasParameterType(state)) << state;
    }
    // The store is shared by the whole process; destroying it keeps the loaded types from reaching
    // later tests. The pointer held in store must not be used after this.
    DestroySingletons();
}
