/*
 * Captures a camera's world axes, position, frustum and viewport as a value, puts such a value
 * back on a camera, and converts it to and from one line of text. FormatCameraPlacement and
 * ParseCameraPlacement share one fixed sequence of labels and numbers, so a change to either needs
 * the same change in the other. Parsing runs through a small cursor class that consumes the text
 * piece by piece.
 */
#include "engine/main/scene/CameraPlacement.h"

#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiCamera.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

namespace
{
void AppendNumbers(std::string& text, const char* label, std::initializer_list<float> values)
{
    text += label;
    for (float value : values)
    {
        char buffer[32];
        // Without a format argument to_chars writes the shortest text that reads back to the same
        // float, whatever the locale. It adds no terminator, hence the append by pointer range.
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        text += ' ';
        text.append(buffer, result.ptr);
    }
}

// A cursor over text it does not own, so the text must outlive it. Each successful read removes
// what it consumed; a failed one may already have skipped spaces.
class PlacementReader
{
public:
    explicit PlacementReader(std::string_view text) : m_text(text) {}

    bool Label(std::string_view label)
    {
        SkipSpaces();
        // substr clamps to what is left, so a text shorter than the label compares unequal instead
        // of reading past the end.
        if (m_text.substr(0, label.size()) != label)
        {
            return false;
        }
        m_text.remove_prefix(label.size());
        return true;
    }

    bool Number(float& value)
    {
        SkipSpaces();
        const auto result = std::from_chars(m_text.data(), m_text.data() + m_text.size(), value);
        // from_chars also accepts "inf" and "nan"; the finite test keeps them out of a placement.
        if (result.ec != std::errc() || !std::isfinite(value))
        {
            return false;
        }
        m_text.remove_prefix(static_cast<std::size_t>(result.ptr - m_text.data()));
        return true;
    }

    bool Point(std::string_view label, NiPoint3& point)
    {
        return Label(label) && Number(point.x) && Number(point.y) && Number(point.z);
    }

private:
    void SkipSpaces()
    {
        while (!m_text.empty() && m_text.front() == ' ')
        {
            m_text.remove_prefix(1);
        }
    }

    std::string_view m_text;
};
} // namespace

bool CameraPlacement::operator==(const CameraPlacement& other) const
{
    // The frustum and viewport compare exactly, with no tolerance, which suits values that went
    // through the text form unchanged.
    const Frustum& f = m_kFrustum;
    const Frustum& g = other.m_kFrustum;
    const ViewportRect& p = m_kPort;
    const ViewportRect& q = other.m_kPort;
    return m_kLocation == other.m_kLocation && m_kDirection == other.m_kDirection && m_kUp == other.m_kUp &&
           m_kRight == other.m_kRight && f.m_fLeft == g.m_fLeft && f.m_fRight == g.m_fRight && f.m_fTop == g.m_fTop &&
           f.m_fBottom == g.m_fBottom && f.m_fNear == g.m_fNear && f.m_fFar == g.m_fFar && f.m_bOrtho == g.m_bOrtho &&
           p.m_left == q.m_left && p.m_right == q.m_right && p.m_top == q.m_top && p.m_bottom == q.m_bottom;
}

CameraPlacement GetCameraPlacement(const NiCamera& camera)
{
    CameraPlacement placement;
    placement.m_kLocation = camera.GetWorldLocation();
    placement.m_kDirection = camera.GetWorldDirection();
    placement.m_kUp = camera.GetWorldUpVector();
    placement.m_kRight = camera.GetWorldRightVector();
    placement.m_kFrustum = camera.GetViewFrustum();
    placement.m_kPort = camera.GetViewPort();
    return placement;
}

void ApplyCameraPlacement(const CameraPlacement& placement, NiCamera& camera)
{
    Matrix3x3 rotate;
    // The column order makes the view direction the camera's local x axis, up its y and right its
    // z.
    rotate.SetColumns(placement.m_kDirection, placement.m_kUp, placement.m_kRight);
    camera.SetRotate(rotate);
    camera.SetTranslate(placement.m_kLocation);
    camera.SetViewFrustum(placement.m_kFrustum);
    camera.SetViewPort(placement.m_kPort);
    // The setters above change local data; this pass derives the world data from it. Controllers
    // stay off so that an animation cannot move the camera away from the placement.
    camera.UpdateTree(0.0f, false);
}

std::string FormatCameraPlacement(const CameraPlacement& placement)
{
    const NiPoint3& l = placement.m_kLocation;
    const NiPoint3& d = placement.m_kDirection;
    const NiPoint3& u = placement.m_kUp;
    const NiPoint3& r = placement.m_kRight;
    const Frustum& f = placement.m_kFrustum;
    const ViewportRect& p = placement.m_kPort;
    std::string text;
    AppendNumbers(text, "location", {l.x, l.y, l.z});
    AppendNumbers(text, " direction", {d.x, d.y, d.z});
    AppendNumbers(text, " up", {u.x, u.y, u.z});
    AppendNumbers(text, " right", {r.x, r.y, r.z});
    AppendNumbers(text, " frustum", {f.m_fLeft, f.m_fRight, f.m_fTop, f.m_fBottom, f.m_fNear, f.m_fFar});
    text += f.m_bOrtho ? " 1" : " 0";
    AppendNumbers(text, " port", {p.m_left, p.m_right, p.m_top, p.m_bottom});
    return text;
}

bool ParseCameraPlacement(std::string_view text, CameraPlacement& placement)
{
    // Text before the first match is skipped and text after the last number is ignored, so the
    // placement may sit inside a longer line.
    const std::size_t start = text.find("location ");
    if (start == std::string_view::npos)
    {
        return false;
    }
    PlacementReader reader(text.substr(start));
    // All fields are read into a local value, so a failure halfway leaves the caller's placement
    // untouched.
    CameraPlacement read;
    Frustum& f = read.m_kFrustum;
    ViewportRect& p = read.m_kPort;
    float ortho = 0.0f;
    // The chain stops at the first piece that does not read. The ortho flag is read as a number
    // and must be exactly 0 or 1, so a 2 rejects the whole text.
    const bool whole = reader.Point("location", read.m_kLocation) && reader.Point("direction", read.m_kDirection) &&
                       reader.Point("up", read.m_kUp) && reader.Point("right", read.m_kRight) &&
                       reader.Label("frustum") && reader.Number(f.m_fLeft) && reader.Number(f.m_fRight) &&
                       reader.Number(f.m_fTop) && reader.Number(f.m_fBottom) && reader.Number(f.m_fNear) &&
                       reader.Number(f.m_fFar) && reader.Number(ortho) && (ortho == 0.0f || ortho == 1.0f) &&
                       reader.Label("port") && reader.Number(p.m_left) && reader.Number(p.m_right) &&
                       reader.Number(p.m_top) && reader.Number(p.m_bottom);
    if (!whole)
    {
        return false;
    }
    f.m_bOrtho = ortho == 1.0f ? 1u : 0u;
    placement = read;
    return true;
}
