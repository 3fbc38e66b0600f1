// ID3DXSprite: textured screen quads, queued between Begin and End and drawn in batches.
#include "platform/d3dx9/D3DX9Core.h"
#include "platform/d3dx9/DeviceStateBlock.h"
#include "platform/d3dx9/HandOutDevice.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace
{
const IID IID_ID3DXSprite = {0xba0b762d, 0x7d28, 0x43ec, {0xb9, 0xdc, 0x2f, 0x84, 0x44, 0x3b, 0x06, 0x14}};

// Member order and the 28-byte size follow kSpriteFvf (position with rhw, diffuse colour, one
// texture coordinate pair), and Flush passes sizeof(SpriteVertex) as the stride, so a field added
// here needs the matching change there.
struct SpriteVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// One Draw call, with its corners already transformed to screen space, so a later SetTransform
// does not move it.
struct QueuedSprite
{
    IDirect3DTexture9* texture;
    SpriteVertex corners[4];
    // The z of the Draw position before the transform; Flush sorts by this, not by the z of the
    // transformed corners.
    float depth;
    // The reference this entry took; a run of entries with one texture shares the first one's.
    bool held;
};

// Quads are drawn as four vertices and six 16-bit indices each, so one draw holds this many.
constexpr std::size_t kQuadsPerDraw = 16384;

// Sprites placed by scale, rotation and translation only (a GUI's) need no division by w.
bool IsAffine(const D3DXMATRIX& m)
{
    // With row vectors, w = x*m03 + y*m13 + z*m23 + m33, so a fourth column of 0, 0, 0, 1 gives w
    // = 1 for any point.
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
}

class Sprite final : public win32::ComObject<ID3DXSprite>
{
public:
    explicit Sprite(IDirect3DDevice9* device) : m_device(device)
    {
        m_device->AddRef();
        D3DXMatrixIdentity(&m_transform);
    }
    ~Sprite() override
    {
        if (m_begun)
        {
            // End draws what is queued and restores the states through the device, so it has to
            // run before the device reference is given up.
            End();
        }
        m_device->Release();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return win32::AnswerQuery(iid, iid == IID_ID3DXSprite, this, static_cast<ID3DXSprite*>(this), object);
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return d3dx9::HandOutDevice(m_device, device); }
    HRESULT GetTransform(D3DXMATRIX* transform) override
    {
        if (!transform)
        {
            return D3DERR_INVALIDCALL;
        }
        *transform = m_transform;
        return D3D_OK;
    }
    HRESULT SetTransform(const D3DXMATRIX* transform) override
    {
        if (!transform)
        {
            return D3DERR_INVALIDCALL;
        }
        m_transform = *transform;
        return D3D_OK;
    }

    HRESULT Begin(DWORD flags) override
    {
        if (m_begun)
        {
            return D3DERR_INVALIDCALL;
        }
        m_flags = flags;
        m_begun = true;
        if (!(flags & D3DXSPRITE_DONOTSAVESTATE))
        {
            // The capture comes before the drawing states are set; after them it would record the
            // sprite's own states as the caller's.
            m_saved.Capture(m_device);
        }
        // States are set now, so what the caller changes before End is what the batch draws with.
        if (!(flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE))
        {
            d3dx9::SetScreenDrawingStates(m_device, true, (flags & D3DXSPRITE_ALPHABLEND) != 0);
        }
        return D3D_OK;
    }

    HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                 const D3DXVECTOR3* position, D3DCOLOR colour) override
    {
        if (!m_begun || !texture)
        {
            return D3DERR_INVALIDCALL;
        }
        // A texture's size never changes; the last one asked is remembered while the batch lasts.
        if (texture != m_descTexture)
        {
            D3DSURFACE_DESC desc{};
            if (FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0)
            {
                return D3DERR_INVALIDCALL;
            }
            m_descTexture = texture;
            m_descWidth = desc.Width;
            m_descHeight = desc.Height;
        }
        RECT source{0, 0, static_cast<LONG>(m_descWidth), static_cast<LONG>(m_descHeight)};
        if (sourceRect)
        {
            // The rectangle is not clipped to the texture, so one reaching outside gives texture
            // coordinates below 0 or above 1.
            source = *sourceRect;
        }
        const float w = static_cast<float>(source.right - source.left);
        const float h = static_cast<float>(source.bottom - source.top);
        const float cx = center ? center->x : 0.0f;
        const float cy = center ? center->y : 0.0f;
        const float px = position ? position->x : 0.0f;
        const float py = position ? position->y : 0.0f;
        const float pz = position ? position->z : 0.0f;
        // For a 256-wide texture and a source from 64 to 128, u0 is 0.25 and u1 is 0.5.
        const float u0 = static_cast<float>(source.left) / m_descWidth;
        const float v0 = static_cast<float>(source.top) / m_descHeight;
        const float u1 = static_cast<float>(source.right) / m_descWidth;
        const float v1 = static_cast<float>(source.bottom) / m_descHeight;
        // Top left, top right, bottom right, bottom left: QuadIndices relies on this order around
        // the edge.
        const float corners[4][4] = {{0, 0, u0, v0}, {w, 0, u1, v0}, {w, h, u1, v1}, {0, h, u0, v1}};
        QueuedSprite& sprite = m_queue.emplace_back();
        sprite.texture = texture;
        sprite.depth = pz;
        const bool affine = IsAffine(m_transform);
        const D3DXMATRIX& m = m_transform;
        for (int i = 0; i < 4; ++i)
        {
            // Centre and position are applied before the transform, so a scaling matrix scales the
            // position as well. With centre (16, 16), position (100, 50) and an identity
            // transform, the first corner is (84, 34) and is stored as (83.5, 33.5).
            const D3DXVECTOR3 local(corners[i][0] - cx + px, corners[i][1] - cy + py, pz);
            D3DXVECTOR3 screen;
            if (affine)
            {
                // The same sums as the general transform, whose w is exactly 1 here.
                screen.x = local.x * m.m[0][0] + local.y * m.m[1][0] + local.z * m.m[2][0] + m.m[3][0];
                screen.y = local.x * m.m[0][1] + local.y * m.m[1][1] + local.z * m.m[2][1] + m.m[3][1];
                screen.z = local.x * m.m[0][2] + local.y * m.m[1][2] + local.z * m.m[2][2] + m.m[3][2];
            }
            else
            {
                D3DXVec3TransformCoord(&screen, &local, &m_transform);
            }
            // Quad edges on pixel edges: Direct3D pixel centres sit on integers.
            sprite.corners[i] = {screen.x - 0.5f, screen.y - 0.5f, screen.z,     1.0f,
                                 colour,          corners[i][2],   corners[i][3]};
        }
        // The new entry is already in the queue, so its predecessor is at size - 2. Textures A, A,
        // B, A give held = true, false, true, true. Sorting may part an entry from the one holding
        // its reference; that works because ReleaseQueue runs only after the draws.
        sprite.held = !(m_flags & D3DXSPRITE_DO_NOT_ADDREF_TEXTURE) &&
                      (m_queue.size() < 2 || m_queue[m_queue.size() - 2].texture != texture);
        if (sprite.held)
        {
            texture->AddRef();
        }
        return D3D_OK;
    }

    HRESULT Flush() override
    {
        if (!m_begun)
        {
            return D3DERR_INVALIDCALL;
        }
        const auto byTexture = [](const QueuedSprite& a, const QueuedSprite& b) { return a.texture < b.texture; };
        if ((m_flags & D3DXSPRITE_SORT_TEXTURE) && !std::is_sorted(m_queue.begin(), m_queue.end(), byTexture))
        {
            std::stable_sort(m_queue.begin(), m_queue.end(), byTexture);
        }
        // This sort runs after the texture sort and is stable, so quads of equal depth stay
        // grouped by texture: A, B, A at one depth become two draws instead of three. If both
        // direction flags are set, back to front wins.
        if (m_flags & (D3DXSPRITE_SORT_DEPTH_BACKTOFRONT | D3DXSPRITE_SORT_DEPTH_FRONTTOBACK))
        {
            const bool backToFront = (m_flags & D3DXSPRITE_SORT_DEPTH_BACKTOFRONT) != 0;
            std::stable_sort(m_queue.begin(), m_queue.end(),
                             [backToFront](const QueuedSprite& a, const QueuedSprite& b)
                             { return backToFront ? a.depth > b.depth : a.depth < b.depth; });
        }
        m_device->SetFVF(kSpriteFvf);
        std::size_t i = 0;
        while (i < m_queue.size())
        {
            IDirect3DTexture9* texture = m_queue[i].texture;
            m_vertices.clear();
            // A batch ends at a texture change or at 16384 quads, whose 65536 vertices are the
            // most a 16-bit index can reach. 20000 quads of one texture go out as 16384 and then
            // 3616.
            for (; i < m_queue.size() && m_queue[i].texture == texture && m_vertices.size() < kQuadsPerDraw * 4; ++i)
            {
                const SpriteVertex* c = m_queue[i].corners;
                m_vertices.insert(m_vertices.end(), c, c + 4);
            }
            const std::size_t quads = m_vertices.size() / 4;
            m_device->SetTexture(0, texture);
            // The call takes its vertices and indices from memory before it returns, so the next
            // batch can refill m_vertices.
            m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_vertices.size()),
                                             static_cast<UINT>(quads * 2), QuadIndices(quads), D3DFMT_INDEX16,
                                             m_vertices.data(), sizeof(SpriteVertex));
        }
        ReleaseQueue();
        return D3D_OK;
    }

    HRESULT End() override
    {
        if (!m_begun)
        {
            return D3DERR_INVALIDCALL;
        }
        // Flush refuses to work unless m_begun is set, so the flag is cleared only afterwards, and
        // the saved states return once the last quad is drawn.
        Flush();
        m_begun = false;
        m_saved.Restore();
        return D3D_OK;
    }
    HRESULT OnLostDevice() override
    {
        if (m_begun)
        {
            // Queued quads are dropped without being drawn, and the caller needs a new Begin
            // before it can draw again.
            ReleaseQueue();
            m_begun = false;
            m_saved.Restore();
        }
        return D3D_OK;
    }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    void ReleaseQueue()
    {
        for (QueuedSprite& s : m_queue)
        {
            if (s.held)
            {
                s.texture->Release();
            }
        }
        m_queue.clear();
        // With the references gone a texture may be freed and another created at its address, so
        // the remembered size must not outlive the queue.
        m_descTexture = nullptr;
    }

    // Two triangles a quad, (0 1 2) and (0 2 3), for the first `quads` quads.
    const std::uint16_t* QuadIndices(std::size_t quads)
    {
        // The pattern depends only on the quad's number, so the list grows to the largest batch so
        // far and is reused. Quad 1 gets 4, 5, 6, 4, 6, 7; the last possible quad, 16383, starts
        // at 65532 and ends at 65535.
        for (std::size_t q = m_indices.size() / 6; q < quads; ++q)
        {
            const auto first = static_cast<std::uint16_t>(q * 4);
            m_indices.insert(m_indices.end(),
                             {first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2),
                              first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
        }
        return m_indices.data();
    }

    IDirect3DDevice9* m_device;
    D3DXMATRIX m_transform;
    DWORD m_flags = 0;
    bool m_begun = false;
    std::vector<QueuedSprite> m_queue;
    std::vector<SpriteVertex> m_vertices;
    std::vector<std::uint16_t> m_indices;
    IDirect3DTexture9* m_descTexture = nullptr;
    UINT m_descWidth = 0;
    UINT m_descHeight = 0;
    d3dx9::DeviceStateBlock m_saved;
};
} // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite)
{
    if (!device || !sprite)
    {
        return D3DERR_INVALIDCALL;
    }
    *sprite = new (std::nothrow) Sprite(device);
    return *sprite ? D3D_OK : E_OUTOFMEMORY;
}
