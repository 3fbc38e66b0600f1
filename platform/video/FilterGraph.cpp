/*
 * Offers a COM filter graph that accepts an existing file as a source filter but reports that its
 * output cannot be rendered. CoCreateInstance reaches CreateFilterGraph through the class table
 * once RegisterDirectShowClasses has run. A caller then adds a source, asks it for its output pin
 * and gets the failure from Render or Run. Lifetime rests on reference counts: the graph holds one
 * reference on each filter in its list, an enumerator holds its own, and a pin holds its filter,
 * so a caller may release them in whatever order suits it.
 */
#include "platform/video/DirectShow.h"

#include "platform/win32/FileApi.h"

#include <algorithm>
#include <string>
#include <vector>

const CLSID CLSID_FilterGraph = {0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// The interface ids differ only in their first field. QueryInterface compares them by value, so
// two equal ids would make one interface answer for another.
const IID IID_IGraphBuilder = {0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const IID IID_IMediaControl = {0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const IID IID_IMediaEventEx = {0x56A868C0, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const IID IID_IVideoWindow = {0x56A868B4, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const IID IID_IBaseFilter = {0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const IID IID_IPin = {0x56A86891, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

namespace
{
class SourceFilter;

// A pin is made anew by each FindPin call and is not kept by the filter, so two calls give two
// different pins with the same owner.
class OutputPin final : public win32::ComObject<IPin>
{
public:
    // Takes over a reference that the creator adds on the owner; the constructor adds none itself.
    explicit OutputPin(SourceFilter* owner) : m_owner(owner) {}
    ~OutputPin() override;
    HRESULT QueryInterface(REFIID iid, void** object) override;
    const wchar_t* GetName() override { return L"Output"; }
    SourceFilter* Owner() const { return m_owner; }

private:
    SourceFilter* m_owner;
};

class SourceFilter final : public win32::ComObject<IBaseFilter>
{
public:
    SourceFilter(std::wstring file, std::wstring name) : m_file(std::move(file)), m_name(std::move(name)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // The cast fixes the pointer type before it becomes void*, since the caller reads it back
        // as IBaseFilter*.
        return win32::AnswerQuery(iid, iid == IID_IBaseFilter, this, static_cast<IBaseFilter*>(this), object);
    }
    HRESULT FindPin(const wchar_t* id, IPin** pin) override
    {
        if (!pin)
        {
            return E_POINTER;
        }
        *pin = nullptr;
        if (!id || std::wstring(id) != L"Output")
        {
            return VFW_E_NOT_FOUND;
        }
        *pin = new OutputPin(this);
        // Pairs with the Release in ~OutputPin. With the graph, the caller and one pin holding the
        // filter its count is 3, and it lives on when the first two let go.
        AddRef(); // the pin keeps its filter alive
        return S_OK;
    }
    const wchar_t* GetName() override { return m_name.c_str(); }

private:
    std::wstring m_file;
    std::wstring m_name;
};

// Defined down here because Release needs the complete SourceFilter type. If this pin held the
// last reference, the filter is deleted here too.
OutputPin::~OutputPin()
{
    m_owner->Release();
}

HRESULT OutputPin::QueryInterface(REFIID iid, void** object)
{
    return win32::AnswerQuery(iid, iid == IID_IPin, this, static_cast<IPin*>(this), object);
}

// Walks a copy of the graph's list taken at creation. Each filter in it carries an extra
// reference, so filters removed from the graph meanwhile stay valid and still turn up.
class FilterEnumerator final : public win32::ComObject<IEnumFilters>
{
public:
    explicit FilterEnumerator(std::vector<IBaseFilter*> filters) : m_filters(std::move(filters))
    {
        for (IBaseFilter* filter : m_filters)
        {
            filter->AddRef();
        }
    }
    ~FilterEnumerator()
    {
        for (IBaseFilter* filter : m_filters)
        {
            filter->Release();
        }
    }
    HRESULT QueryInterface(REFIID, void** object) override
    {
        if (object)
        {
            *object = nullptr;
        }
        return E_NOINTERFACE;
    }
    HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) override
    {
        if (!filters)
        {
            return E_POINTER;
        }
        // With two filters and a count of 1, the calls answer S_OK, S_OK and then S_FALSE with
        // nothing given. With a count of 3, the first call gives both filters and S_FALSE, so a
        // caller must look at `fetched` before dropping the result.
        ULONG given = 0;
        while (given < count && m_position < m_filters.size())
        {
            filters[given] = m_filters[m_position++];
            // The caller owns this reference and must release each filter it was given.
            filters[given]->AddRef();
            ++given;
        }
        if (fetched)
        {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }

private:
    std::vector<IBaseFilter*> m_filters;
    std::size_t m_position = 0;
};

// One object answers all four graph interfaces, as the system's filter graph does.
class FilterGraph final : public IGraphBuilder, public IMediaControl, public IMediaEventEx, public IVideoWindow
{
public:
    // Drops the list's references only; a filter that a caller or a pin still holds outlives the
    // graph.
    ~FilterGraph()
    {
        for (IBaseFilter* filter : m_filters)
        {
            filter->Release();
        }
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
        {
            return E_POINTER;
        }
        *object = nullptr;
        // The class has four IUnknown bases, so the IUnknown query must settle on one of them: COM
        // callers compare that pointer to tell whether two interfaces belong to the same object.
        if (iid == IID_IUnknown || iid == IID_IGraphBuilder)
        {
            *object = static_cast<IGraphBuilder*>(this);
        }
        else if (iid == IID_IMediaControl)
        {
            *object = static_cast<IMediaControl*>(this);
        }
        else if (iid == IID_IMediaEventEx)
        {
            *object = static_cast<IMediaEventEx*>(this);
        }
        else if (iid == IID_IVideoWindow)
        {
            *object = static_cast<IVideoWindow*>(this);
        }
        else
        {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // One count serves all four interfaces, whichever of them the call comes through.
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

    // IGraphBuilder
    HRESULT AddSourceFilter(const wchar_t* fileName, const wchar_t* filterName, IBaseFilter** filter) override
    {
        if (!fileName || !filter)
        {
            return E_POINTER;
        }
        *filter = nullptr;
        // Only existence is checked, not content: a file of whatever format becomes a source, and
        // the refusal comes later from Render. A directory counts as not found.
        const DWORD attributes = GetFileAttributesW(fileName);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        {
            return VFW_E_NOT_FOUND;
        }
        auto* source = new SourceFilter(fileName, filterName ? filterName : fileName);
        // The new filter starts with one reference, which the list takes over. The AddRef that
        // follows makes the caller's own, so the count is 2 on return.
        m_filters.push_back(source);
        source->AddRef();
        *filter = source;
        return S_OK;
    }
    HRESULT RemoveFilter(IBaseFilter* filter) override
    {
        auto it = std::find(m_filters.begin(), m_filters.end(), filter);
        if (it == m_filters.end())
        {
            return E_INVALIDARG;
        }
        // Erased before the release, so the list never holds a pointer to a filter that the
        // release may have deleted. A pointer that is not in the list was refused above without
        // being touched.
        m_filters.erase(it);
        filter->Release();
        return S_OK;
    }
    HRESULT EnumFilters(IEnumFilters** filters) override
    {
        if (!filters)
        {
            return E_POINTER;
        }
        *filters = new FilterEnumerator(m_filters);
        return S_OK;
    }
    HRESULT Render(IPin* pin) override
    {
        // No decoder exists on this platform: no output pin can be connected to a renderer.
        return pin ? VFW_E_CANNOT_RENDER : E_POINTER;
    }

    // IMediaControl
    HRESULT Run() override { return m_filters.empty() ? E_FAIL : VFW_E_CANNOT_RENDER; }
    HRESULT Stop() override { return S_OK; }

    // IMediaEventEx
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG) override
    {
        if (!code || !param1 || !param2)
        {
            return E_POINTER;
        }
        *code = 0;
        *param1 = 0;
        *param2 = 0;
        // Answers at once whatever the time-out, as no events are queued here; the outputs are
        // zeroed first so the caller never reads stale values.
        return E_ABORT;
    }
    // GetEvent hands out only zeros, so there is nothing to free.
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR) override
    {
        m_notifyWindow = window;
        m_notifyMessage = message;
        return S_OK;
    }

    // IVideoWindow
    HRESULT put_Owner(OAHWND owner) override
    {
        m_owner = owner;
        return S_OK;
    }
    HRESULT put_WindowStyle(LONG style) override
    {
        m_style = style;
        return S_OK;
    }
    HRESULT put_MessageDrain(OAHWND drain) override
    {
        m_drain = drain;
        return S_OK;
    }
    HRESULT put_Visible(LONG visible) override
    {
        // OATRUE is -1, but any value other than 0 counts as visible.
        m_visible = visible != OAFALSE;
        return S_OK;
    }
    HRESULT SetWindowPosition(LONG, LONG, LONG, LONG) override { return S_OK; }
    HRESULT SetWindowForeground(LONG) override { return S_OK; }

private:
    ULONG m_refs = 1;
    std::vector<IBaseFilter*> m_filters;
    OAHWND m_notifyWindow = 0;
    LONG m_notifyMessage = 0;
    OAHWND m_owner = 0;
    OAHWND m_drain = 0;
    LONG m_style = 0;
    bool m_visible = false;
};

// The graph starts with one reference and a successful query makes it 2, so the Release leaves the
// caller's one. When the query fails, the same Release brings the count to 0 and deletes the
// graph.
HRESULT CreateFilterGraph(REFIID iid, void** object)
{
    auto* graph = new FilterGraph;
    const HRESULT result = graph->QueryInterface(iid, object);
    graph->Release();
    return result;
}
} // namespace

namespace video
{
void RegisterDirectShowClasses()
{
    // Registering the same class id again only replaces its entry, so repeated calls do no harm.
    win32::RegisterComClass(CLSID_FilterGraph, &CreateFilterGraph);
}
} // namespace video
