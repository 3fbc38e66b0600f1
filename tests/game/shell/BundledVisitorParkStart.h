#pragma once
// The start of a park run headless for visitors, as a run starts it: the object layer and the
// economy hooked to the AI, the index flags the visitors' searches ask for, the collision and AI
// systems, local play, the economy and the statistics, and the AI hub on a fixed clock; then the
// level text is loaded as a location.
#include "BundledLevel.h"
#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/utils/FolderFileIndex.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

// `application` stays the running program's application and `hub` its AI hub until the fixture
// tears them down.
inline ::testing::AssertionResult StartBundledVisitorPark(FolderFileIndex& index,
                                                          std::optional<MinimalApplication>& application, AppAI*& hub,
                                                          std::uint32_t (*clock)(), const std::string& levelText)
{
    AppGameObjectHooks layer;
    AddAppAIObjectLayerHooks(layer);
    if (!testsupport::StartBundledPark(index, layer))
    {
        return ::testing::AssertionFailure() << "the bundled park did not start";
    }
    EconomyHooks economy;
    AddAppAIEconomyHooks(economy);
    AddAppGameObjectEconomyHooks(economy);
    EconomyHooks::Install(economy);
    for (const KeyId flag : {OPEN, VISITOR, ANIMAL, STAFF, ANIMALDEVICE, SERVICE, PLANT, DECORATION})
    {
        GAMEOBJECTMANAGER()->AddIndexFlag(flag);
    }
    {
        MinimalApplication start;
        if (!StartCollisionSystem(start) || !StartAISystem(start))
        {
            return ::testing::AssertionFailure() << "the collision or AI system did not start";
        }
    }
    application.emplace();
    SetBaseApplication(&*application);
    application->SetAppModeFlags(kAppModeLocal);
    if (!ECOSIM()->Init() || !STATISTIC()->Init())
    {
        return ::testing::AssertionFailure() << "the economy or the statistics did not start";
    }
    hub = APPAI();
    if (!hub->Initialize())
    {
        return ::testing::AssertionFailure() << "the AI hub did not start";
    }
    hub->SetMillisecondClock(clock);
    if (!testsupport::LoadLevelText(levelText))
    {
        return ::testing::AssertionFailure() << "the level did not load";
    }
    return ::testing::AssertionSuccess();
}
