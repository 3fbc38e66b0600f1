/*
 * Resolves the address of an objective to the manager's game objects and produces the text that
 * names them. Selection and text follow the same precedence: a kind outranks a marker, and a
 * marker outranks a name. The address first yields ids, which are then looked up one by one,
 * except for a kind, which filters the folder's objects directly. The text functions mostly go
 * through the language folders and can leave another folder selected for whatever reads a text
 * next.
 */
#include "game/quests/ObjectSelection.h"

#include "base/utils/LogFormat.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/StringConvert.h"
#include "game/quests/ObjectiveTexts.h"

std::vector<GameObject*> SelectObjectiveCandidates(const std::wstring& marker, const std::wstring& name,
                                                   const std::wstring& folder, const std::string& kind)
{
    std::vector<GameObject*> objects;
    GameObjectManager& manager = *GAMEOBJECTMANAGER();
    // With a kind given, the marker and the name are ignored, even when nothing matches.
    if (!kind.empty())
    {
        for (const auto& [id, object] : manager.GetFolderObjects(folder))
        {
            // Null entries and objects without a KIND string are both skipped here.
            const std::string* value = object ? FindValue<VariableMap::String>(*object, KIND) : nullptr;
            if (value && *value == kind)
            {
                objects.push_back(object.Get());
            }
        }
        return objects;
    }
    std::vector<std::uint32_t> ids;
    if (!marker.empty())
    {
        CollectMarkedObjectIds(manager, ids, folder, marker);
    }
    else
    {
        manager.CollectObjectIds(ids, name, folder);
    }
    objects.reserve(ids.size());
    for (const std::uint32_t id : ids)
    {
        GameObject* object = nullptr;
        // An id can fail to resolve, so the result may be shorter than the id list; the reserved
        // size is only an upper bound.
        if (manager.LookupObject(id, object) && object)
        {
            objects.push_back(object);
        }
    }
    return objects;
}

// The number is not capped by the candidates: 5 wanted with 3 present returns 5, which
// CountRuleHolds can then never meet. With 0 wanted and no candidates the result is 0, and its
// passed > 0 test is what rejects the empty list.
std::size_t RequiredCandidates(std::uint32_t number, std::size_t candidates)
{
    return number == 0 ? candidates : number;
}

std::int32_t ParseCompareOperator(const std::string& word)
{
    static const char* const kWords[] = {"lesser", "lesserequal", "equal", "greaterequal", "greater"};
    // The code is the index plus one, so "equal" at index 2 gives 3. The word order must stay in
    // step with the cases of ComparedValues.
    for (std::int32_t code = 1; code <= 5; ++code)
    {
        if (word == kWords[code - 1])
        {
            return code;
        }
    }
    return 0;
}

namespace
{
std::wstring MarkedObjectText(const std::wstring& marker, const std::wstring& folder, bool plural)
{
    std::vector<std::uint32_t> ids;
    CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, folder, marker);
    // The first marked object stands for the whole group. The empty test must come first, because
    // front() on an empty vector is undefined.
    const GameObjectPtr object = ids.empty() ? GameObjectPtr() : GAMEOBJECTMANAGER()->ObjectOrNull(ids.front());
    if (!object)
    {
        return marker;
    }
    if (plural)
    {
        return FolderText(folder, object->GetName());
    }
    // An object without OBJECTNAME gives an empty text, not the marker.
    const std::wstring* name = FindValue<VariableMap::WString>(*object, OBJECTNAME);
    return name ? *name : std::wstring();
}
} // namespace

std::wstring ObjectTextFull(const std::wstring& marker, const std::wstring& name, const std::wstring& folder,
                            const std::string& kind, bool plural)
{
    // Kind labels sit in the fixed "kind" folder, so the folder argument has no effect on this
    // branch.
    if (!kind.empty())
    {
        return plural ? FolderPlural(L"kind", ToWide(kind)) : FolderText(L"kind", ToWide(kind));
    }
    if (!marker.empty())
    {
        return MarkedObjectText(marker, folder, plural);
    }
    return plural ? FolderPlural(folder, name) : FolderText(folder, name);
}

std::wstring ObjectTextShort(const std::wstring& marker, const std::wstring& name, const std::wstring& folder)
{
    return marker.empty() ? FolderText(folder, name) : MarkedObjectText(marker, folder, false);
}

// One placeholder is filled per call, so repeated calls work from left to right: "<value> of
// <value>" with "3" and then "5" becomes "3 of 5".
void ReplaceNextValue(std::wstring& text, const std::wstring& value)
{
    static const std::wstring kPlaceholder = L"<value>";
    const std::size_t at = text.find(kPlaceholder);
    if (at != std::wstring::npos)
    {
        text.replace(at, kPlaceholder.size(), value);
    }
}

bool QuestKeyDone(bool done, const wchar_t* failure)
{
    if (!done)
    {
        LogConsoleFormat(LOGSOURCE(), failure);
    }
    return done;
}
