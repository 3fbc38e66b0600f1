// ID3DXLine: connected lines in screen pixels; wide lines become quads per segment.
#include "platform/d3dx9/D3DX9Core.h"
#include "platform/d3dx9/DeviceStateBlock.h"
#include "platform/d3dx9/HandOutDevice.h"

#include <cmath>
#include <new>
#include <vector>

namespace
{
const IID IID_ID3DXLine = {0xd379ba7f, 0x9042, 0x4ac4, {0x9f, 0x5e, 0x58, 0x19, 0x2a, 0x4c, 0x6b, 0xd8}};

struct LineVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
};
// Declares position with rhw followed by the colour, the order in which LineVertex lays out its
// members, so the two must change together.
constexpr DWORD kLineFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

class Line final : public win32::ComObject<ID3DXLine>
{
public:
    explicit Line(IDirect3DDevice9* device) : m_device(device) { m_device->AddRef(); }
    ~Line() override
    {
        // An open batch is closed first, so the captured states go back while this object's
        // reference still keeps the device alive.
        if (m_begun)
        {
            End();
        }
        m_device->Release();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return win32::AnswerQuery(iid, iid == IID_ID3DXLine, this, static_cast<ID3DXLine*>(this), object);
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return d3dx9::HandOutDevice(m_device, device); }
    HRESULT Begin() override
    {
        if (m_begun)
        {
            return D3DERR_INVALIDCALL;
        }
        // The capture has to precede the drawing states; otherwise Restore would bring back the
        // line states and not the caller's.
        m_saved.Capture(m_device);
        d3dx9::SetScreenDrawingStates(m_device, false, true);
        m_begun = true;
        return D3D_OK;
    }
    HRESULT Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR colour) override
    {
        if (!points || count < 2)
        {
            return D3DERR_INVALIDCALL;
        }
        // Outside Begin and End the call opens and closes a batch of its own, so device states are
        // captured and restored for this one Draw; inside, several draws share one capture.
        const bool ownBatch = !m_begun;
        if (ownBatch)
        {
            Begin();
        }
        m_device->SetFVF(kLineFvf);
        std::vector<LineVertex> vertices;
        if (m_width <= 1.0f)
        {
            // Lines through pixel centres: Direct3D centres sit on integers.
            for (DWORD i = 0; i < count; ++i)
            {
                vertices.push_back({points[i].x, points[i].y, 0.0f, 1.0f, colour});
            }
            m_device->DrawPrimitiveUP(D3DPT_LINESTRIP, count - 1, vertices.data(), sizeof(LineVertex));
        }
        else
        {
            const float half = m_width / 2.0f;
            for (DWORD i = 0; i + 1 < count; ++i)
            {
                const float dx = points[i + 1].x - points[i].x;
                const float dy = points[i + 1].y - points[i].y;
                const float length = std::sqrt(dx * dx + dy * dy);
                // A repeated point gives no direction, and the divisions below would be by zero.
                if (length == 0.0f)
                {
                    continue;
                }
                // The segment's unit normal, scaled to half the width. From (10, 20) to (30, 20)
                // with width 4, half is 2 and the normal is (0, 2), so the corners are a (9.5,
                // 21.5), b (29.5, 21.5), c (29.5, 17.5) and d (9.5, 17.5). The 0.5 shift puts the
                // edges between pixel centres, so rows 18 to 21 are covered.
                const float nx = -dy / length * half;
                const float ny = dx / length * half;
                const LineVertex a{points[i].x + nx - 0.5f, points[i].y + ny - 0.5f, 0.0f, 1.0f, colour};
                const LineVertex b{points[i + 1].x + nx - 0.5f, points[i + 1].y + ny - 0.5f, 0.0f, 1.0f, colour};
                const LineVertex c{points[i + 1].x - nx - 0.5f, points[i + 1].y - ny - 0.5f, 0.0f, 1.0f, colour};
                const LineVertex d{points[i].x - nx - 0.5f, points[i].y - ny - 0.5f, 0.0f, 1.0f, colour};
                vertices.insert(vertices.end(), {a, b, c, a, c, d});
            }
            // Empty when all points coincide; the call then draws nothing and still succeeds.
            if (!vertices.empty())
            {
                m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                                          sizeof(LineVertex));
            }
        }
        if (ownBatch)
        {
            End();
        }
        return D3D_OK;
    }
    HRESULT SetWidth(float width) override
    {
        // The negated comparison rejects NaN as well as zero and negative widths.
        if (!(width > 0.0f))
        {
            return D3DERR_INVALIDCALL;
        }
        m_width = width;
        return D3D_OK;
    }
    float GetWidth() override { return m_width; }
    HRESULT SetAntialias(BOOL antialias) override
    {
        m_antialias = antialias;
        return D3D_OK;
    }
    BOOL GetAntialias() override { return m_antialias; }
    HRESULT End() override
    {
        if (!m_begun)
        {
            return D3DERR_INVALIDCALL;
        }
        m_begun = false;
        m_saved.Restore();
        return D3D_OK;
    }
    HRESULT OnLostDevice() override
    {
        // Ending the batch here means that a later End by the caller returns D3DERR_INVALIDCALL.
        if (m_begun)
        {
            End();
        }
        return D3D_OK;
    }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    IDirect3DDevice9* m_device;
    float m_width = 1.0f;
    BOOL m_antialias = FALSE;
    bool m_begun = false;
    d3dx9::DeviceStateBlock m_saved;
};
} // namespace

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line)
{
    if (!device || !line)
    {
        return D3DERR_INVALIDCALL;
    }
    *line = new (std::nothrow) Line(device);
    // A failed nothrow allocation leaves *line null and takes no reference on the device.
    return *line ? D3D_OK : E_OUTOFMEMORY;
}
