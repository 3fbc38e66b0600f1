/*
 * Finds attachments that belong to no object, logs them and destroys them. A first pass over all
 * objects gathers the attachments without a parent id and, separately, every id held in a child,
 * limb, layer or inventory list. Only when all lists have been read can a candidate be judged, so
 * the destroying waits for a second loop.
 */
#include "game/shell/TestImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/LogFormat.h"
#include "game/objects/AppGameObject.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// The parentheses keep a function-like macro named TEST from being expanded here.
TestImpl*(TEST)()
{
    static TestImpl instance;
    return &instance;
}

void TestImpl::CheckForInvalidAttachments()
{
    // Ids are kept rather than acted on at once, as destroying inside the loop could change the
    // container being walked.
    std::vector<std::uint32_t> candidates;
    // Hashed: the check runs after every load over the whole park.
    std::unordered_set<std::uint32_t> listed;
    listed.reserve(GAMEOBJECTMANAGER()->GetObjects().size());
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (!object)
        {
            continue;
        }
        // A missing entry and a stored 0 both mean no parent.
        const bool parentless = !object->HasULong(PARENTID) || *object->ULongAt(PARENTID) == 0;
        if (parentless && ObjectSubordinator::IsNodeOrLayerAttachment(*object))
        {
            candidates.push_back(object->GetId());
        }
        for (KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST, INVENTORYLIST})
        {
            if (object->HasULongList(list))
            {
                const std::vector<std::uint32_t>& ids = *object->ULongListAt(list);
                listed.insert(ids.begin(), ids.end());
            }
        }
    }
    std::uint32_t orphans = 0;
    for (std::uint32_t id : candidates)
    {
        // Being listed is enough to stay: attachment 7 without a parent id is kept if some
        // INVENTORYLIST holds 7.
        if (listed.contains(id))
        {
            continue;
        }
        ++orphans;
        GameObjectPtr object;
        // Looked up afresh, because destroying an earlier orphan may have removed this one too; it
        // is counted either way.
        if (!GAMEOBJECTMANAGER()->GetObject(id, object) || !object)
        {
            LogConsoleFormat(LOGSOURCE(), L"TestImpl::CheckForInvalidAttachments - could not get gameobject with id: #",
                             id);
            continue;
        }
        const std::uint32_t parent = object->HasULong(PARENTID) ? *object->ULongAt(PARENTID) : 0;
        LogConsoleFormat(LOGSOURCE(), L"TestImpl::CheckForInvalidAttachments - Name: # Folder: #", object->GetName(),
                         object->GetFolder());
        LogConsoleFormat(LOGSOURCE(), L"TestImpl::CheckForInvalidAttachments - InstanceId: #", id);
        LogConsoleFormat(LOGSOURCE(), L"TestImpl::CheckForInvalidAttachments - ParentId: # ", parent);
        // The handle is released before the destroy, so this loop does not hold on to the object.
        object = nullptr;
        AppGameObject::DestroyObject(id, false, false, true);
    }
    LogConsoleFormat(LOGSOURCE(), L"TestImpl::CheckForInvalidAttachments - number of attachments without parent: #",
                     orphans);
}
