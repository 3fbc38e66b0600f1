#include "EngineTestSupport.h"

#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <latch>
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
// Holds the loading thread at the door until the test has made its request, so that the request
// meets the load at its first check point whatever the machine's speed.
class GatedStream : public NiStream
{
public:
    bool LoadFile(const char* path) override
    {
        m_kGate.wait();
        return NiStream::LoadFile(path);
    }
    void Open() { m_kGate.count_down(); }

private:
    std::latch m_kGate{1};
};

// Polls until the load reports the state; false when it never does within a generous bound.
bool ReachesState(NiStream& stream, NiStream::BackgroundState wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (stream.PollBackgroundLoad() == wanted)
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
} // namespace

TEST(BackgroundLoad, APausedLoadWaitsUntilItIsFinishedOrCancelled)
{
    const std::string path = WriteScene("pause", 20);
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancelled while paused" : "finished while paused");
        GatedStream stream;
        ASSERT_TRUE(stream.BackgroundLoad(path.c_str()));
        stream.PauseBackgroundLoad();
        EXPECT_EQ(stream.PollBackgroundLoad(), NiStream::PAUSING);
        stream.Open();
        ASSERT_TRUE(ReachesState(stream, NiStream::PAUSED));
        // Paused at the first object: nothing read, and it stays so while paused.
        float progress[2] = {-1.0f, -1.0f};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(stream.PollBackgroundLoad(progress), NiStream::PAUSED);
        EXPECT_EQ(progress[0], 0.0f);
        EXPECT_EQ(progress[1], 0.0f);
        EXPECT_EQ(stream.GetObjectCount(), 0u);
        if (cancel)
        {
            stream.CancelBackgroundLoad();
            EXPECT_FALSE(stream.FinishBackgroundLoad());
            EXPECT_EQ(stream.GetObjectCount(), 0u);
        }
        else
        {
            EXPECT_TRUE(stream.FinishBackgroundLoad()) << "finishing resumes the paused load";
            ASSERT_EQ(stream.GetObjectCount(), 1u);
            EXPECT_STREQ(static_cast<NiNode*>(stream.GetObjectAt(0))->GetName(), "background");
        }
        EXPECT_EQ(stream.PollBackgroundLoad(), NiStream::IDLE);
    }
    std::filesystem::remove(path);
}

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

TEST(BackgroundLoad, DestroyingAStreamEndsItsPausedLoad)
{
    // The destructor must wake and end the paused loading thread (cancel, then join): a thread
    // object destroyed while its thread still runs ends the program.
    const std::string path = WriteScene("destroy", 20);
    {
        GatedStream stream;
        ASSERT_TRUE(stream.BackgroundLoad(path.c_str()));
        stream.PauseBackgroundLoad();
        stream.Open();
        ASSERT_TRUE(ReachesState(stream, NiStream::PAUSED));
    }
    std::filesystem::remove(path);
}
