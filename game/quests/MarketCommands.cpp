/*
 * Runs the quest commands that change what the market offers and the ones that switch flags in the
 * level settings. The offer commands go through the single MarketplaceController and report
 * failure when there is none, while the flag commands write straight into LEVELSETTINGS and report
 * success. Loading fills the fields that Execute later reads, and small shared helpers handle the
 * "enabled" key and the console lines for failed writes.
 */
#include "game/quests/MarketCommands.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/MarketplaceController.h"
#include "game/objects/AppGameObject.h"
#include "game/quests/QuestKeyed.h"
#include "game/quests/QuestObjectTypes.h"
#include "game/services/LevelSettings.h"

namespace
{
// Returns the result it was given, so writes can be joined with && and the first failure both logs
// its line and ends the chain.
bool MarketKeyWritten(bool done, const wchar_t* failure)
{
    if (!done)
    {
        LogConsoleFormat(LOGSOURCE(), failure);
    }
    return done;
}

bool LoadEnabledFlag(XMLDocument* document, bool& enabled)
{
    // A null document and a missing key end the same way, with the same console line, so callers
    // need no null check before this one.
    if (!document || !document->GetBool("enabled", enabled))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load enabled parameter");
        return false;
    }
    return true;
}

bool SaveEnabledFlag(XMLDocument* document, bool enabled)
{
    return document && MarketKeyWritten(document->SetBool("enabled", enabled), L"Could not save enabled parameter");
}
} // namespace

bool MarketOperation::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    // Neither result is checked: a document without "amount" or "category" still loads, and the
    // command then fails in Execute if the category is not one of its three words.
    document->GetUShort("amount", m_amount, true);
    document->GetString("category", m_category, true);
    return true;
}

bool MarketOperation::SaveParameters(XMLDocument* document)
{
    return document && MarketKeyWritten(document->SetUShort("amount", m_amount), L"Could not save Object m_sAmount") &&
           MarketKeyWritten(document->SetString("category", m_category), L"Could not save Object m_sCategory");
}

bool MarketOperation::Execute()
{
    MarketplaceController* market = MarketplaceController::Instance();
    // The count is cut to eight bits: 300 becomes 44, and 256 becomes 0, which makes "takeaway"
    // return false.
    const auto number = static_cast<std::uint8_t>(m_amount & 0xFF);
    if (!market)
    {
        return false;
    }
    if (m_category == "put")
    {
        return market->AddToMarket(m_objectName, m_objectFolder, number, true);
    }
    if (m_category == "takeaway")
    {
        // The amount is no count here: every offered object of the type goes.
        return number != 0 && market->RemoveFromMarket(m_objectName, m_objectFolder);
    }
    if (m_category == "all")
    {
        market->ClearMarket();
        return true;
    }
    return false;
}

Command* MarketOperation::Create(XMLDocument* document)
{
    return CreateLoadedCommand<MarketOperation>(document);
}

bool MarketAddObject::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    // Both keys are required, and || stops at the first one missing, so a missing folder means
    // that the name is not read.
    if (!KeyedText(*document, "objectfolder", m_objectFolder, L"Could not load type c_sObjectFolderTag") ||
        !KeyedText(*document, "objectname", m_objectName, L"Could not load type c_sObjectNameTag"))
    {
        return false;
    }
    std::string text;
    if (document->GetString("objectmarker", text, true))
    {
        m_objectMarker = ToWide(text);
    }
    return true;
}

bool MarketAddObject::Execute()
{
    MarketplaceController* market = MarketplaceController::Instance();
    // Checked before anything is created, so that a missing market leaves no new object to clean
    // up.
    if (!market || market->GetMarketObjectId() == 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"No market to take # (#)", m_objectName, m_objectFolder);
        return false;
    }
    GameObjectPtr object;
    // An unknown type never reaches CreateObject; the pointer then stays null and falls into the
    // same failure branch as a creation that produced nothing.
    if (QuestTypeExists(m_objectName, m_objectFolder))
    {
        AppGameObject::CreateObject(object, m_objectName, m_objectFolder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0,
                                    0);
    }
    if (!object)
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not create market object # (#)", m_objectName, m_objectFolder);
        return false;
    }
    // A marker variable that the new object already has is overwritten in place; otherwise one is
    // added. This happens before the object is offered, so the market receives it already marked.
    if (std::wstring* marker = FindValue<VariableMap::WString>(*object, OBJECTMARKER))
    {
        *marker = m_objectMarker;
    }
    else
    {
        object->AddWString("objectmarker", m_objectMarker);
    }
    market->AddObjectToMarket(object);
    // AddObjectToMarket's outcome is read back by asking for the object's id, since the object may
    // have been refused.
    if (!market->IsInMarket(object->GetId()))
    {
        // Not left standing at the origin of the park.
        AppGameObject::DestroyObjectRecursive(object->GetId(), nullptr, nullptr, false, false, false);
        return false;
    }
    return true;
}

Command* MarketAddObject::Create(XMLDocument* document)
{
    return CreateLoadedCommand<MarketAddObject>(document);
}

bool MarketSetEnabled::LoadParameters(XMLDocument* document)
{
    // This call also rejects a null document, which is why the document can be used below without
    // a check of its own.
    if (!LoadEnabledFlag(document, m_enabled))
    {
        return false;
    }
    if (!document->GetString("specialtype", m_specialType))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load type m_sSpecialType");
        return false;
    }
    return true;
}

bool MarketSetEnabled::SaveParameters(XMLDocument* document)
{
    // The null check sits in SaveEnabledFlag, and && keeps the second write from running after it
    // fails.
    return SaveEnabledFlag(document, m_enabled) &&
           MarketKeyWritten(document->SetString("specialtype", m_specialType), L"Could not save type m_sSpecialType");
}

bool MarketSetEnabled::Execute()
{
    LevelSettings* settings = LEVELSETTINGS();
    // The word is compared only here, not when loading, so a misspelt one loads and then leaves
    // both flags as they were.
    if (m_specialType == "animal")
    {
        settings->globalMarketAnimalsEnabled = m_enabled;
    }
    else if (m_specialType == "staff")
    {
        settings->globalMarketStaffEnabled = m_enabled;
    }
    return true;
}

Command* MarketSetEnabled::Create(XMLDocument* document)
{
    return CreateLoadedCommand<MarketSetEnabled>(document);
}

bool MarketSetDisposal::LoadParameters(XMLDocument* document)
{
    // The shared "enabled" key is this command's whole data; SetLockedParkLevel loads and saves in
    // the same way.
    return LoadEnabledFlag(document, m_enabled);
}

bool MarketSetDisposal::SaveParameters(XMLDocument* document)
{
    return SaveEnabledFlag(document, m_enabled);
}

bool MarketSetDisposal::Execute()
{
    // The loaded value is copied as it is, so one command type serves both to set the flag and to
    // clear it.
    LEVELSETTINGS()->disposalEnabled = m_enabled;
    return true;
}

Command* MarketSetDisposal::Create(XMLDocument* document)
{
    return CreateLoadedCommand<MarketSetDisposal>(document);
}

bool SetLockedParkLevel::LoadParameters(XMLDocument* document)
{
    return LoadEnabledFlag(document, m_enabled);
}

bool SetLockedParkLevel::SaveParameters(XMLDocument* document)
{
    return SaveEnabledFlag(document, m_enabled);
}

bool SetLockedParkLevel::Execute()
{
    // Like the disposal flag, this one simply takes the last value written.
    LEVELSETTINGS()->lockedParkLevel = m_enabled;
    return true;
}

Command* SetLockedParkLevel::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SetLockedParkLevel>(document);
}
