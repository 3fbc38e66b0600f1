// Animated pictures: frames found on disk by number, playback by update steps, drawing of the
// current frame, animated buttons starting and stopping their animation, and layout "Picture"
// rows that find numbered frames.
#include "LayoutTestSupport.h"

#include "base/Application/EventData.h"
#include "base/gui/controls/AnimButton.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/layers/ContainerLoad.h"

#include <memory>

using namespace gui;

namespace
{
// Adds a maker of ready animations to the layout fixture, so the playback, drawing and button
// tests need no picture files of their own.
class AnimationTest : public LayoutTest
{
protected:
    // An animation of `count` in-memory frames "<folder>\f_NNNN.png".
    std::unique_ptr<Animation> MakeFrames(std::int32_t count)
    {
        // The number is put behind three fixed zeros, so the names have the four digits the loader
        // looks for only up to a count of 9. Numbering starts at 1.
        auto animation = std::make_unique<Animation>();
        for (std::int32_t i = 1; i <= count; ++i)
        {
            const std::string file = "frames/f_000" + std::to_string(i) + ".png";
            // Both calls are needed: the file must exist on disk to be found, and the renderer
            // must know it to make a texture of it.
            Touch(file);
            renderer.AddFile(ProgramPathOf(file), 8, 8);
        }
        animation->LoadFrames(L"f", ProgramPathOf("frames"));
        return animation;
    }
};
} // namespace

TEST_F(AnimationTest, FramesAreNumberedFilesPngBeforeTgaUpToTheFirstGap)
{
    // Number 1 exists in both formats, 2 only as TGA, 3 not at all, and 4 lies behind the gap.
    for (const char* file : {"anim/glow_0001.png", "anim/glow_0001.tga", "anim/glow_0002.tga", "anim/glow_0004.png"})
    {
        Touch(file);
        renderer.AddFile(ProgramPathOf(file), 16, 16);
    }
    const std::wstring folder = ProgramPathOf("anim");
    // The folder is given with and without a closing backslash, and both must lead to the same
    // frame names with a single separator.
    for (const std::wstring& given : {folder, folder + L"\\"})
    {
        Animation animation;
        animation.LoadFrames(L"glow", given);
        ASSERT_EQ(animation.frameCount, 2) << "frame 3 is missing, so 4 is never looked for";
        ASSERT_EQ(animation.frames.size(), 2u);
        EXPECT_EQ(animation.frames[0]->GetName(), folder + L"\\glow_0001.png") << "PNG wins for its number";
        EXPECT_EQ(animation.frames[1]->GetName(), folder + L"\\glow_0002.tga");
        EXPECT_EQ(animation.texture, animation.frames[0]) << "the first frame is the picture's texture";

        // Moves off frame 0 first, so that the return to 0 after the second load can be seen.
        animation.currentFrame = 1;
        animation.LoadFrames(L"glow", given);
        EXPECT_EQ(animation.frameCount, 2) << "loading again replaces the frames";
        EXPECT_EQ(animation.currentFrame, 0);
    }

    Animation none;
    none.LoadFrames(L"spark", folder);
    EXPECT_EQ(none.frameCount, 0);
    EXPECT_EQ(none.texture, nullptr);
    // With a real rectangle in place, the missing frames are the reason that nothing is drawn.
    none.SetPixelRect(0, 0, 10, 10, true);
    none.Draw();
    EXPECT_TRUE(renderer.CallsOf("DrawImage").empty()) << "no frames, nothing drawn";

    Touch("anim/ghost_0001.png"); // a file the texture factory cannot load adds no frame
    Animation ghost;
    ghost.LoadFrames(L"ghost", folder);
    EXPECT_EQ(ghost.frameCount, 0);
    // This lookup only asks whether a numbered file exists, so it says yes for a file that gave no
    // frame just above.
    EXPECT_TRUE(NumberedTextureExists(folder, L"ghost"));
    EXPECT_FALSE(NumberedTextureExists(folder, L"spark"));
}

TEST_F(AnimationTest, PlaybackStepsThroughTheFramesAndStopsOnFrameZero)
{
    // One playback run: how many updates are made, after which one looping is switched off, and
    // what the animation must show at the end.
    struct Case
    {
        const char* name;
        // Steps after which loop is cleared (0: never).
        int stopAfter;
        int steps;
        int frame;
        bool running;
    };
    // Three frames of 4 steps make a cycle of 12. Step 17 is therefore step 5 of the second cycle
    // and shows frame 1. With looping cleared after step 5, frame 2 still plays in steps 8 to 11,
    // and step 12 returns to frame 0 and ends the run.
    const Case cases[] = {
        {"each frame stands 4 steps", 0, 3, 0, true},
        {"frame 1 after 4 steps", 0, 4, 1, true},
        {"frame 2 after 8 steps", 0, 11, 2, true},
        {"looping returns to frame 0 after 12 steps", 0, 12, 0, true},
        {"and plays on", 0, 17, 1, true},
        {"stopped mid-cycle plays the rest", 5, 9, 2, true},
        {"then rests on frame 0", 5, 12, 0, false},
        {"and stays there", 5, 30, 0, false},
        {"stopped on frame 0 still finishes the cycle", 1, 12, 0, false},
    };
    std::unique_ptr<Animation> animation = MakeFrames(3);
    ASSERT_EQ(animation->frameCount, 3);
    for (const Case& c : cases)
    {
        // All rows share one animation, so the frame, the step counter and both flags are put back
        // by hand. A leftover counter would shift every frame change of the next row.
        animation->currentFrame = 0;
        animation->stepCounter = 0;
        animation->running = true;
        animation->loop = true;
        for (int step = 1; step <= c.steps; ++step)
        {
            animation->Update();
            // Looping is cleared after the update of that step, so the step itself still ran as a
            // looping one.
            if (step == c.stopAfter)
            {
                animation->loop = false;
            }
        }
        EXPECT_EQ(animation->currentFrame, c.frame) << c.name;
        EXPECT_EQ(animation->running, c.running) << c.name;
    }

    animation->running = false;
    animation->currentFrame = 2;
    animation->Update();
    EXPECT_EQ(animation->currentFrame, 2) << "a stopped animation does not move";
}

TEST_F(AnimationTest, DrawsTheCurrentFrameSmoothlyOverThePicturesQuad)
{
    std::unique_ptr<Animation> animation = MakeFrames(3);
    animation->SetPixelRect(10, 20, 30, 40, true);
    // Switched off on purpose, so that a smooth draw call can only come from the animation itself.
    animation->smoothFiltering = false;
    // Not frame 0, because that one is also the texture of the picture and would hide a draw that
    // ignores the current frame.
    animation->currentFrame = 2;
    animation->Draw();
    std::vector<RendererCall> draws = renderer.CallsOf("DrawImage");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, animation->frames[2]);
    EXPECT_TRUE(draws[0].smooth) << "the picture's filtering switch is not consulted";

    renderer.calls.clear();
    // With three frames the valid indices are 0 to 2, so these two lie just past either end.
    for (const std::int32_t frame : {3, -1})
    {
        animation->currentFrame = frame;
        animation->Draw();
    }
    // A valid frame again, so that being hidden is the only reason left for not drawing.
    animation->currentFrame = 0;
    animation->visible = false;
    animation->Draw();
    EXPECT_TRUE(renderer.CallsOf("DrawImage").empty()) << "frames outside the list and hidden animations draw nothing";
}

TEST_F(AnimationTest, AnswersLookupsAsAnAnimationOrAPicture)
{
    Container root(nullptr, GuiTypeContainer);
    auto* animation = new Animation();
    animation->name = L"spin";
    root.AddChild(animation, true, true);
    // An animation is found under its own type and also as a picture, so code that looks for
    // pictures keeps working when a row became an animation. The name has to match in either case.
    EXPECT_EQ(root.FindChild(L"spin", GuiTypePicture, false, false), animation);
    EXPECT_EQ(root.FindChild(L"spin", GuiTypeAnimation, false, false), animation);
    EXPECT_EQ(root.FindChild(L"spin", GuiTypeText, false, false), nullptr);
    EXPECT_EQ(root.FindChild(L"other", GuiTypePicture, false, false), nullptr);
    EXPECT_FALSE(animation->alphaSensitive);
    EXPECT_EQ(animation->parent, &root);
}

TEST_F(AnimationTest, AnimatedButtonsPlayWhileHoveredOrPressedAndFinishTheCycleOtherwise)
{
    struct Case
    {
        const char* name;
        bool animateNormal;
        std::int32_t state;
        bool running;
        bool loop;
    };
    // States 0 and 3 stop looping, except that animateNormal makes state 0 play. State 7 must give
    // a pair that none of the real states gives: not running, but with looping on.
    const Case cases[] = {
        {"normal, default flags", false, 0, false, false},
        {"normal with its flag", true, 0, true, true},
        {"mouse over", false, 1, true, true},
        {"pressed", false, 2, true, true},
        {"disabled", false, 3, false, false},
        {"no such state", false, 7, false, true},
    };
    for (const Case& c : cases)
    {
        // Button and animation are made anew for each row, so no playback flag carries over from
        // the row before.
        AnimButton button;
        auto* animation = new Animation();
        button.SetPicture(animation);
        button.animateNormal = c.animateNormal;
        button.SetState(c.state);
        EXPECT_EQ(animation->running, c.running) << c.name;
        EXPECT_EQ(animation->loop, c.loop) << c.name;
        // SetState reaches the animation only; the state used for drawing is not changed by it.
        EXPECT_EQ(button.state, 0) << c.name << ": the drawn state stays";
    }

    // Through the mouse: hovering plays, leaving lets the cycle finish.
    auto* button = new AnimButton();
    Gui()->AddChild(button, true, true);
    std::unique_ptr<Animation> frames = MakeFrames(2);
    // Gives up the unique_ptr because the button takes the picture over. The raw pointer is kept
    // only to look at the flags.
    Animation* animation = frames.release();
    button->SetPicture(animation);
    button->SetPixelRect(100, 100, 50, 50, true);
    // Button and picture get the same rectangle, so the point (120, 120) lies inside both.
    animation->SetPixelRect(100, 100, 50, 50, true);
    // The mouse has to start outside, so that the move after it counts as entering the button.
    PlaceMouse(0, 0);
    MoveMouse(120, 120);
    EXPECT_TRUE(animation->running);
    EXPECT_TRUE(animation->loop);
    MoveMouse(400, 400);
    // Leaving clears only the loop flag. No update has run since, so the animation is still in its
    // cycle.
    EXPECT_TRUE(animation->running) << "the cycle runs on";
    EXPECT_FALSE(animation->loop);
    EXPECT_EQ(button->state, 0);
}

TEST_F(AnimationTest, PictureRowsWithNumberedFramesBecomeRunningAnimations)
{
    // The search goes through two folders, and only the second one has the frames, so the loader
    // must go on after finding nothing in the first.
    const std::wstring first = ProgramPathOf("cast/menu/1024x768/shop");
    const std::wstring second = ProgramPathOf("cast/menu/shop");
    for (const char* file : {"cast/menu/shop/spark/spark_0001.png", "cast/menu/shop/spark/spark_0002.png"})
    {
        // The frames lie in a subfolder named after the row, and their file names start with that
        // name too.
        Touch(file);
        renderer.AddFile(ProgramPathOf(file), 4, 4);
    }
    // Both rows name the texture x, which does not exist as a file. Only the first has numbered
    // frames under its own name, and they take the place of the texture.
    const std::wstring table =
        WriteTable("menu/shop.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                                    "Picture|spark||x|1|2|30|40\n"
                                    "Picture|still||x|0|0|4|4\n");
    std::unique_ptr<Container> root(LoadContainerTable(table, nullptr, L"shop", {first, second}, false));
    ASSERT_NE(root, nullptr);
    // The cast matters beyond the type id: the row must have made a real Animation, whose frames
    // and flags are read below.
    auto* spark = dynamic_cast<Animation*>(root->FindChild(L"spark", GuiTypeAnimation, false, false));
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->parent, root.get());
    EXPECT_EQ(spark->frameCount, 2);
    EXPECT_TRUE(spark->running);
    // The position and size columns must reach the animation just as they would a plain picture.
    EXPECT_EQ(spark->pixelX, 1);
    EXPECT_EQ(spark->pixelHeight, 40);
    Component* still = root->FindChild(L"still", GuiTypePicture, false, false);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->typeId, GuiTypePicture) << "no frames: a plain picture";
    EXPECT_EQ(ConsoleLinesWith(L"Could not find texture x for gui shop"), 1u) << "only the plain picture warns";
}
