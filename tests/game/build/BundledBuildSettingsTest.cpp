// The bundled "buildsystem" settings: every key the build system reads is typed and read, and
// reading them adds nothing to the data.
#include "BundledLevel.h"
#include "TempFolder.h"

#include "base/data/DataImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Walks the "buildsystem" parameters and returns their names. As a set, two snapshots compare
// without regard to order; the result is empty if the object cannot be selected.
std::set<std::string> SettingsKeys()
{
    std::set<std::string> keys;
    DataImpl* store = DATA();
    if (!store->SelectObjectParameters(L".", L"buildsystem"))
    {
        return keys;
    }
    std::string key;
    const DataImpl::ValueList* values = nullptr;
    // NextParameter steps through the current selection until it returns false. Only the key is
    // kept, as the values do not matter for the comparison.
    while (store->NextParameter(key, values))
    {
        keys.insert(key);
    }
    return keys;
}
} // namespace

TEST(BundledBuildSettings, EveryKeyIsTypedAndReadWithoutAddingKeys)
{
    testsupport::TempFolder folder;
    // Set before the data starts, so that whatever loading logs already goes to the temporary
    // folder.
    SetLogFolder(folder.ProgramPath() + L"\\log\\");
    ASSERT_TRUE(testsupport::StartBundledData());
    // Taken before Initialize, since the last comparison needs the keys as loaded.
    const std::set<std::string> before = SettingsKeys();
    for (const char* key : {"gridsnapinterval", "maxpathlength", "mousemovethreshold", "mousemovespecialdelay",
                            "gridsnapdefaultactive", "snaprotation90degree", "rotateabsolute"})
    {
        EXPECT_EQ(before.count(key), 1u) << key;
    }
    BuildSystemImpl* build = BUILDSYSTEM();
    // Values unlike the defaults show that the settings were read.
    build->maxPathLength = 1.0f;
    // Initialize has to change these from 1 to 20 and from false to true.
    build->mouseMoveThreshold = 1;
    build->snapRotation90 = false;
    ASSERT_TRUE(build->Initialize());
    EXPECT_FLOAT_EQ(build->gridSnapInterval, 50.0f);
    EXPECT_FLOAT_EQ(build->maxPathLength, 5000.0f);
    EXPECT_EQ(build->mouseMoveThreshold, 20u);
    EXPECT_EQ(build->mouseMoveSpecialDelay, 3u);
    EXPECT_FALSE(build->gridSnapActive);
    EXPECT_TRUE(build->snapRotation90);
    EXPECT_FALSE(build->rotateAbsolute);
    // A lookup that created a missing key would show up here as an extra name.
    EXPECT_EQ(SettingsKeys(), before);
    // The singletons go first, while the data and the temporary folder are still there.
    DestroySingletons();
    testsupport::StopBundledData();
}
