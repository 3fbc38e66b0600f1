// The editor's catalogue of the data store's objects by category, and the objectives' entries
// that read it.
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"
#include "game/quests/QuestObjectiveHooks.h"
#include "game/shell/StateEditor.h"

#include <set>

namespace
{
// The folder says where to look; the key is both the bool asked of each object and the name under
// which the catalogue files the result.
struct EditorCategory
{
    const wchar_t* folder;
    const char* key;
};

// Staff live in the folder "maintenance" and are flagged "staff".
constexpr EditorCategory kEditorCategories[] = {
    {L"animal", "animal"},   {L"plant", "plant"},     {L"maintenance", "staff"},
    {L"service", "service"}, {L"visitor", "visitor"},
};

// The folder itself or one below it: "animal" and "animal\cats", not "animals".
bool IsEditorCategoryFolder(const std::wstring& name, const std::wstring& folder)
{
    // A name shorter than the folder fails here, so the index below stays in range. For the folder
    // "animal", "animals" passes this test but has 's' at index 6 and is refused, while
    // "animal\cats" has the backslash there.
    if (name.compare(0, folder.size(), folder) != 0)
    {
        return false;
    }
    return name.size() == folder.size() || name[folder.size()] == L'\\';
}
} // namespace

void StateEditor::BuildKindCatalogue()
{
    for (const EditorCategory& category : kEditorCategories)
    {
        CollectKind(category.folder, category.key);
    }
}

void StateEditor::CollectKind(const std::wstring& folder, const std::string& category)
{
    DataImpl* store = DATA();
    // The set yields the folders in ascending order, so a folder's own objects are listed before
    // those of its sub-folders.
    std::set<std::wstring> folders;
    store->GetFolderNames(folders);
    // The set drops repeated kinds and sorts them; the names go into a vector, which keeps repeats
    // and the order of finding.
    std::set<std::string> kinds;
    std::vector<std::wstring> names;
    for (const std::wstring& name : folders)
    {
        if (!IsEditorCategoryFolder(name, folder))
        {
            continue;
        }
        const std::uint32_t count = store->GetObjectCount(name);
        for (std::uint32_t index = 0; index < count; ++index)
        {
            const std::wstring objectName = store->GetObjectName(index, name);
            if (objectName.empty())
            {
                continue;
            }
            const DataObjectRef object(objectName, name);
            // Asked only when present: the getters would add a missing parameter to the object.
            if (!object || !Config::HasBool(category.c_str(), object) ||
                !Config::GetBool(category.c_str(), object, nullptr, false))
            {
                continue;
            }
            // Noted before the kind is looked at, so an object flagged for the category but
            // without a "kind" still appears among the names.
            names.push_back(objectName);
            if (Config::HasString("kind", object))
            {
                std::string kind = Config::GetString("kind", object, nullptr, std::string());
                if (!kind.empty())
                {
                    kinds.insert(std::move(kind));
                }
            }
        }
    }
    // The index operator makes the entry even when no object matched, so a known category with no
    // objects is found with an empty list, while an unknown one is not found.
    m_kinds[category].assign(kinds.begin(), kinds.end());
    m_objectNames[category] = std::move(names);
}

// Once Leave has cleared the kinds this returns false for each category until the next entering,
// while FindObjectNames still answers from the old names.
bool StateEditor::FindKinds(const std::string& category, std::vector<std::string>& kinds) const
{
    const auto found = m_kinds.find(category);
    if (found == m_kinds.end())
    {
        kinds.clear();
        return false;
    }
    kinds = found->second;
    return true;
}

bool StateEditor::FindObjectNames(const std::string& category, std::vector<std::wstring>& names) const
{
    const auto found = m_objectNames.find(category);
    if (found == m_objectNames.end())
    {
        names.clear();
        return false;
    }
    names = found->second;
    return true;
}

void AddStateEditorQuestHooks(QuestObjectiveHooks& hooks)
{
    // The existence test comes first because STATEEDITOR() would make the state. When there is
    // none, the caller's list is left as it was, not emptied as FindKinds does.
    hooks.editorKinds = [](const std::string& category, std::vector<std::string>& kinds)
    { return SingletonExists<StateEditor>() && STATEEDITOR()->FindKinds(category, kinds); };
    hooks.editorObjectNames = [](const std::string& category, std::vector<std::wstring>& names)
    { return SingletonExists<StateEditor>() && STATEEDITOR()->FindObjectNames(category, names); };
}
