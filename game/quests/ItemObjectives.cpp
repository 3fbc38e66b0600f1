/*
 * Decides when quest objectives about the avatar's items and about item offers of park objects are
 * met, and builds their texts. The equip, unequip and purchase objectives latch the fulfilled
 * flag: Start may set it from what the avatar wears now, and otherwise a matching event does.
 * ItemsInInventory shares the event matching but counts afresh in IsFullfilled, choosing between
 * inventory and owned actors by a flag that has to be read from the type's data first. ItemFee
 * stands apart: it takes no events and searches the marked objects at every check.
 */
#include "game/quests/ItemObjectives.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/quest/ObjectEvent.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/quests/ObjectiveTexts.h"

#include <typeinfo>
#include <vector>

namespace
{
// Whether the avatar wears an item of exactly that type; `avatarExists` tells whether there was
// an avatar to ask.
bool WearsItemOfType(const std::wstring& name, const std::wstring& folder, bool& avatarExists)
{
    std::vector<std::uint32_t> equipped;
    // The call's result is kept apart from the list because an empty list alone cannot tell an
    // avatar wearing nothing from no avatar at all.
    avatarExists = Inventory::GetEquippedItems(USERMANAGER()->GetAvatarId(), equipped, 0);
    for (const std::uint32_t id : equipped)
    {
        // An id may no longer lead to an object, so a null result is passed over and the search
        // goes on.
        const GameObjectPtr item = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (item && item->GetName() == name && item->GetFolder() == folder)
        {
            return true;
        }
    }
    return false;
}

// The item's label in its folder, singular or plural.
std::wstring ItemText(const std::wstring& folder, const std::wstring& label, bool plural)
{
    return plural ? FolderPlural(folder, label) : FolderText(folder, label);
}
} // namespace

// Subclasses hand their own type code through here. MatchesItem compares that code with the
// event's, so one matching routine serves them all.
ItemEquipped::ItemEquipped(std::int32_t typeCode) : AppObjectObjective(typeCode, true) {}

Objective* ItemEquipped::Create()
{
    auto* objective = new ItemEquipped();
    objective->InitParameters();
    return objective;
}

Objective* ItemUnEquipped::Create()
{
    auto* objective = new ItemUnEquipped();
    objective->InitParameters();
    return objective;
}

Objective* ItemPurchased::Create()
{
    auto* objective = new ItemPurchased();
    objective->InitParameters();
    return objective;
}

Objective* ItemsInInventory::Create()
{
    auto* objective = new ItemsInInventory();
    objective->InitParameters();
    // Start works the flag out again, so a type name set after creation is still taken into
    // account.
    objective->UpdateActorFlag();
    return objective;
}

Objective* ItemFee::Create()
{
    auto* objective = new ItemFee();
    objective->InitParameters();
    return objective;
}

// Checks the type code first, then accepts two unrelated kinds of sender: an ObjectEvent, compared
// through its getters, or an objective of exactly this class, compared through its fields. Name
// and folder must both be equal in either case.
bool ItemEquipped::MatchesItem(Objective* event) const
{
    if (!event || event->GetTypeCode() != m_typeCode)
    {
        return false;
    }
    // The inventory, the shop and the user manager sit below the quest classes and send the
    // engine's events of the same code; game code above may send an objective of this class.
    if (const auto* sent = dynamic_cast<const ObjectEvent*>(event))
    {
        return sent->GetObjectName() == m_objectName && sent->GetFolderName() == m_objectFolder;
    }
    // Equal dynamic types guarantee that the event is an ItemEquipped or a class derived from it,
    // which is what makes the static_cast below valid. An equal type code alone would not prove
    // that.
    if (typeid(*event) != typeid(*this))
    {
        return false;
    }
    const auto* same = static_cast<const ItemEquipped*>(event);
    return same->m_objectName == m_objectName && same->m_objectFolder == m_objectFolder;
}

bool ItemEquipped::OnEvent(Objective* event)
{
    // An event that does not match leaves the flag as it was; nothing in this class clears it
    // again.
    if (!MatchesItem(event))
    {
        return false;
    }
    m_fullfilled = true;
    return true;
}

void ItemEquipped::Start()
{
    bool avatarExists = false;
    // Covers an item put on before the objective began, for which no further event need come. The
    // avatarExists result is not needed here, since a found item already implies an avatar.
    if (WearsItemOfType(m_objectName, m_objectFolder, avatarExists))
    {
        m_fullfilled = true;
    }
}

void ItemUnEquipped::Start()
{
    bool avatarExists = false;
    // Both conditions matter: without an avatar the search also finds nothing, and the objective
    // would be fulfilled although there was nobody to take the item off.
    if (!WearsItemOfType(m_objectName, m_objectFolder, avatarExists) && avatarExists)
    {
        m_fullfilled = true;
    }
}

std::wstring ItemEquipped::GetText()
{
    const std::wstring item = ItemText(m_objectFolder, m_objectName, false);
    // The item's label comes from the object's own folder and the sentence around it from
    // m_textFolder, so the text folder is selected right before the sentence is looked up.
    LANGUAGE()->SelectFolder(m_textFolder);
    return LANGUAGE()->GetTextWithValue(m_sText, item);
}

void ItemsInInventory::DeclareParameters()
{
    AppObjectObjective::DeclareParameters();
    // The parameter is bound to the field by address, and its limits are set only when
    // AddParameter returns one. Start has its own check for a negative number.
    if (ObjectiveParameter* number = AddParameter("objectnumber", ParamLong, &m_objectNumber))
    {
        number->minInteger = 1;
        number->maxInteger = 100000;
    }
}

void ItemsInInventory::UpdateActorFlag()
{
    const DataObjectRef type(m_objectName, m_objectFolder);
    // m_actor is written only when the type resolves and carries a Bool "actor"; otherwise it
    // keeps its value, which begins as false.
    if (type && Config::Has<VariableMap::Bool>("actor", type))
    {
        m_actor = Config::GetBool("actor", type, nullptr, false);
    }
}

void ItemsInInventory::Start()
{
    // IsFullfilled relies on a number that is not negative. In the inventory branch -1 would be
    // cast to 4294967295, a count out of reach, while in the actor branch the fallback count of -1
    // would satisfy a target of -1.
    if (m_objectNumber < 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"itemsininventory: objectnumber # of # (#) taken as 0", m_objectNumber,
                         m_objectName, m_objectFolder);
        m_objectNumber = 0;
    }
    UpdateActorFlag();
}

// The flag is overwritten on every call, so the objective can become unfulfilled again, for
// instance after the avatar gives items away.
bool ItemsInInventory::IsFullfilled()
{
    const std::uint32_t avatar = USERMANAGER()->GetAvatarId();
    if (m_actor)
    {
        // -1 (no owner, or no such actor) never reaches a target, not even 0.
        const std::int32_t count = USERMANAGER()->CountOwnedActors(avatar, m_objectName, m_objectFolder, -1);
        m_fullfilled = count >= m_objectNumber;
    }
    else
    {
        const std::uint32_t count = Inventory::CountItems(avatar, m_objectName, m_objectFolder);
        // The cast avoids a signed and unsigned comparison and keeps the value, because Start has
        // raised a negative target to 0.
        m_fullfilled = count >= static_cast<std::uint32_t>(m_objectNumber);
    }
    return m_fullfilled;
}

std::wstring ItemsInInventory::GetText()
{
    // Only a target of exactly 1 takes the singular; 0 and 2 both read as plural.
    const std::wstring item = ItemText(m_objectFolder, m_objectName, m_objectNumber != 1);
    LANGUAGE()->SelectFolder(m_textFolder);
    return LANGUAGE()->FillValues(SelectedText(m_sText), std::to_wstring(m_objectNumber), item);
}

// Reads the keys in a fixed order and stops at the first required one that is missing, with one
// console line. Fields read before that point keep their new values.
bool ItemFee::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetULong("value", m_value))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load value parameter");
        return false;
    }
    if (!document->GetString("name", m_itemName))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load c_sName parameter");
        return false;
    }
    std::string text;
    // A marker takes precedence: when it is present, "objectname" is not read at all. One of the
    // two must be there, and the error line names only the object name.
    if (document->GetString("objectmarker", text, true))
    {
        m_objectMarker = ToWide(text);
    }
    else if (document->GetString("objectname", text))
    {
        m_objectName = ToWide(text);
    }
    else
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load m_sObjectName param");
        return false;
    }
    if (!document->GetString("objectfolder", text))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load object folder");
        return false;
    }
    m_objectFolder = ToWide(text);
    return true;
}

bool ItemFee::SaveParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    // Logs a failed write and passes the result on, so that the writes can be chained with && and
    // end at the first failure.
    const auto written = [](bool done, const wchar_t* failure)
    {
        if (!done)
        {
            LogConsoleFormat(LOGSOURCE(), failure);
        }
        return done;
    };
    // Only one of "objectname" and "objectmarker" is written, chosen by whether the marker is
    // empty, which fits the either-or choice in LoadParameters.
    return written(document->SetULong("value", m_value), L"Could not save value parameter") &&
           written(document->SetString("name", m_itemName), L"Could not save c_sName parameter") &&
           (m_objectMarker.empty()
                ? written(document->SetString("objectname", ToNarrow(m_objectName)), L"Could not save object name")
                : written(document->SetString("objectmarker", ToNarrow(m_objectMarker)),
                          L"Could not save object marker")) &&
           written(document->SetString("objectfolder", ToNarrow(m_objectFolder)), L"Could not save object folder");
}

bool ItemFee::IsFullfilled()
{
    // Cleared first so that an offer which has been withdrawn or made cheaper no longer counts.
    m_fullfilled = false;
    std::vector<std::uint32_t> candidates;
    CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), candidates, m_objectFolder, m_objectMarker);
    // The offer lists hold item names with their folder in front: for the name "hat" the entry
    // looked for is item\hat.
    const std::string wanted = "item\\" + m_itemName;
    // The fee found last carries over to later candidates.
    std::uint32_t fee = 0;
    for (const std::uint32_t id : candidates)
    {
        const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!object)
        {
            continue;
        }
        // The two lists run in parallel, the fee at index i belonging to the item at index i. An
        // object lacking either list is skipped, and an item beyond the end of the fee list is
        // ignored.
        const auto* fees = FindValue<VariableMap::LongList>(*object, PROVIDEITEMFEELIST);
        const auto* items = FindValue<VariableMap::StringList>(*object, PROVIDEITEMLIST);
        if (!fees || !items)
        {
            continue;
        }
        for (std::size_t i = 0; i < items->size(); ++i)
        {
            // The loop does not stop at a match, so when an object lists the item twice the later
            // fee is the one compared.
            if ((*items)[i] == wanted && i < fees->size())
            {
                fee = static_cast<std::uint32_t>((*fees)[i]);
            }
        }
        if (fee >= m_value)
        {
            m_fullfilled = true;
        }
    }
    return m_fullfilled;
}

std::wstring ItemFee::GetText()
{
    const std::wstring item = FolderText(L"item", ToWide(m_itemName));
    LANGUAGE()->SelectFolder(m_textFolder);
    // The item is the first value and the fee the second, the reverse of the order in
    // ItemsInInventory::GetText; the texts have to place them accordingly.
    return LANGUAGE()->FillValues(SelectedText(m_sText), item, std::to_wstring(m_value));
}
