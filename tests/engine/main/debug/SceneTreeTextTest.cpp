/*
 * Checks the text dump of a scene tree: one line per node with name, translation and scale,
 * children indented by two spaces, and a line for the slot a removed child leaves.
 */
#include "engine/main/debug/SceneTreeText.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(SceneTreeText, IndentsChildrenAndShowsHoles)
{
    NiNodePtr root = new NiNode;
    root->SetName("root");
    root->SetTranslate(NiPoint3(1, 2, 3));
    NiNodePtr child = new NiNode;
    child->SetName("child");
    root->AttachChild(new NiNode);
    root->AttachChild(child);
    root->RemoveChildAt(0);
    std::ostringstream out;
    WriteSceneTree(root, out);
    EXPECT_EQ(out.str(), "NiNode \"root\" T=(1,2,3) S=1\n"
                         "  (empty slot 0)\n"
                         "  NiNode \"child\" T=(0,0,0) S=1\n");
}
