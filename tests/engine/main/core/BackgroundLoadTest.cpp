#include "EngineTestSupport.h"

#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{
std::string WriteScene(const char* tag, int children)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              (std::string("engine_bg_") + tag + std::to_string(::getpid()) + ".nif"))
                                 .string();
    NiNodePtr root = new NiNode;
    root->SetName("background");
    for (int i = 0; i < children; ++i)
    {
        root->AttachChild(new NiNode);
    }
    NiStream stream;
    stream.InsertTopObject(root);
    EXPECT_TRUE(stream.SaveFile(path.c_str()));
    return path;
}
} // namespace

TEST(BackgroundLoad, FinishesWithTheResultAndProgress)
{
    const std::string path = WriteScene("ok", 200);
    NiStream stream;
    EXPECT_EQ(stream.PollBackgroundLoad(), NiStream::IDLE);
    EXPECT_TRUE(stream.FinishBackgroundLoad() == false);
    ASSERT_TRUE(stream.BackgroundLoad(path.c_str()));
    EXPECT_FALSE(stream.BackgroundLoad(path.c_str())) << "one load at a time";
    EXPECT_TRUE(stream.FinishBackgroundLoad());
    EXPECT_EQ(stream.PollBackgroundLoad(), NiStream::IDLE);
    ASSERT_EQ(stream.GetObjectCount(), 1u);
    EXPECT_STREQ(static_cast<NiNode*>(stream.GetObjectAt(0))->GetName(), "background");
    float read = 0, linked = 0;
    stream.GetProgress(read, linked);
    EXPECT_EQ(read, 1.0f);
    EXPECT_EQ(linked, 1.0f);
    std::filesystem::remove(path);
}

TEST(BackgroundLoad, PauseAndCancel)
{
    const std::string path = WriteScene("cancel", 2000);
    NiStream stream;
    ASSERT_TRUE(stream.BackgroundLoad(path.c_str()));
    stream.PauseBackgroundLoad();
    stream.CancelBackgroundLoad();
    // Either the load finished before the requests arrived, or it stopped with nothing kept.
    const bool loaded = stream.FinishBackgroundLoad();
    EXPECT_EQ(stream.GetObjectCount(), loaded ? 1u : 0u);
    EXPECT_EQ(stream.PollBackgroundLoad(), NiStream::IDLE);
    std::filesystem::remove(path);
}
