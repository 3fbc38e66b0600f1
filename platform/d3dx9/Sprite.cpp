// ID3DXSprite: textured screen quads, queued between Begin and End and drawn in batches.
#include "platform/d3dx9/D3DX9Core.h"
#include "platform/d3dx9/DeviceStateBlock.h"
#include "platform/d3dx9/HandOutDevice.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{
const IID IID_ID3DXSprite = {0xba0b762d, 0x7d28, 0x43ec, {0xb9, 0xdc, 0x2f, 0x84, 0x44, 0x3b, 0x06, 0x14}};

struct SpriteVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct QueuedSprite
{
    IDirect3DTexture9* texture;
    SpriteVertex corners[4];
    float depth;
    std::size_t order;
};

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
        D3DSURFACE_DESC desc{};
        if (FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0)
        {
            return D3DERR_INVALIDCALL;
        }
        RECT source{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
        if (sourceRect)
        {
            source = *sourceRect;
        }
        const float w = static_cast<float>(source.right - source.left);
        const float h = static_cast<float>(source.bottom - source.top);
        const float cx = center ? center->x : 0.0f;
        const float cy = center ? center->y : 0.0f;
        const float px = position ? position->x : 0.0f;
        const float py = position ? position->y : 0.0f;
        const float pz = position ? position->z : 0.0f;
        const float u0 = static_cast<float>(source.left) / desc.Width;
        const float v0 = static_cast<float>(source.top) / desc.Height;
        const float u1 = static_cast<float>(source.right) / desc.Width;
        const float v1 = static_cast<float>(source.bottom) / desc.Height;
        const float corners[4][4] = {{0, 0, u0, v0}, {w, 0, u1, v0}, {w, h, u1, v1}, {0, h, u0, v1}};
        QueuedSprite sprite{};
        sprite.texture = texture;
        sprite.depth = pz;
        sprite.order = m_queue.size();
        for (int i = 0; i < 4; ++i)
        {
            const D3DXVECTOR3 local(corners[i][0] - cx + px, corners[i][1] - cy + py, pz);
            D3DXVECTOR3 screen;
            D3DXVec3TransformCoord(&screen, &local, &m_transform);
            // Quad edges on pixel edges: Direct3D pixel centres sit on integers.
            sprite.corners[i] = {screen.x - 0.5f, screen.y - 0.5f, screen.z,     1.0f,
                                 colour,          corners[i][2],   corners[i][3]};
        }
        if (!(m_flags & D3DXSPRITE_DO_NOT_ADDREF_TEXTURE))
        {
            texture->AddRef();
        }
        m_queue.push_back(sprite);
        return D3D_OK;
    }

    HRESULT Flush() override
    {
        if (!m_begun)
        {
            return D3DERR_INVALIDCALL;
        }
        if (m_flags & D3DXSPRITE_SORT_TEXTURE)
        {
            std::stable_sort(m_queue.begin(), m_queue.end(),
                             [](const QueuedSprite& a, const QueuedSprite& b) { return a.texture < b.texture; });
        }
        if (m_flags & (D3DXSPRITE_SORT_DEPTH_BACKTOFRONT | D3DXSPRITE_SORT_DEPTH_FRONTTOBACK))
        {
            const bool backToFront = (m_flags & D3DXSPRITE_SORT_DEPTH_BACKTOFRONT) != 0;
            std::stable_sort(m_queue.begin(), m_queue.end(),
                             [backToFront](const QueuedSprite& a, const QueuedSprite& b)
                             { return backToFront ? a.depth > b.depth : a.depth < b.depth; });
        }
        m_device->SetFVF(kSpriteFvf);
        std::vector<SpriteVertex> vertices;
        std::size_t i = 0;
        while (i < m_queue.size())
        {
            IDirect3DTexture9* texture = m_queue[i].texture;
            vertices.clear();
            for (; i < m_queue.size() && m_queue[i].texture == texture; ++i)
            {
                const SpriteVertex* c = m_queue[i].corners;
                vertices.insert(vertices.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
            }
            m_device->SetTexture(0, texture);
            m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                                      sizeof(SpriteVertex));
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
        Flush();
        m_begun = false;
        m_saved.Restore();
        return D3D_OK;
    }
    HRESULT OnLostDevice() override
    {
        if (m_begun)
        {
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
        if (!(m_flags & D3DXSPRITE_DO_NOT_ADDREF_TEXTURE))
        {
            for (QueuedSprite& s : m_queue)
            {
                s.texture->Release();
            }
        }
        m_queue.clear();
    }

    IDirect3DDevice9* m_device;
    D3DXMATRIX m_transform;
    DWORD m_flags = 0;
    bool m_begun = false;
    std::vector<QueuedSprite> m_queue;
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
