// The master camera is told on the console once the scene has been drawn through it unchanged for
// a while, again after each move comes to rest, and never twice for one view.
#include "LogLines.h"
#include "TempFolder.h"

#include "game/shell/SceneCameraReport.h"

#include <gtest/gtest.h>

#include <string>

TEST(SceneCameraReport, ACameraIsToldWhenItHasRestedAndOnlyOnce)
{
    LogLines log(testsupport::ProgramLifetimeFolder());
    SceneCameraReport report;
    CameraPlacement first;
    first.m_kLocation = NiPoint3(12400.0f, 12400.0f, 900.0f);
    CameraPlacement moved = first;
    moved.m_kLocation.x += 50.0f;

    const auto frames = [&report](const CameraPlacement& placement, int count)
    {
        int told = 0;
        for (int i = 0; i < count; ++i)
        {
            told += report.Note(placement) ? 1 : 0;
        }
        return told;
    };
    EXPECT_EQ(frames(first, SceneCameraReport::kStillFrames - 1), 0) << "not yet at rest";
    EXPECT_EQ(frames(first, 1), 1);
    EXPECT_EQ(frames(first, 200), 0) << "a view is told once";
    // A move: nothing while it goes on, the new view once it rests.
    for (int step = 0; step < 40; ++step)
    {
        moved.m_kLocation.y += 10.0f;
        EXPECT_FALSE(report.Note(moved));
    }
    EXPECT_EQ(frames(moved, SceneCameraReport::kStillFrames), 1);
    // Back to the first view: it is on screen again, so it is told again.
    EXPECT_EQ(frames(first, SceneCameraReport::kStillFrames), 1);

    EXPECT_EQ(log.Console(L"Scene drawn through the master camera: location 12400 12400 900 direction 1 0 0"), 2);
    EXPECT_EQ(log.Console(L"Scene drawn through the master camera: location 12450 12800 900"), 1);
}
