// Boxes: the background picture under the other children wherever it stands, the layout row
// (a texture becomes the background, the box serves as a parent) and the factory's placeholder.
#include "LayoutTestSupport.h"

#include "base/gui/components/GuiFactory.h"
#include "base/gui/controls/Box.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/layers/ContainerLoad.h"

#include <memory>

using namespace gui;

namespace
{
using BoxTest = LayoutTest;

// Makes a picture without a parent, which the caller has to hand to a container or box. The
// renderer must know the texture name beforehand, so AddFile comes first in the tests.
Picture* TexturedPicture(const wchar_t* texture)
{
    auto* picture = new Picture();
    picture->SetPixelRect(10, 10, 20, 20, true);
    picture->SetTextureByName(texture, 0.0f, 0.0f, 1.0f, 1.0f);
    return picture;
}
} // namespace

TEST_F(BoxTest, TheBackgroundIsDrawnFirstWhereverItStands)
{
    renderer.AddFile(L"back", 4, 4);
    renderer.AddFile(L"front", 4, 4);
    auto* box = new Box(Gui());
    box->SetPixelRect(0, 0, 100, 100, true);
    // Switched on to show that the box adds no fill of its own to the two pictures counted below.
    box->drawsBackground = true;
    Picture* front = TexturedPicture(L"front");
    box->AddChild(front, true, true);
    // Gives the background another parent first, so that SetPicture has to take it out of there
    // and not only add it to the box.
    Container elsewhere(nullptr, GuiTypeContainer);
    Picture* back = TexturedPicture(L"back");
    elsewhere.AddChild(back, true, true);

    box->SetPicture(back);
    EXPECT_EQ(back->parent, box);
    EXPECT_FALSE(elsewhere.HasChild(back));
    EXPECT_EQ(box->children.back(), back) << "a new background goes to the back of the list";
    EXPECT_FALSE(back->movable);

    // Moves the background to the place of the topmost child. It must still be drawn first, which
    // shows that its role decides and not its place in the list.
    box->BringChildToFront(back);
    ASSERT_EQ(box->children.front(), back);
    box->SetPicture(nullptr);
    EXPECT_EQ(box->picture, back) << "null is ignored";

    renderer.calls.clear();
    box->Draw();
    const std::vector<RendererCall> images = renderer.CallsOf("DrawImage");
    ASSERT_EQ(images.size(), 2u) << "no background fill, each picture once";
    // The order of the calls is the order of drawing, so the background lies under the other
    // picture.
    EXPECT_EQ(images[0].texture->GetName(), L"back");
    EXPECT_EQ(images[1].texture->GetName(), L"front");

    // Hiding the box must stop everything, its children included, so the whole call list is
    // checked and not just the images.
    box->visible = false;
    renderer.calls.clear();
    box->Draw();
    EXPECT_TRUE(renderer.calls.empty());

    // A background taken away again is not drawn by the box any more.
    elsewhere.AddChild(back, true, true);
    box->visible = true;
    renderer.calls.clear();
    box->Draw();
    ASSERT_EQ(renderer.CallsOf("DrawImage").size(), 1u);
    EXPECT_EQ(renderer.CallsOf("DrawImage")[0].texture->GetName(), L"front");
}

TEST_F(BoxTest, LayoutRowsMakeBoxesWithTheirTextureAsBackground)
{
    Touch("cast/menu/panel/frame.tga");
    // The file on disk makes the texture findable, and this entry lets the renderer load it.
    renderer.AddFile(ProgramPathOf("cast/menu/panel/frame.tga"), 8, 8);
    // The first box names a texture, the second leaves the cell empty, and the text names the
    // first box as its parent. That parent stands in an earlier row, so it already exists when the
    // text is made.
    const std::wstring table = WriteTable("menu/panel.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|"
                                                            "PixelSizeY\n"
                                                            "Box|framed||frame.tga|10|20|200|100\n"
                                                            "Box|plain|||0|0|50|50\n"
                                                            "Text|inside|framed||5|5|40|16\n");
    std::unique_ptr<Container> root(
        LoadContainerTable(table, nullptr, L"panel", {ProgramPathOf("cast/menu/panel")}, false));
    ASSERT_NE(root, nullptr);
    auto* framed = dynamic_cast<Box*>(root->FindChild(L"framed", GuiTypeBox, false, false));
    auto* plain = dynamic_cast<Box*>(root->FindChild(L"plain", GuiTypeBox, false, false));
    ASSERT_NE(framed, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(framed->pixelX, 10);
    EXPECT_EQ(framed->pixelWidth, 200);
    // The background is not a row of its own: the loader made this picture from the texture cell
    // and gave it to the box.
    auto* background = dynamic_cast<Picture*>(framed->picture);
    ASSERT_NE(background, nullptr);
    EXPECT_NE(background->texture, nullptr);
    EXPECT_EQ(background->parent, framed);
    // An empty cell must leave the pointer null and not make a picture without a texture.
    EXPECT_EQ(plain->picture, nullptr) << "no texture cell, no background";
    Component* inside = root->FindChild(L"inside", GuiTypeText, false, false);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->parent, framed) << "a box is a parent for later rows";

    // The factory result has no parent, so the test owns it. It comes without a picture and with a
    // width of 0 until someone sets it up.
    std::unique_ptr<Component> made(GuiFactory::Create(GuiTypeBox));
    auto* placeholder = dynamic_cast<Box*>(made.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->typeId, GuiTypeBox);
    EXPECT_EQ(placeholder->picture, nullptr);
    EXPECT_EQ(placeholder->pixelWidth, 0);
}
