// The check after a load: node and texture-layer attachments that neither have a parent nor are
// listed by any object are logged and destroyed; everything else stays.
#include "game/shell/TestImpl.h"
#include "QuestFixture.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using AttachmentCheck = QuestFixture;

GameObjectPtr Make(std::uint32_t id)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"piece", L"test", id);
    return object;
}

void SetParent(GameObject& object, std::uint32_t parent)
{
    object.EmplaceVariable<VariableMap::ULong>(PARENTID).first->value = parent;
}

void SetList(GameObject& object, KeyId key, std::vector<std::uint32_t> ids)
{
    object.EmplaceVariable<VariableMap::ULongList>(key).first->value = std::move(ids);
}
} // namespace

TEST_F(AttachmentCheck, OnlyAttachmentsWithoutParentThatNobodyListsAreDestroyed)
{
    GameObjectPtr holder = Make(1);
    SetList(*holder, CHILDIDLIST, {2});
    SetList(*holder, LAYERIDLIST, {3});
    SetList(*holder, INVENTORYLIST, {7});
    GameObjectPtr other = Make(8);
    SetList(*other, LIMBIDLIST, {9});
    // Listed as a child, a layer, a limb and an inventory entry: kept without a parent id.
    GameObjectPtr child = Make(2);
    child->EmplaceVariable<VariableMap::String>(TEXTURELAYER);
    SetParent(*child, 0);
    Make(3)->EmplaceVariable<VariableMap::String>(SOURCENODENAME);
    Make(7)->EmplaceVariable<VariableMap::String>(PARENTNODENAME);
    Make(9)->EmplaceVariable<VariableMap::String>(TEXTURELAYER);
    // With a parent: kept though nobody lists it.
    GameObjectPtr parented = Make(5);
    parented->EmplaceVariable<VariableMap::String>(TEXTURELAYER);
    SetParent(*parented, 1);
    // No attachment at all.
    SetParent(*Make(6), 0);
    // The orphans: parent id 0, and no parent id.
    GameObjectPtr orphan = Make(4);
    orphan->EmplaceVariable<VariableMap::String>(PARENTNODENAME);
    SetParent(*orphan, 0);
    Make(10)->EmplaceVariable<VariableMap::String>(SOURCENODENAME);
    orphan = nullptr;

    TestImpl::CheckForInvalidAttachments();

    std::vector<std::uint32_t> left;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        left.push_back(id);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::uint32_t>{1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(CountConsole(L"TestImpl::CheckForInvalidAttachments - Name: piece Folder: test"), 2);
    EXPECT_EQ(CountConsole(L"TestImpl::CheckForInvalidAttachments - InstanceId: 4"), 1);
    EXPECT_EQ(CountConsole(L"TestImpl::CheckForInvalidAttachments - InstanceId: 10"), 1);
    EXPECT_EQ(CountConsole(L"TestImpl::CheckForInvalidAttachments - ParentId: 0"), 2);
    EXPECT_EQ(CountConsole(L"TestImpl::CheckForInvalidAttachments - number of attachments without parent: 2"), 1);
}
