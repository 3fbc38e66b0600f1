#pragma once
// Attachments between game objects (a saddle on an animal, a sign on a building, a texture layer
// on an object), kept in the objects' own variables so they are saved and loaded with them:
// the child's PARENTID and its kind (SOURCENODENAME: a limb, PARENTNODENAME: a child at a node of
// the parent's model, TEXTURELAYER: a texture layer), and the parent's LIMBIDLIST, CHILDIDLIST and
// LAYERIDLIST. The subordinator holds no relation of its own. Node positions, placement and the
// graphic set-up a morph state re-runs come from the systems above (GameObjectHooks).
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"
#include "base/utils/Callback.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class GameObject;

using AttachmentCallback = FunctionCallback2Param<void, std::uint32_t, std::uint32_t>;

class ObjectSubordinator
{
public:
    ObjectSubordinator() = default;
    virtual ~ObjectSubordinator();

    ObjectSubordinator(const ObjectSubordinator&) = delete;
    ObjectSubordinator& operator=(const ObjectSubordinator&) = delete;

    // Callbacks run with (parent id, child id) after every attach and detach; owned (NewCallback).
    void AddAttachCallback(AttachmentCallback* callback);
    void AddDetachCallback(AttachmentCallback* callback);

    bool Attach(std::uint32_t parentId, std::uint32_t childId);
    bool Detach(std::uint32_t childId);
    // Moves the node children with their parent.
    void UpdateChildTransforms(const GameObjectPtr& parent);

    std::uint32_t GetParentId(std::uint32_t objectId) const;
    bool IsChildOf(std::uint32_t parentId, std::uint32_t childId) const;
    std::uint32_t FindChildInSlot(std::uint32_t parentId, const std::string& slot) const;
    const std::vector<std::string>& GetChildSlots(std::uint32_t objectId) const;
    const std::string& GetAttachmentNodeName(std::uint32_t objectId) const;
    // Direct children (one level); true when there are any.
    bool CollectChildren(std::uint32_t objectId, std::set<std::uint32_t>& ids) const;
    bool CollectChildrenOf(const GameObjectPtr& object, std::set<std::uint32_t>& ids) const;
    bool CollectChildrenWithFlag(const GameObjectPtr& object, KeyId flag, std::set<std::uint32_t>& ids) const;
    // Children, limbs and layers at every depth below the object (not the object itself); true
    // when there are any. A damaged hierarchy that loops back is walked once.
    bool CollectDescendants(std::uint32_t objectId, std::set<std::uint32_t>& ids) const;
    static bool IsNodeOrLayerAttachment(const GameObject& object);

    // Item matching: the name part that fence pieces of one kind share, and whether an item's
    // name fits the parent (ResolveAttachmentItem, which asks the data store, is in base/data).
    static std::wstring GetFenceBaseName(const GameObject& parent);
    static bool MatchesAttachmentName(const GameObject& parent, const std::wstring& itemName);

private:
    void PlaceNodeChild(const GameObject& parent, GameObject& child) const;
    void Place(GameObject& object, const Vec3f& position, float heading) const;

    std::vector<AttachmentCallback*> m_attachCallbacks;
    std::vector<AttachmentCallback*> m_detachCallbacks;
};

ObjectSubordinator* OBJECTSUBORDINATOR();

// "lesser" 1, "lesserequal" 2, "equal" 3, "greaterequal" 4, "greater" 5, anything else 0.
int ParseComparisonOperator(const std::string& text);
