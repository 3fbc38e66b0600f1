/*
 * Holds the current location's rules of play and moves them between the "locationsettings" node,
 * the values a level start leaves behind and the public fields. A level start hands over its
 * settings and source first; the next Load that finds the node uses them in place of the
 * document's and clears their marks, so later loads read the document again. Load begins with
 * Reset, which therefore leaves the pending values alone. Credits and park level live in the start
 * record, which Save and GetCurrent read along with the fields.
 */
#include "game/services/LevelSettings.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Statistic.h"

#include <cmath>
#include <string>

namespace
{
// Load, Save and ReadFlags share this name; changing it would cut off the settings in files
// already written.
constexpr const char* kNode = "locationsettings";

// Null without an application or when the current state is of another type, so callers test the
// result.
LocationState* CurrentLocationState()
{
    Application* application = GetApplication();
    if (!application)
    {
        return nullptr;
    }
    return dynamic_cast<LocationState*>(application->GetState(application->GetCurrentStateName()));
}

// The six flags of a record as named leaves, each optional.
void ReadSixFlags(XMLDocument& document, bool& credit, bool& facilities, bool& parkLevel, bool& animals, bool& staff,
                  bool& disposal, bool* disposalFound)
{
    document.GetBool("unlimitedcreditline", credit, true);
    document.GetBool("unlockedfacilities", facilities, true);
    document.GetBool("lockedparklevel", parkLevel, true);
    document.GetBool("globalmarketanimalsenabled", animals, true);
    document.GetBool("globalmarketstaffenabled", staff, true);
    // Only this flag's presence is reported, because ReadFlags makes its result depend on it; Load
    // passes null and ignores it.
    const bool found = document.GetBool("disposalenabled", disposal, true);
    if (disposalFound)
    {
        *disposalFound = found;
    }
}
} // namespace

LevelSettings* LEVELSETTINGS()
{
    return AccessSingleton<LevelSettings>();
}

LevelSettings::~LevelSettings()
{
    ReleaseSingleton(this);
}

// The market and disposal flags keep their values.
void LevelSettings::ClearLocationFlags()
{
    unlimitedCreditLine = false;
    unlockedFacilities = false;
    lockedParkLevel = false;
}

// The locked park level and the start record are not reset, so they last until a load or a level
// start overwrites them.
void LevelSettings::Reset()
{
    SetSourceFromState();
    unlimitedCreditLine = false;
    unlockedFacilities = false;
    globalMarketAnimalsEnabled = false;
    globalMarketStaffEnabled = false;
    disposalEnabled = true;
    animalSellFactor = 1.0f;
    hiddenBuildCategories.clear();
    randomQuestsActive = false;
    randomQuestsProbability = 0;
    randomQuestsNumber = 0;
}

void LevelSettings::SetSourceFromState()
{
    const LocationState* state = CurrentLocationState();
    if (!state || state->GetLocationPath().empty())
    {
        return;
    }
    std::wstring title;
    GetFileTitle(title, state->GetLocationPath(), true);
    // The extension is always ".loc", whatever the path had: "C:\Maps\Zoo.loc" becomes "zoo.loc".
    locationSource = title + L".loc";
}

void LevelSettings::SetPendingStartSettings(const LevelSettingsRecord& record)
{
    // The record goes straight into start, so GetCurrent and Save see its credits and park level
    // even before the next Load.
    start = record;
    m_pendingSettings = true;
}

void LevelSettings::SetPendingSource(const std::wstring& source)
{
    m_pendingSource = source;
    // A separate mark, so that an empty source counts as pending too.
    m_pendingSourceSet = true;
}

bool LevelSettings::Load(XMLDocument& document)
{
    Reset();
    // A missing node is no error: the defaults from Reset stand.
    if (!document.Enter(kNode, true))
    {
        return true;
    }
    if (m_pendingSourceSet)
    {
        // Used once and then cleared; the document's own source is not read in this case.
        locationSource = m_pendingSource;
        m_pendingSource.clear();
        m_pendingSourceSet = false;
    }
    else
    {
        document.GetWString("locationsource", locationSource, true);
    }
    // Still empty when the pending or stored source was empty, or when nothing could be derived.
    // The state's path is taken unchanged here, not cut down to a title.
    if (locationSource.empty())
    {
        Application* application = GetApplication();
        const LocationState* state = CurrentLocationState();
        if (application && state && application->GetCurrentStateName() == "ingame")
        {
            locationSource = state->GetLocationPath();
        }
    }
    // Read into a local first, so a bad value never reaches the field. Zero passes; negative,
    // infinite and NaN values leave the 1 that Reset set.
    float factor = animalSellFactor;
    if (document.GetFloat("animalsellfactor", factor, true))
    {
        if (std::isfinite(factor) && factor >= 0.0f)
        {
            animalSellFactor = factor;
        }
        else
        {
            // A console line: an error line would end the game over a damaged file.
            LogConsoleFormat(LOGSOURCE(), L"Level settings: the animal sell factor # is no price factor; 1 is used",
                             factor);
        }
    }

    if (m_pendingSettings)
    {
        unlimitedCreditLine = start.unlimitedCreditLine;
        unlockedFacilities = start.unlockedFacilities;
        lockedParkLevel = start.lockedParkLevel;
        // Without this mark the deposit stays as it is, whatever number the record holds.
        if (start.hasCredits)
        {
            ECOSIM()->SetDeposit(start.credits);
        }
        // The statistics' own block was read before this one, so the start's level wins.
        if (start.hasParkLevel)
        {
            Statistic* statistic = STATISTIC();
            statistic->m_parkLevel = start.parkLevel;
            // The level was written directly into the field, so the change has to be announced by
            // hand, and only after the write.
            statistic->NotifyParkLevelChanged();
        }
        m_pendingSettings = false;
    }
    else
    {
        // These two only fill the start record; unlike a level start, this branch touches neither
        // the deposit nor the statistics.
        document.GetInt64("credits", start.credits, true);
        document.GetInt("parklevel", start.parkLevel, true);
        ReadSixFlags(document, unlimitedCreditLine, unlockedFacilities, lockedParkLevel, globalMarketAnimalsEnabled,
                     globalMarketStaffEnabled, disposalEnabled, nullptr);
    }
    // The list changes only when it was read whole.
    std::vector<std::string> hidden;
    if (XMLDocument::GetStringVector(hidden, document, "buildcategorieshidden"))
    {
        hiddenBuildCategories = std::move(hidden);
    }
    if (!document.GetBool("randomquestsactive", randomQuestsActive, true))
    {
        randomQuestsActive = false;
    }
    // Caps the value at the maximum: a stored 250 becomes 100. The type is unsigned, so there is
    // no lower bound to check.
    if (document.GetUShort("randomquestsprobability", randomQuestsProbability, true) &&
        randomQuestsProbability > kMaxRandomQuestProbability)
    {
        randomQuestsProbability = kMaxRandomQuestProbability;
    }
    document.GetULong("randomquestsnumber", randomQuestsNumber, true);
    document.Leave();
    return true;
}

bool LevelSettings::SaveHiddenBuildCategories(XMLDocument& document) const
{
    return XMLDocument::SetStringVector(hiddenBuildCategories, document, "buildcategorieshidden");
}

bool LevelSettings::Save(XMLDocument& document) const
{
    if (!document.Enter(kNode))
    {
        return false;
    }
    // The chain stops at the first failed write and leaves out the values after it. Credits and
    // park level are written even when negative, which GetCurrent takes as not set.
    const bool ok = document.SetWString("locationsource", locationSource) &&
                    document.SetFloat("animalsellfactor", animalSellFactor) &&
                    document.SetInt64("credits", start.credits) && document.SetInt("parklevel", start.parkLevel) &&
                    document.SetBool("unlimitedcreditline", unlimitedCreditLine) &&
                    document.SetBool("unlockedfacilities", unlockedFacilities) &&
                    document.SetBool("lockedparklevel", lockedParkLevel) &&
                    document.SetBool("globalmarketanimalsenabled", globalMarketAnimalsEnabled) &&
                    document.SetBool("globalmarketstaffenabled", globalMarketStaffEnabled) &&
                    document.SetBool("disposalenabled", disposalEnabled) && SaveHiddenBuildCategories(document) &&
                    document.SetBool("randomquestsactive", randomQuestsActive) &&
                    document.SetUShort("randomquestsprobability", randomQuestsProbability) &&
                    document.SetULong("randomquestsnumber", randomQuestsNumber);
    // Runs after a failed write too, so the document does not stay inside the node.
    document.Leave();
    return ok;
}

// The record comes in by value and serves as the base: what is not set here keeps the caller's
// value.
LevelSettingsRecord LevelSettings::GetCurrent(LevelSettingsRecord record) const
{
    record.unlimitedCreditLine = unlimitedCreditLine;
    record.unlockedFacilities = unlockedFacilities;
    record.lockedParkLevel = lockedParkLevel;
    record.globalMarketAnimalsEnabled = globalMarketAnimalsEnabled;
    record.globalMarketStaffEnabled = globalMarketStaffEnabled;
    record.disposalEnabled = disposalEnabled;
    // Zero is a real amount; only a negative number means that no credits are set. The park level
    // below follows the same rule.
    if (start.credits >= 0)
    {
        record.hasCredits = true;
        record.credits = start.credits;
    }
    if (start.parkLevel >= 0)
    {
        record.hasParkLevel = true;
        record.parkLevel = start.parkLevel;
    }
    return record;
}

// Leaves the running settings alone. A false result does not mean an untouched record: a node with
// "unlockedfacilities" but no "disposalenabled" still fills in the first.
bool LevelSettings::ReadFlags(XMLDocument& document, LevelSettingsRecord& record)
{
    if (!document.Enter(kNode, true))
    {
        return false;
    }
    bool disposalFound = false;
    ReadSixFlags(document, record.unlimitedCreditLine, record.unlockedFacilities, record.lockedParkLevel,
                 record.globalMarketAnimalsEnabled, record.globalMarketStaffEnabled, record.disposalEnabled,
                 &disposalFound);
    document.Leave();
    return disposalFound;
}

void AddLevelSettingsHooks(EconomyHooks& hooks)
{
    // The settings are looked up on each call, so the economy sees the flag's present value and no
    // pointer is kept.
    hooks.hasUnlimitedCreditLine = [] { return LEVELSETTINGS()->unlimitedCreditLine; };
}
