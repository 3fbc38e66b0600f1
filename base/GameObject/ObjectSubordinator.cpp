/*
 * Attaches game objects to one another and answers questions about those attachments, reading and
 * writing only the objects' own variables. Attach records a relation on both sides, the parent's
 * id in the child and the child's id in one of three lists of the parent, and Detach undoes both;
 * each marks the two variables changed and then runs its callbacks. The name variables on the
 * child decide which list is used, with limbs tested before node children and texture layers last.
 * Objects are looked up by id for every query, so ids whose objects are gone are tolerated. The
 * closing functions match fence and item names and turn comparison words into codes.
 */
#include "base/GameObject/ObjectSubordinator.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <algorithm>

namespace
{
// A parent without the list variable counts as not listing the id, so callers need no check of
// their own.
bool Lists(GameObject& parent, KeyId list, std::uint32_t id)
{
    if (!parent.HasULongList(list))
    {
        return false;
    }
    const std::vector<std::uint32_t>& ids = *parent.ULongListAt(list);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Enters the child into one of the parent's lists and marks both sides changed.
void Enter(GameObject& parent, GameObject& child, KeyId list)
{
    *child.ULongAt(PARENTID) = parent.GetId();
    // Appended without looking for duplicates here: for limbs and node children, Attach has
    // already ruled them out with Lists.
    parent.ULongListAt(list)->push_back(child.GetId());
    child.SetULongChanged(PARENTID);
    parent.SetULongListChanged(list);
}

// Cuts by length alone, without looking at the characters. Text no longer than the count gives an
// empty string: five characters less 2 leave three, two characters less 4 leave none.
std::wstring DropLast(const std::wstring& text, std::size_t count)
{
    return text.substr(0, text.size() > count ? text.size() - count : 0);
}

std::wstring FolderAndName(const GameObject& object)
{
    return object.GetFolder() + L"\\" + object.GetName();
}

// Adds to the set without clearing it, so calls for several lists merge and an id found in two of
// them is kept once.
void CollectList(GameObject& object, KeyId list, std::set<std::uint32_t>& ids)
{
    if (object.HasULongList(list))
    {
        for (std::uint32_t id : *object.ULongListAt(list))
        {
            ids.insert(id);
        }
    }
}

// The static gives GetChildSlots something that outlives the call, since it returns a reference
// even when there are no slots.
const std::vector<std::string>& EmptySlots()
{
    static const std::vector<std::string> empty;
    return empty;
}

const std::string& EmptyName()
{
    static const std::string empty;
    return empty;
}
} // namespace

ObjectSubordinator* OBJECTSUBORDINATOR()
{
    return AccessSingleton<ObjectSubordinator>();
}

// The callbacks are owned here, so both lists are freed before the singleton is released.
ObjectSubordinator::~ObjectSubordinator()
{
    for (AttachmentCallback* callback : m_attachCallbacks)
    {
        FreeCallback(callback);
    }
    for (AttachmentCallback* callback : m_detachCallbacks)
    {
        FreeCallback(callback);
    }
    ReleaseSingleton(this);
}

// Takes ownership; null is ignored, which keeps the destructor and the calling loops free of null
// checks. Each entry is freed once, so the same pointer must not be registered twice, nor in both
// lists.
void ObjectSubordinator::AddAttachCallback(AttachmentCallback* callback)
{
    if (callback)
    {
        m_attachCallbacks.push_back(callback);
    }
}

void ObjectSubordinator::AddDetachCallback(AttachmentCallback* callback)
{
    if (callback)
    {
        m_detachCallbacks.push_back(callback);
    }
}

void ObjectSubordinator::Place(GameObject& object, const Vec3f& position, float heading) const
{
    PlaceObject(object, position, heading);
}

// Starts from the parent's own position and z rotation and replaces them when the named node is
// found. Without the node, the child stands at the parent's origin and its ROTATION is not written
// here.
void ObjectSubordinator::PlaceNodeChild(const GameObject& parent, GameObject& child) const
{
    GameObject& source = const_cast<GameObject&>(parent);
    Vec3f position = *source.Vec3At(TRANSLATION);
    float heading = source.Vec3At(ROTATION)->z;
    Vec3f nodePosition;
    Vec3f nodeRotation;
    if (FindParentNode(parent, *child.StringAt(PARENTNODENAME), nodePosition, nodeRotation))
    {
        position = nodePosition;
        *child.Vec3At(ROTATION) = nodeRotation;
        heading = nodeRotation.z;
    }
    Place(child, position, heading);
}

bool ObjectSubordinator::Attach(std::uint32_t parentId, std::uint32_t childId)
{
    // A child that already has a parent is refused, so moving it to another parent takes a Detach
    // first.
    if (parentId == 0 || childId == 0 || GetParentId(childId) != 0)
    {
        return false;
    }
    GameObjectPtr parent = GAMEOBJECTMANAGER()->ObjectOrNull(parentId);
    GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(childId);
    if (!parent || !child)
    {
        return false;
    }
    // The limb test comes first: a child with both node names is entered as a limb only, and limbs
    // are not placed here.
    if (child->HasString(SOURCENODENAME))
    {
        if (Lists(*parent, LIMBIDLIST, childId))
        {
            return false;
        }
        Enter(*parent, *child, LIMBIDLIST);
    }
    else if (child->HasString(PARENTNODENAME))
    {
        if (Lists(*parent, CHILDIDLIST, childId))
        {
            return false;
        }
        // Attach places a node child once; when the parent moves later, UpdateChildTransforms has
        // to be called to bring it along.
        PlaceNodeChild(*parent, *child);
        Enter(*parent, *child, CHILDIDLIST);
    }
    if (child->HasString(PARENTMORPHSTATE))
    {
        *parent->StringAt(MORPHSTATE) = *child->StringAt(PARENTMORPHSTATE);
        // The new morph state has to be stored before the graphics are set up again, and the
        // change is announced only if that set-up succeeds.
        if (SetUpObjectGraphics(*parent))
        {
            TellGraphicsChanged(*parent);
        }
    }
    if (child->HasString(TEXTURELAYER))
    {
        if (parent->HasULongList(LAYERIDLIST))
        {
            for (std::uint32_t id : *parent->ULongListAt(LAYERIDLIST))
            {
                GameObjectPtr layer = GAMEOBJECTMANAGER()->ObjectOrNull(id);
                // Layers are compared by folder and name rather than by id, so a second object
                // with the same folder and name is refused even though its id differs.
                if (layer && layer->GetName() == child->GetName() && layer->GetFolder() == child->GetFolder())
                {
                    return false;
                }
            }
        }
        Enter(*parent, *child, LAYERIDLIST);
    }
    // Run after the variables are written, so a callback that asks for the child's parent already
    // gets the new one.
    for (AttachmentCallback* callback : m_attachCallbacks)
    {
        callback->Invoke(parentId, childId);
    }
    // Only a warning in the log; the attachment stands.
    if (child->TestBool(USERSAVE) && !parent->TestBool(USERSAVE))
    {
        LogDebugFormat(LOGSOURCE(),
                       L"usersave child # attached to non usersave object #. Danger of lost childs when leaving the "
                       L"location!",
                       FolderAndName(*child), FolderAndName(*parent));
    }
    return true;
}

bool ObjectSubordinator::Detach(std::uint32_t childId)
{
    const std::uint32_t parentId = GetParentId(childId);
    GameObjectPtr parent = GAMEOBJECTMANAGER()->ObjectOrNull(parentId);
    GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(childId);
    if (!parent || !child)
    {
        return false;
    }
    // The list must exist on the parent and fit the child's kind, tried in the same order as in
    // Attach. If no pair fits, nothing is changed and no callback runs.
    KeyId list = 0;
    if (parent->HasULongList(LIMBIDLIST) && child->HasString(SOURCENODENAME))
    {
        list = LIMBIDLIST;
    }
    else if (parent->HasULongList(CHILDIDLIST) && child->HasString(PARENTNODENAME))
    {
        list = CHILDIDLIST;
    }
    else if (parent->HasULongList(LAYERIDLIST) && child->HasString(TEXTURELAYER))
    {
        list = LAYERIDLIST;
    }
    else
    {
        return false;
    }
    std::vector<std::uint32_t>& ids = *parent->ULongListAt(list);
    auto it = std::find(ids.begin(), ids.end(), childId);
    // An id missing from the list is no failure: the child's parent id is still cleared and the
    // callbacks still run.
    if (it != ids.end())
    {
        ids.erase(it);
    }
    if (*child->ULongAt(PARENTID) == parentId)
    {
        *child->ULongAt(PARENTID) = 0;
    }
    child->SetULongChanged(PARENTID);
    parent->SetULongListChanged(list);
    // By now both sides are updated, so GetParentId for the child gives 0 inside a callback; the
    // former parent is known from the first argument.
    for (AttachmentCallback* callback : m_detachCallbacks)
    {
        callback->Invoke(parentId, childId);
    }
    return true;
}

void ObjectSubordinator::UpdateChildTransforms(const GameObjectPtr& parent)
{
    if (!parent || !parent->HasULongList(CHILDIDLIST))
    {
        return;
    }
    // A copy, so that a change to the parent's list during placement cannot invalidate the loop.
    const std::vector<std::uint32_t> children = *parent->ULongListAt(CHILDIDLIST);
    for (std::uint32_t id : children)
    {
        GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!child)
        {
            continue;
        }
        if (child->HasString(PARENTNODENAME))
        {
            PlaceNodeChild(*parent, *child);
        }
        else
        {
            Place(*child, *parent->Vec3At(TRANSLATION), parent->Vec3At(ROTATION)->z);
        }
    }
}

// The result 0 covers a missing object, one without the variable and one that has no parent.
std::uint32_t ObjectSubordinator::GetParentId(std::uint32_t objectId) const
{
    GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId);
    return object && object->HasULong(PARENTID) ? *object->ULongAt(PARENTID) : 0;
}

// Judged by the parent's list, not by the child's PARENTID. Only the list for the child's first
// matching kind is searched.
bool ObjectSubordinator::IsChildOf(std::uint32_t parentId, std::uint32_t childId) const
{
    GameObjectPtr parent = GAMEOBJECTMANAGER()->ObjectOrNull(parentId);
    GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(childId);
    if (!parent || !child)
    {
        return false;
    }
    KeyId list = 0;
    if (child->HasString(SOURCENODENAME))
    {
        list = LIMBIDLIST;
    }
    else if (child->HasString(PARENTNODENAME))
    {
        list = CHILDIDLIST;
    }
    else if (child->HasString(TEXTURELAYER))
    {
        list = LAYERIDLIST;
    }
    else
    {
        return false;
    }
    return Lists(*parent, list, childId);
}

// Searches limbs, then node children, then layers, each in list order, and returns the first child
// that names the slot, or 0. A layer counts only if it also has a TEXTURESETINDEX.
std::uint32_t ObjectSubordinator::FindChildInSlot(std::uint32_t parentId, const std::string& slot) const
{
    GameObjectPtr parent = GAMEOBJECTMANAGER()->ObjectOrNull(parentId);
    if (!parent)
    {
        return 0;
    }
    for (KeyId list : {LIMBIDLIST, CHILDIDLIST, LAYERIDLIST})
    {
        if (!parent->HasULongList(list))
        {
            continue;
        }
        for (std::uint32_t id : *parent->ULongListAt(list))
        {
            GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            if (!child || !child->HasStringList(PARENTSLOTLIST) ||
                (list == LAYERIDLIST && !child->HasULong(TEXTURESETINDEX)))
            {
                continue;
            }
            const std::vector<std::string>& slots = *child->StringListAt(PARENTSLOTLIST);
            if (std::find(slots.begin(), slots.end(), slot) != slots.end())
            {
                return id;
            }
        }
    }
    return 0;
}

// The reference points into the object's own variable, so copy the slots if they must outlast the
// object or a change to it.
const std::vector<std::string>& ObjectSubordinator::GetChildSlots(std::uint32_t objectId) const
{
    GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId);
    return object && object->HasStringList(PARENTSLOTLIST) ? *object->StringListAt(PARENTSLOTLIST) : EmptySlots();
}

const std::string& ObjectSubordinator::GetAttachmentNodeName(std::uint32_t objectId) const
{
    GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId);
    if (object && object->HasString(SOURCENODENAME))
    {
        return *object->StringAt(SOURCENODENAME);
    }
    if (object && object->HasString(PARENTNODENAME))
    {
        return *object->StringAt(PARENTNODENAME);
    }
    return EmptyName();
}

bool ObjectSubordinator::CollectChildren(std::uint32_t objectId, std::set<std::uint32_t>& ids) const
{
    return CollectChildrenOf(GAMEOBJECTMANAGER()->ObjectOrNull(objectId), ids);
}

// The set is emptied first, even for a null object, so earlier contents never survive a call.
bool ObjectSubordinator::CollectChildrenOf(const GameObjectPtr& object, std::set<std::uint32_t>& ids) const
{
    ids.clear();
    if (object)
    {
        CollectList(*object, LIMBIDLIST, ids);
        CollectList(*object, CHILDIDLIST, ids);
        CollectList(*object, LAYERIDLIST, ids);
    }
    return !ids.empty();
}

bool ObjectSubordinator::CollectDescendants(std::uint32_t objectId, std::set<std::uint32_t>& ids) const
{
    ids.clear();
    // Depth first from the object's own children; an object without any allocates nothing.
    std::set<std::uint32_t> children;
    // Needs a set of its own, because CollectChildren clears what it is given and would wipe the
    // ids gathered so far.
    CollectChildren(objectId, children);
    std::vector<std::uint32_t> pending;
    for (;;)
    {
        for (std::uint32_t child : children)
        {
            // Only ids seen for the first time are queued, which ends the walk on loops. If 1 has
            // children 2 and 3, and 2 lists 1 again, then 3 and 2 are visited, 1 is skipped and
            // the result is 2 and 3.
            if (child != 0 && child != objectId && ids.insert(child).second)
            {
                pending.push_back(child);
            }
        }
        if (pending.empty())
        {
            break;
        }
        const std::uint32_t next = pending.back();
        pending.pop_back();
        CollectChildren(next, children);
    }
    return !ids.empty();
}

bool ObjectSubordinator::CollectChildrenWithFlag(const GameObjectPtr& object, KeyId flag,
                                                 std::set<std::uint32_t>& ids) const
{
    std::set<std::uint32_t> children;
    CollectChildrenOf(object, children);
    ids.clear();
    for (std::uint32_t id : children)
    {
        GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (child && child->TestBool(flag))
        {
            ids.insert(id);
        }
    }
    return !ids.empty();
}

bool ObjectSubordinator::IsNodeOrLayerAttachment(const GameObject& object)
{
    return object.HasString(TEXTURELAYER) || object.HasString(SOURCENODENAME) || object.HasString(PARENTNODENAME);
}

// Objects with none of the five flags keep their full name. JAMB is tested before GATE, so an
// object with both loses 2 characters, not 5.
std::wstring ObjectSubordinator::GetFenceBaseName(const GameObject& parent)
{
    const std::wstring& name = parent.GetName();
    const bool fencePart = parent.TestBool(FENCE) || parent.TestBool(JAMBLESSRAIL) || parent.TestBool(JAMB) ||
                           parent.TestBool(RAIL) || parent.TestBool(GATE);
    if (!fencePart)
    {
        return name;
    }
    if (parent.TestBool(JAMB))
    {
        return DropLast(name, 2);
    }
    if (parent.TestBool(GATE))
    {
        return DropLast(name, 5);
    }
    // The remaining pieces lose 2 characters when the name ends in "_f" and 4 otherwise: "oak_f"
    // gives "oak".
    const bool endsWithF = name.size() >= 2 && name.compare(name.size() - 2, 2, L"_f") == 0;
    return DropLast(name, endsWithF ? 2 : 4);
}

bool ObjectSubordinator::MatchesAttachmentName(const GameObject& parent, const std::wstring& itemName)
{
    GameObject& object = const_cast<GameObject&>(parent);
    // When the reference list exists it alone decides: an empty or unmatched list gives false
    // without trying the cast or the name.
    if (object.HasStringList(ATTACHMENTCASTREFERENCE))
    {
        for (const std::string& reference : *object.StringListAt(ATTACHMENTCASTREFERENCE))
        {
            // The underscore makes the whole reference match: "cow" accepts "cow_saddle" but not
            // "cowboy_hat".
            if (itemName.starts_with(ToWide(reference) + L"_"))
            {
                return true;
            }
        }
        return false;
    }
    const std::wstring cast = object.HasString(CAST) ? ToWide(*object.StringAt(CAST)) : parent.GetName();
    std::wstring prefix;
    GetFileTitle(prefix, cast + L"_", true);
    return itemName.starts_with(prefix);
}

// The position in the table plus one is the code, so the order must stay: "equal" at index 2 gives
// 3. The comparison is exact, letter case included.
int ParseComparisonOperator(const std::string& text)
{
    static const char* const kOperators[] = {"lesser", "lesserequal", "equal", "greaterequal", "greater"};
    for (int i = 0; i < 5; ++i)
    {
        if (text == kOperators[i])
        {
            return i + 1;
        }
    }
    return 0;
}
