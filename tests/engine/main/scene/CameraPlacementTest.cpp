// A camera's placement as one line of text, read back in another process to project world points
// onto the window the way the drawing program did.
#include "EngineTestSupport.h"

#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/CameraPlacement.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
// A turned, raised camera with an off-centre frustum and a viewport of part of the target.
NiPointer<NiCamera> MakeTurnedCamera()
{
    NiPointer<NiCamera> camera = new NiCamera;
    Matrix3x3 pitch;
    pitch.SetRotationAboutZ(-0.7f);
    Matrix3x3 yaw;
    yaw.SetRotationAboutY(0.3f);
    camera->SetRotate(yaw * pitch);
    camera->SetTranslate(NiPoint3(12400.1f, 9000.3f, 1750.7f));
    // All four sides differ in size, so a mix-up of left and right or of top and bottom changes
    // the projected points.
    camera->SetViewFrustum(Frustum(-0.55f, 0.5f, 0.4f, -0.38f, 10.0f, 40000.0f, false));
    ViewportRect port;
    port.m_left = 0.1f;
    port.m_bottom = 0.05f;
    camera->SetViewPort(port);
    // Carries the local rotation and translation over into the world values that projection works
    // with.
    camera->UpdateTree(0.0f);
    return camera;
}
} // namespace

TEST(CameraPlacement, TheTextRebuildsACameraThatProjectsAlike)
{
    NiPointer<NiCamera> original = MakeTurnedCamera();
    const CameraPlacement placement = GetCameraPlacement(*original);
    const std::string text = FormatCameraPlacement(placement);

    // Found inside a log line, every value exact.
    CameraPlacement read;
    // The parser has to find the placement behind other text, including the digits and colons of a
    // time.
    ASSERT_TRUE(ParseCameraPlacement("12:00 Scene drawn through the master camera: " + text, read)) << text;
    // Compares without tolerance, so the text must carry enough digits to give back each float
    // exactly; nine significant digits do that for any float.
    EXPECT_TRUE(read == placement) << text;

    NiPointer<NiCamera> rebuilt = new NiCamera;
    ApplyCameraPlacement(read, *rebuilt);
    // The rebuilt camera is read straight after the placement is applied, with no update by the
    // test in between.
    EXPECT_TRUE(GetCameraPlacement(*rebuilt) == placement);
    for (const NiPoint3& point :
         {NiPoint3(14000.0f, 8000.0f, 200.0f), NiPoint3(13000.0f, 9500.0f, 0.0f), NiPoint3(16000.0f, 6000.0f, 900.0f)})
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const bool seen = WorldToWindowPixel(*original, point, 1024, 768, x0, y0);
        // Whether a point is seen is not fixed here; both cameras only have to agree on it.
        ASSERT_EQ(WorldToWindowPixel(*rebuilt, point, 1024, 768, x1, y1), seen);
        EXPECT_NEAR(x0, x1, 1e-3f);
        EXPECT_NEAR(y0, y1, 1e-3f);
    }
}

TEST(CameraPlacement, AnIncompleteOrDamagedTextChangesNothing)
{
    // The temporary camera pointer lives until the end of the full expression, long enough for its
    // placement to be read.
    const std::string whole = FormatCameraPlacement(GetCameraPlacement(*MakeTurnedCamera()));
    const auto replaced = [&whole](const std::string& from, const std::string& to)
    {
        // Works on a copy and changes the first match. The searched text has to be present: find
        // would otherwise return npos, and replace would throw.
        std::string text = whole;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // In turn: no text, no placement, a cut before the viewport, a misspelt keyword, a letter in
    // front of a number, NaN, infinity, and a 2 where the whole text has 0.
    const std::string cases[] = {
        "",
        "no camera here",
        whole.substr(0, whole.find(" port")),
        replaced("direction", "dir"),
        replaced("location ", "location x"),
        replaced("location ", "location nan "),
        replaced("location ", "location inf "),
        replaced(" 0 port", " 2 port"),
    };
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text);
        CameraPlacement placement;
        // Known values that must survive the failed parse; a parser that filled its output field
        // by field would overwrite them with the camera's location before it met a later error.
        placement.m_kLocation = NiPoint3(1.0f, 2.0f, 3.0f);
        EXPECT_FALSE(ParseCameraPlacement(text, placement));
        EXPECT_EQ(placement.m_kLocation, NiPoint3(1.0f, 2.0f, 3.0f));
    }
}

TEST(CameraPlacement, WindowPixelsAreTheRaysOfTheirPixels)
{
    // The size has to match the 1024 by 768 given to WorldToWindowPixel below, or the two
    // directions would use different pixel grids.
    NiPointer<TestRenderer> renderer = new TestRenderer(1024, 768);
    NiPointer<NiCamera> camera = MakeTurnedCamera();
    camera->SetRenderer(renderer);
    for (const auto& [px, py] : {std::pair{200, 150}, std::pair{512, 384}, std::pair{1000, 700}})
    {
        NiPoint3 origin, direction;
        ASSERT_TRUE(camera->ScreenPointToRay(px, py, origin, direction));
        float x = 0, y = 0;
        // Goes the way back: a point 500 direction lengths along the pixel's ray must land on that
        // pixel again. The off-centre frustum and partial viewport make both functions apply the
        // same offsets.
        ASSERT_TRUE(WorldToWindowPixel(*camera, origin + direction * 500.0f, 1024, 768, x, y));
        EXPECT_NEAR(x, px, 0.05f);
        EXPECT_NEAR(y, py, 0.05f);
    }
    float x = 0, y = 0;
    // Steps 100 against the view direction. Dividing by a negative depth could still yield
    // plausible pixels, so the call has to refuse the point.
    EXPECT_FALSE(
        WorldToWindowPixel(*camera, camera->GetWorldLocation() - camera->GetWorldDirection() * 100.0f, 1024, 768, x, y))
        << "behind the camera";
    camera->SetRenderer(nullptr);
}
