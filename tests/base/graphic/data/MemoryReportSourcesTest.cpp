// The memory report's renderer figures come from the graphic data's sources: whether the
// renderer's device exists and its resource-manager query.
#include "DX9RendererFixture.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/PerformanceStatistics.h"
#include "base/graphic/data/GraphicDataStartSteps.h"
#include "base/utils/Singleton.h"

namespace
{
using RendererMemorySources = DX9RendererTest;

TEST_F(RendererMemorySources, TheDeviceIsReadyAndItsMissingResourceQueryLeavesTheFiguresZero)
{
    MemoryReportSources sources;
    AddGraphicDataMemorySources(sources);
    ASSERT_TRUE(sources.rendererReady);
    ASSERT_TRUE(sources.createResourceQuery);
    EXPECT_TRUE(sources.rendererReady());
    // The layer offers no resource-manager query: the report's video figures stay zero.
    EXPECT_EQ(sources.createResourceQuery(), nullptr);

    m_spRenderer = nullptr;
    EXPECT_FALSE(sources.rendererReady());
    EXPECT_EQ(sources.createResourceQuery(), nullptr);
}
} // namespace
