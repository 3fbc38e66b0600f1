#pragma once
// The rules of play of the current location, which its level file carries and the start of a
// level may override: an unlimited credit line, facilities unlocked, a locked park level, the
// global markets for animals and staff, the disposal of animals and staff, the animal sale
// factor, the starting credits and park level, build categories hidden from the build menu and
// the random quests; and the location source, the level file the running game came from. Saved
// games carry them as the node "locationsettings".
#include "game/screens/LevelSettingsRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class XMLDocument;

class LevelSettings
{
public:
    static constexpr std::uint16_t kMaxRandomQuestProbability = 100;

    LevelSettings() = default;
    virtual ~LevelSettings();
    LevelSettings(const LevelSettings&) = delete;
    LevelSettings& operator=(const LevelSettings&) = delete;

    // The three credit and park flags back to false (the AI hub, when the game starts).
    void ClearLocationFlags();
    // A new or loaded location starts from the defaults: every flag but the locked park level
    // and disposal false, disposal on, sale factor 1, no hidden categories, no random quests;
    // the location source follows the current location state.
    void Reset();
    // Applies the document's "locationsettings" (or, when a level start left some, the pending
    // start settings); a document without the node changes nothing after the reset. Always true.
    bool Load(XMLDocument& document);
    // Writes "locationsettings"; false when a write failed.
    bool Save(XMLDocument& document) const;
    // The location source becomes the current location state's file title (lower-cased) +
    // ".loc", when the current state is a location state with a file name; else it stays.
    void SetSourceFromState();
    // The six flags into the record; credits and park level only when they are not negative.
    LevelSettingsRecord GetCurrent(LevelSettingsRecord record) const;
    // The six flags of a document's "locationsettings" into the record without loading it
    // (missing ones keep the record's values); false without the node or without
    // "disposalenabled".
    static bool ReadFlags(XMLDocument& document, LevelSettingsRecord& record);
    // What the next Load applies in place of the document's values (the level start).
    void SetPendingStartSettings(const LevelSettingsRecord& record);
    void SetPendingSource(const std::wstring& source);

    std::wstring locationSource;
    bool unlimitedCreditLine = false;
    bool unlockedFacilities = false;
    bool lockedParkLevel = false;
    bool globalMarketAnimalsEnabled = false;
    bool globalMarketStaffEnabled = false;
    bool disposalEnabled = true;
    float animalSellFactor = 1.0f;
    std::vector<std::string> hiddenBuildCategories;
    bool randomQuestsActive = false;
    std::uint16_t randomQuestsProbability = 0;
    std::uint32_t randomQuestsNumber = 0;
    // The current credits and park level are those of the start record: a level start and a
    // loaded node overwrite them, Save writes them.
    LevelSettingsRecord start;

private:
    // "buildcategorieshidden", written as the document's name list.
    bool SaveHiddenBuildCategories(XMLDocument& document) const;

    bool m_pendingSettings = false;
    bool m_pendingSourceSet = false;
    std::wstring m_pendingSource;
};

LevelSettings* LEVELSETTINGS();

struct EconomyHooks;
// The economy asks the current location for its unlimited credit line.
void AddLevelSettingsHooks(EconomyHooks& hooks);

struct ScreensHooks;
// The building screens read the unlocked facilities and the hidden build categories.
void AddLevelSettingsScreensHooks(ScreensHooks& hooks);
