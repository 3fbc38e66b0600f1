/*
 * Declares the abstract interfaces through which a program draws 2D sprites, text and lines on a
 * Direct3D 9 device, and the functions that create them. The interfaces derive from IUnknown, so a
 * caller owns a reference and gives it back with Release. Sprites and lines are drawn between
 * Begin and End; a font can draw through the caller's sprite, so its glyphs join that sprite's
 * batch. Objects kept across a device reset need OnLostDevice before the reset and OnResetDevice
 * after it.
 */
#pragma once
// D3DX sprites, fonts and lines.
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "platform/gdi/GdiText.h"
#include "platform/win32/Com.h"

// Separate bits, combined with | for ID3DXSprite::Begin: alpha blending with texture sorting is
// 0x10 | 0x20 = 0x30.
constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x1;
constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x2;
constexpr DWORD D3DXSPRITE_OBJECTSPACE = 0x4;
constexpr DWORD D3DXSPRITE_BILLBOARD = 0x8;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x20;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_FRONTTOBACK = 0x40;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_BACKTOFRONT = 0x80;
// With this bit the sprite holds no reference of its own, so the caller must keep each texture
// alive until the batch is flushed.
constexpr DWORD D3DXSPRITE_DO_NOT_ADDREF_TEXTURE = 0x100;

class ID3DXSprite : public IUnknown
{
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetTransform(D3DXMATRIX* transform) = 0;
    virtual HRESULT SetTransform(const D3DXMATRIX* transform) = 0;
    virtual HRESULT Begin(DWORD flags) = 0;
    // Draws the texture's source rectangle (whole texture when null) with its `center` at
    // `position`, both in pixels, through the sprite transform; colour multiplies the texels.
    virtual HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                         const D3DXVECTOR3* position, D3DCOLOR colour) = 0;
    // Submits the sprites batched so far and stays between Begin and End, for when device state
    // must change in mid-batch.
    virtual HRESULT Flush() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

struct D3DXFONT_DESCW
{
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    // Room for 31 characters and the terminating null.
    wchar_t FaceName[32];
};

struct TEXTMETRICW
{
    // Ascent plus descent: 13 above the baseline and 3 below give 16. Internal leading lies inside
    // this height, while external leading is extra space between rows.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    wchar_t tmFirstChar;
    wchar_t tmLastChar;
    wchar_t tmDefaultChar;
    wchar_t tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

class ID3DXFont : public IUnknown
{
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetDescW(D3DXFONT_DESCW* desc) = 0;
    virtual BOOL GetTextMetricsW(TEXTMETRICW* metrics) = 0;
    virtual HRESULT PreloadCharacters(UINT first, UINT last) = 0;
    virtual HRESULT PreloadTextW(const wchar_t* text, INT count) = 0;
    // Answers the height of the text drawn (or measured with DT_CALCRECT), 0 on failure.
    virtual INT DrawTextW(ID3DXSprite* sprite, const wchar_t* text, INT count, RECT* rect, DWORD format,
                          D3DCOLOR colour) = 0;
    virtual INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format,
                          D3DCOLOR colour) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

class ID3DXLine : public IUnknown
{
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT Begin() = 0;
    // A connected line through the points, in pixels.
    virtual HRESULT Draw(const D3DXVECTOR2* vertices, DWORD count, D3DCOLOR colour) = 0;
    // The width is in pixels, like the points given to Draw.
    virtual HRESULT SetWidth(float width) = 0;
    virtual float GetWidth() = 0;
    virtual HRESULT SetAntialias(BOOL antialias) = 0;
    virtual BOOL GetAntialias() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);
// `height` negative is the character height, positive the cell height, as GDI's CreateFont.
HRESULT D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                        const wchar_t* faceName, ID3DXFont** font);
HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line);
