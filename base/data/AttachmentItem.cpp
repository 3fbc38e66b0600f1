/*
 * Decides whether a named data object may be attached to a given object. The folder is tested
 * first, then the name, then whether the data object exists, and only after that is the reference
 * pointed at it so that its parameters can be tested. The fence rules are a second way for a name
 * to pass, but in the end they count only for texture layers.
 */
#include "base/data/AttachmentItem.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/StringConvert.h"

#include <algorithm>

namespace
{
bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

bool ResolveAttachmentItem(const std::wstring& itemFolder, const GameObject* parent, DataObjectRef& item,
                           const std::wstring& itemName)
{
    if (!parent || itemName.empty())
    {
        return false;
    }
    GameObject& owner = const_cast<GameObject&>(*parent);
    if (itemFolder != owner.GetFolder())
    {
        if (!owner.HasStringList(ADDITIONALATTACHMENTFOLDERLIST))
        {
            return false;
        }
        const std::vector<std::string>& folders = *owner.StringListAt(ADDITIONALATTACHMENTFOLDERLIST);
        if (std::find(folders.begin(), folders.end(), ToNarrow(itemFolder)) == folders.end())
        {
            return false;
        }
    }
    const bool nameFits = ObjectSubordinator::MatchesAttachmentName(owner, itemName);
    bool fencePiece = false;
    const bool jamb = owner.TestBool(JAMB);
    if (owner.TestBool(FENCE) || owner.TestBool(JAMBLESSRAIL) || jamb)
    {
        const std::wstring prefix = ObjectSubordinator::GetFenceBaseName(owner) + L"_";
        // With the base name "oak" the prefix is "oak_": "oak_f1" passes without JAMB and fails
        // with it, while "oak_j1" does the reverse.
        fencePiece = StartsWith(itemName, prefix) && !StartsWith(itemName, prefix + (jamb ? L"f" : L"j"));
    }
    if ((!nameFits && !fencePiece) || !DataObjectExists(itemName, itemFolder))
    {
        return false;
    }
    // The tests below read through the reference, so it is set first and stays changed even when
    // the answer is then false.
    item.Set(itemName, itemFolder);
    const bool layer = Config::HasString("texturelayer", item);
    if (!Config::HasString("sourcenodename", item) && !layer && !Config::HasString("parentnodename", item))
    {
        return false;
    }
    return (layer && fencePiece) || nameFits;
}
