#include "DataStoreFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/AttachmentItem.h"
#include "base/data/DataObjectRef.h"

using AttachmentItemTest = DataStoreFixture;

TEST_F(AttachmentItemTest, ItemsFitByNameFenceRulesFolderAndKind)
{
    WriteData("datatypes.ini", "texturelayer=string\nsourcenodename=string\nfence=bool\n"
                               "additionalattachmentfolderlist=string_vector\n");
    WriteData("fence/oak_paint.ini", "texturelayer=paint\n");
    WriteData("fence/oak_jlamp.ini", "sourcenodename=top\n");
    WriteData("fence/oak_f_hat.ini", "sourcenodename=top\n");
    WriteData("fence/oak_post.ini", "height=2\n");
    WriteData("signs/oak_f_sign.ini", "sourcenodename=front\n");
    WriteData("fence/oak_f.ini", "fence=1\n");
    StartStore();
    GameObjectPtr fence(new GameObject(L"oak_f", L"fence"));
    ASSERT_TRUE(fence->TestBool(FENCE));

    struct Case
    {
        const wchar_t* folder;
        const wchar_t* name;
        bool fits;
    };
    const Case cases[] = {
        {L"fence", L"oak_paint", true},   // a texture layer of the fence kind
        {L"fence", L"oak_jlamp", false},  // jamb items do not fit a fence part
        {L"fence", L"oak_f_hat", true},   // named after the object itself
        {L"fence", L"oak_post", false},   // no attachment at all
        {L"fence", L"pine_paint", false}, // another kind
        {L"fence", L"oak_none", false},   // no such data object
        {L"signs", L"oak_f_sign", false}, // a folder the fence does not allow
        {L"fence", L"", false},
    };
    for (const Case& c : cases)
    {
        DataObjectRef item;
        EXPECT_EQ(ResolveAttachmentItem(c.folder, fence.Get(), item, c.name), c.fits) << c.name;
    }
    fence->AddStringList("additionalattachmentfolderlist", {"signs"});
    DataObjectRef sign;
    EXPECT_TRUE(ResolveAttachmentItem(L"signs", fence.Get(), sign, L"oak_f_sign"));
    EXPECT_EQ(sign.GetObjectName(), L"oak_f_sign");
    EXPECT_FALSE(ResolveAttachmentItem(L"fence", nullptr, sign, L"oak_paint"));
}
