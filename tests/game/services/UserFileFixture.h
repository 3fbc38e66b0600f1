#pragma once
// The users over the bundled data (the avatar type "user\default", the items and animals a
// profile holds), with the object layer's calls installed and a private home whose settings
// folder takes the user files. Every singleton and hook table is gone after each test.
#include "QuestFixture.h"
#include "TemporaryHome.h"
#include "UserProfileWorld.h"

#include "base/GameObject/GameObjectPtr.h"

#include <filesystem>
#include <memory>
#include <string>

class UserFileFixture : public QuestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The host path of a file in the settings folder.
    static std::filesystem::path SettingsFile(const std::wstring& name);
    // An object of the bundled type, made and activated as the object layer makes it.
    static GameObjectPtr Make(const std::wstring& name, const std::wstring& folder);

    std::unique_ptr<testsupport::UserProfileWorld> world;
    std::unique_ptr<testsupport::TemporaryHome> home;
};
