#pragma once
// The DirectShow filter-graph interfaces the intro player uses. This platform has no video
// decoder: a file becomes a source filter, but rendering its output fails with
// VFW_E_CANNOT_RENDER, so the player takes its own skip path for every video.
#include "platform/win32/Com.h"
#include "platform/win32/WindowApi.h"

using OAHWND = LONG_PTR;

constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG OATRUE = -1;
constexpr LONG OAFALSE = 0;
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = static_cast<HRESULT>(0x80040240u);

extern const CLSID CLSID_FilterGraph;
extern const IID IID_IGraphBuilder;
extern const IID IID_IMediaControl;
extern const IID IID_IMediaEventEx;
extern const IID IID_IVideoWindow;
extern const IID IID_IBaseFilter;
extern const IID IID_IPin;

class IPin : public IUnknown
{
public:
    // The pin's name (owned by the pin).
    virtual const wchar_t* GetName() = 0;
};

class IBaseFilter : public IUnknown
{
public:
    virtual HRESULT FindPin(const wchar_t* id, IPin** pin) = 0;
    // The filter's name as given when it joined the graph.
    virtual const wchar_t* GetName() = 0;
};

class IEnumFilters : public IUnknown
{
public:
    virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
    virtual HRESULT Reset() = 0;
};

class IGraphBuilder : public IUnknown
{
public:
    virtual HRESULT AddSourceFilter(const wchar_t* fileName, const wchar_t* filterName, IBaseFilter** filter) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
    virtual HRESULT Render(IPin* pin) = 0;
};

class IMediaControl : public IUnknown
{
public:
    virtual HRESULT Run() = 0;
    virtual HRESULT Stop() = 0;
};

class IMediaEventEx : public IUnknown
{
public:
    // E_ABORT when no event is waiting (after the time-out).
    virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeout) = 0;
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
    virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) = 0;
};

class IVideoWindow : public IUnknown
{
public:
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    virtual HRESULT put_WindowStyle(LONG style) = 0;
    virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
    virtual HRESULT put_Visible(LONG visible) = 0;
    virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT SetWindowForeground(LONG focus) = 0;
};

namespace video
{
// Makes the filter graph creatable through CoCreateInstance (idempotent).
void RegisterDirectShowClasses();
} // namespace video
