// The colour screen's "applyall": the colour, the attachments and the texture choice of one fence
// part given to the linked parts of the same fence. The parts of one fence share the name part
// before the first '_' ("fence01_post", "fence01_segment"); a jamb's attachment named with "_j_"
// becomes the "_f_" variant on a fence segment and the other way round.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiColorSetting.h"
#include "game/screens/ScreensHooks.h"

#include <set>
#include <string>
#include <vector>

namespace
{
GameObjectPtr FenceObject(std::uint32_t id)
{
    // Null for id 0, without a manager, or for an id the manager does not know; the loops below
    // rely on this to skip ids that have gone.
    if (id == 0 || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(id);
}

bool IsFencePart(const GameObjectPtr& object)
{
    // GATE is left out on purpose of the caller's branches: an object with only that flag takes
    // the other path in SyncFencePartAttachments, with its whole name as the name part, no name
    // variants, and refused copies offered to the next part.
    return object->TestBool(FENCE) || object->TestBool(JAMBLESSRAIL) || object->TestBool(JAMB);
}

bool IsFencePartOrGate(const GameObjectPtr& object)
{
    return IsFencePart(object) || object->TestBool(GATE);
}

// The name part the parts of one fence share: up to the first '_', else the whole name.
std::wstring FencePrefix(const std::wstring& name)
{
    return name.substr(0, name.find(L'_'));
}

// Every id reachable through LINKEDOBJECTS that passes only through objects whose names contain
// the name part.
void CollectFenceLinksByName(std::uint32_t id, std::set<std::uint32_t>& ids, const std::wstring& part)
{
    // A work list replaces recursion, so a long fence does not deepen the call stack. The starting
    // object is expanded without a name test.
    std::vector<std::uint32_t> pending{id};
    while (!pending.empty())
    {
        const GameObjectPtr object = FenceObject(pending.back());
        pending.pop_back();
        if (!object || !object->HasULongList(LINKEDOBJECTS))
        {
            continue;
        }
        const std::vector<std::uint32_t> links = *object->ULongListAt(LINKEDOBJECTS);
        for (const std::uint32_t link : links)
        {
            const GameObjectPtr linked = FenceObject(link);
            // The insert succeeds once per id, which ends the walk on fences that link in a ring.
            // With A and B linked to each other, B is reached from A and A from B, so the starting
            // id can end up in the set too.
            if (linked && linked->GetName().find(part) != std::wstring::npos && ids.insert(link).second)
            {
                pending.push_back(link);
            }
        }
    }
}

void AppendAttachmentIds(const GameObjectPtr& object, KeyId list, std::vector<std::uint32_t>& out)
{
    if (object->HasULongList(list))
    {
        const std::vector<std::uint32_t>& ids = *object->ULongListAt(list);
        out.insert(out.end(), ids.begin(), ids.end());
    }
}

// The jamb ("_j_") and the fence ("_f_") form of a name that holds the marker: the marker's
// middle letter switched. False when the marker is not in the name.
template <class String> bool SwitchFenceVariant(const String& name, const String& marker, String& jamb, String& fence)
{
    // Only the first occurrence is switched. For "fence01_j_lamp" and "_j_" it is at index 7, so
    // the letter at index 8 becomes 'f': jamb is the name as given, fence is "fence01_f_lamp".
    const std::size_t at = name.find(marker);
    if (at == String::npos)
    {
        LogDebugFormat(LOGSOURCE(), L"could not create correct attachment for fence-part!");
        return false;
    }
    String other = name;
    const bool isJambMarker = marker[1] == 'j';
    other[at + 1] = static_cast<typename String::value_type>(isJambMarker ? 'f' : 'j');
    jamb = isJambMarker ? name : other;
    fence = isJambMarker ? other : name;
    return true;
}

std::uint32_t CreateAttachmentCopy(const std::wstring& folder, const std::wstring& name)
{
    return CreateScreenGameObject(name, folder);
}

void DestroyAttachmentCopy(std::uint32_t id)
{
    DestroyScreenGameObject(id);
}
} // namespace

void DestroyAttachments(GameObjectPtr object)
{
    if (!object)
    {
        return;
    }
    // The ids are copied out of the three lists first, so the loop does not walk the object's own
    // lists while their objects are being destroyed.
    std::vector<std::uint32_t> ids;
    AppendAttachmentIds(object, CHILDIDLIST, ids);
    AppendAttachmentIds(object, LIMBIDLIST, ids);
    AppendAttachmentIds(object, LAYERIDLIST, ids);
    for (const std::uint32_t id : ids)
    {
        DestroyAttachmentCopy(id);
    }
}

void GuiColorSetting::ApplyColorToAll(std::uint32_t id, const Color4f& colour, KeyId key)
{
    GameObjectPtr object = FenceObject(id);
    if (!object)
    {
        return;
    }
    // A texture layer has no fence flags of its own here, so its parent takes its place when that
    // one is part of a fence.
    if (!IsFencePart(object) && object->HasString(TEXTURELAYER) && object->HasULong(PARENTID))
    {
        const GameObjectPtr parent = FenceObject(*object->ULongAt(PARENTID));
        if (parent && IsFencePartOrGate(parent))
        {
            object = parent;
        }
    }
    if (!IsFencePart(object))
    {
        return;
    }
    const std::wstring prefix = FencePrefix(object->GetName());
    std::set<std::uint32_t> parts;
    CollectConnectedObjects(object->GetId(), parts);
    for (const std::uint32_t partId : parts)
    {
        const GameObjectPtr part = FenceObject(partId);
        // Connected objects can belong to something else, so the shared name part is required. A
        // part without this colour variable is passed over, not given a new one.
        if (part && part->GetName().find(prefix) != std::wstring::npos && part->HasColor4(key))
        {
            *part->Color4At(key) = colour;
            part->SetColor4Changed(key);
        }
    }
}

void GuiColorSetting::SyncFencePartAttachments(GameObjectPtr object)
{
    if (!object)
    {
        return;
    }
    std::vector<std::uint32_t> attachments;
    AppendAttachmentIds(object, CHILDIDLIST, attachments);
    AppendAttachmentIds(object, LIMBIDLIST, attachments);
    AppendAttachmentIds(object, LAYERIDLIST, attachments);

    // -1 means no texture chosen. It also results from missing variables or an index outside the
    // list, such as 3 in a list of three, and is then passed on to the linked parts.
    std::int32_t refIndex = -1;
    std::string refTexture;
    if (object->HasStringList(TEXTURELIST) && object->HasLong(TEXTUREINDEX))
    {
        const std::vector<std::string>& textures = *object->StringListAt(TEXTURELIST);
        refIndex = *object->LongAt(TEXTUREINDEX);
        if (refIndex >= 0 && static_cast<std::size_t>(refIndex) < textures.size())
        {
            refTexture = textures[static_cast<std::size_t>(refIndex)];
        }
        else
        {
            refIndex = -1;
        }
    }
    const bool isFencePart = IsFencePart(object);
    const bool isJamb = object->TestBool(JAMB);
    // An object that is no fence part uses its full name, so the walk below passes only through
    // objects whose names contain all of it.
    const std::wstring prefix = isFencePart ? FencePrefix(object->GetName()) : object->GetName();
    const std::wstring marker = isJamb ? L"_j_" : L"_f_";

    std::set<std::uint32_t> linked;
    CollectFenceLinksByName(object->GetId(), linked, prefix);
    // The walk may have come back to the source. Left in, it would have its own attachments
    // destroyed as if it were a target.
    linked.erase(object->GetId());
    std::vector<GameObjectPtr> parts;
    for (const std::uint32_t id : linked)
    {
        // Ids without an object are dropped here, so the loops below can use the parts without a
        // null test.
        if (GameObjectPtr part = FenceObject(id))
        {
            parts.push_back(part);
        }
    }

    // With nothing to copy, the loop below would never reach its clearing step, so the linked
    // parts are stripped here to match the bare source.
    if (attachments.empty())
    {
        for (const GameObjectPtr& part : parts)
        {
            DestroyAttachments(part);
        }
    }
    // True until one attachment has been handed to all parts. An attachment id without an object
    // does not use it up.
    bool first = true;
    for (const std::uint32_t attachmentId : attachments)
    {
        const GameObjectPtr attachment = FenceObject(attachmentId);
        if (!attachment)
        {
            continue;
        }
        const std::wstring name = attachment->GetName();
        const std::wstring folder = attachment->GetFolder();
        std::wstring jambName;
        std::wstring fenceName;
        // A fence part's prefix holds no '_', so once the name starts with prefix and marker, the
        // first marker found is the one right behind the prefix. Names of any other form are
        // copied unchanged.
        const bool variants =
            isFencePart && name.starts_with(prefix + marker) && SwitchFenceVariant(name, marker, jambName, fenceName);
        // Holds a copy that was created but refused by a part, to be offered to the next one. It
        // starts at 0 for each attachment, so a copy never serves for a different attachment.
        std::uint32_t waiting = 0;
        for (const GameObjectPtr& part : parts)
        {
            std::uint32_t copy = 0;
            if (variants)
            {
                // The target decides the form, not the source: with a jamb as source, linked jambs
                // get the "_j_" name and the other parts the "_f_" one.
                copy = CreateAttachmentCopy(folder, part->TestBool(JAMB) ? jambName : fenceName);
            }
            else if (waiting != 0)
            {
                copy = waiting;
                waiting = 0;
            }
            else
            {
                copy = CreateAttachmentCopy(folder, name);
            }
            // Old attachments go only during the first round. Clearing again for a second
            // attachment would destroy the copy of the first one that was just attached.
            if (first)
            {
                DestroyAttachments(part);
            }
            // Tested after the clearing, so a part loses its old attachments even when no copy
            // could be created for it.
            if (copy == 0)
            {
                continue;
            }
            if (OBJECTSUBORDINATOR()->Attach(part->GetId(), copy))
            {
                continue;
            }
            // A gate's linked parts may refuse what the next one takes.
            if (isFencePart)
            {
                // For fence parts a refused copy is destroyed at once, since the next part may
                // need the other variant.
                DestroyAttachmentCopy(copy);
            }
            else
            {
                waiting = copy;
            }
        }
        // The last part refused the copy and no further part follows, so it would otherwise stay
        // in the world attached to nothing.
        if (waiting != 0)
        {
            DestroyAttachmentCopy(waiting);
        }
        first = false;
    }

    std::string jambTexture;
    std::string fenceTexture;
    const std::string narrowMarker = ToNarrow(marker);
    // The same test as for attachment names, on narrow strings because texture names are
    // std::string.
    const bool switched = isFencePart && refTexture.starts_with(ToNarrow(prefix) + narrowMarker) &&
                          SwitchFenceVariant(refTexture, narrowMarker, jambTexture, fenceTexture);
    for (const GameObjectPtr& part : parts)
    {
        if (!part->HasStringList(TEXTURELIST) || !part->HasLong(TEXTUREINDEX))
        {
            continue;
        }
        // The source has no valid choice, so each part's choice is cleared as well.
        if (refIndex == -1)
        {
            *part->LongAt(TEXTUREINDEX) = -1;
            part->SetLongChanged(TEXTUREINDEX);
            continue;
        }
        // A valid index can still name an empty texture; the part then keeps its own choice.
        if (refTexture.empty())
        {
            continue;
        }
        const std::string& wanted = switched ? (part->TestBool(JAMB) ? jambTexture : fenceTexture) : refTexture;
        const std::vector<std::string>& textures = *part->StringListAt(TEXTURELIST);
        // The texture is matched by name because each part has its own list: a texture at index 2
        // in the source may be at index 0 here, and 0 is what gets stored. When the name is not in
        // the list, the part's index stays as it was.
        for (std::size_t i = 0; i < textures.size(); ++i)
        {
            if (textures[i] == wanted)
            {
                *part->LongAt(TEXTUREINDEX) = static_cast<std::int32_t>(i);
                part->SetLongChanged(TEXTUREINDEX);
                break;
            }
        }
    }
}
