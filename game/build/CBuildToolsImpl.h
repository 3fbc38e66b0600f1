#pragma once
// The build tools: the tools that build with a brush or a drag rather than dropping one object.
// So far the table of terrain tools defined in data (every settings object of the data folder of
// "terrain" and one painting tool per ground surface, by name) and the price of painting a
// surface; selecting, sizing and driving the tools come with the build tools proper.
#include "base/terrain/TerraformBrush.h"

#include <cstdint>
#include <map>
#include <string>

class CBuildToolsImpl
{
public:
    CBuildToolsImpl() = default;
    ~CBuildToolsImpl();
    CBuildToolsImpl(const CBuildToolsImpl&) = delete;
    CBuildToolsImpl& operator=(const CBuildToolsImpl&) = delete;

    // Fills the tool table once: a brush set up by name for every object of the data folder of
    // "terrain", then one for every ground surface (a surface named like a tool replaces it).
    // Always true; a second call changes nothing.
    bool Initialize();
    // Empties the tool table; Initialize fills it again.
    void Shutdown();

    // The price of the first painting tool, in name order, that paints the surface; 0 when no
    // tool does.
    std::int32_t GetSurfacePrice(std::int32_t surface) const;

    // The build object of a catalogue entry built with a path or ground tool: the entry's type at
    // the next path's start point (the origin without one), made through the build system's
    // creation with its defaults. Its id, 0 when the type cannot be made. The tool's own preview
    // pieces come with the build tools proper.
    std::uint32_t CreateBuildObject(const std::wstring& folder, const std::wstring& tool, const std::wstring& name);

    const std::map<std::wstring, TerraformBrush>& GetToolTable() const { return m_toolTable; }

private:
    std::map<std::wstring, TerraformBrush> m_toolTable;
    bool m_initialised = false;
};

CBuildToolsImpl* BUILDTOOLS();
