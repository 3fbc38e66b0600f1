/*
 * Sets up a terrain brush from a tool name and keeps a stack of saved brushes. SetTool works in
 * layers: radii from the brush size, then kind and default from the name table or a paint surface,
 * then the keys of the settings object, so later layers override earlier ones. A field that no
 * layer sets keeps its previous value. All brushes share one stack, so saves and restores must
 * pair up, last in, first out.
 */
#include "base/terrain/TerraformBrush.h"

#include "base/Application/ObjectFolders.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/terrain/TerrainHooks.h"

#include <cstdint>
#include <vector>

namespace
{
// The one setting a kind presets; the number in a name is the value ApplyBrushDefault stores.
enum class BrushDefault
{
    None,
    Strength500,
    Relaxation100,
    Strength400,
    DefaultHeight100,
    Relaxation2,
};

// Rows may share a mode name: plateau and plateautoolcstm differ in kind, but both show the mode
// plateau.
struct ToolName
{
    const wchar_t* name;
    std::int32_t kind;
    const wchar_t* modeName;
    BrushDefault defaults;
};

// In the order the names are compared; a name that matches none of them is a ground surface.
constexpr ToolName kTerraformToolNames[] = {
    {L"raise", TerraformToolKind::kRaise, L"raise", BrushDefault::Strength500},
    {L"lower", TerraformToolKind::kLower, L"lower", BrushDefault::Strength500},
    {L"relax", TerraformToolKind::kRelax, L"relax", BrushDefault::Relaxation100},
    {L"plateau", TerraformToolKind::kPlateau, L"plateau", BrushDefault::None},
    {L"plateaustepup", TerraformToolKind::kPlateauStepUp, L"plateaustepup", BrushDefault::None},
    {L"plateaustepdown", TerraformToolKind::kPlateauStepDown, L"plateaustepdown", BrushDefault::None},
    {L"random", TerraformToolKind::kRandom, L"random", BrushDefault::Strength400},
    {L"bulldozertool", TerraformToolKind::kBulldozer, L"bulldozer", BrushDefault::None},
    {L"setextarea", TerraformToolKind::kSetExteriorArea, L"setextarea", BrushDefault::None},
    {L"setintarea", TerraformToolKind::kSetInteriorArea, L"setintarea", BrushDefault::None},
    {L"watertool", TerraformToolKind::kWater, L"watertool", BrushDefault::None},
    {L"watertoolcstm", TerraformToolKind::kWaterCustom, L"watertool", BrushDefault::DefaultHeight100},
    {L"watertoolcstm_deep", TerraformToolKind::kWaterCustom, L"watertool", BrushDefault::DefaultHeight100},
    {L"plateautoolcstm", TerraformToolKind::kPlateauCustom, L"plateau", BrushDefault::DefaultHeight100},
    {L"smooth", TerraformToolKind::kSmooth, L"relax", BrushDefault::Relaxation2},
    {L"plateaustepupplane", TerraformToolKind::kPlateauStepUpPlane, L"plateaustepupplane", BrushDefault::None},
    {L"plateaustepdownplane", TerraformToolKind::kPlateauStepDownPlane, L"plateaustepdownplane", BrushDefault::None},
    {L"plateaulevel", TerraformToolKind::kPlateauLevel, L"plateaulevel", BrushDefault::None},
};

std::vector<TerraformBrush>& BrushStack()
{
    // Built on the first call, so the stack exists whenever a caller reaches it.
    static std::vector<TerraformBrush> stack;
    return stack;
}

void ApplyBrushDefault(TerraformBrush& brush, BrushDefault defaults)
{
    switch (defaults)
    {
    case BrushDefault::Strength500:
        brush.m_Strength = 500.0f;
        break;
    case BrushDefault::Relaxation100:
        brush.m_Relaxation = 100.0f;
        break;
    case BrushDefault::Strength400:
        brush.m_Strength = 400.0f;
        break;
    case BrushDefault::DefaultHeight100:
        brush.m_DefaultHeight = 100.0f;
        break;
    case BrushDefault::Relaxation2:
        brush.m_Relaxation = 2.0f;
        break;
    case BrushDefault::None:
        break;
    }
}
} // namespace

bool IsCellToolKind(std::int32_t kind)
{
    // Relies on the cell kinds being numbered without gaps: a new one has to lie between kPaint
    // and kBulldozer.
    return kind >= TerraformToolKind::kPaint && kind <= TerraformToolKind::kBulldozer;
}

bool TerraformBrush::SetTool(const std::wstring& name)
{
    // A brush size of 100 gives radii of 200. The maximum radius read further down is only stored,
    // not applied to them.
    m_RadiusX = 2.0f * m_BrushSize;
    m_RadiusY = m_RadiusX;
    m_ToolName = name;

    const ToolName* chosen = nullptr;
    for (const ToolName& entry : kTerraformToolNames)
    {
        // Compares whole names and their case, so plateaustepup is not taken for plateau, and
        // Raise would be looked up as a ground surface.
        if (name == entry.name)
        {
            chosen = &entry;
            break;
        }
    }
    if (chosen)
    {
        m_Kind = chosen->kind;
        m_ModeName = chosen->modeName;
        ApplyBrushDefault(*this, chosen->defaults);
    }
    else
    {
        // Painting has no mode name of its own and uses raise; only the kind tells the two apart.
        m_ModeName = L"raise";
        SetPaintSurface(GroundSurfaceIndex(name));
    }
    if (m_Kind == TerraformToolKind::kBulldozer)
    {
        return true;
    }

    DataObjectRef settings(m_ToolName, GetFolder("terrain"));
    if (!settings)
    {
        return false;
    }
    if (Config::Has<VariableMap::Long>("price", settings))
    {
        m_Price = Config::GetLong("price", settings, nullptr, 0);
    }
    if (Config::HasFloat("maxradius", settings))
    {
        m_MaxRadiusX = Config::GetFloat("maxradius", settings, nullptr, 1000.0f);
        m_MaxRadiusY = m_MaxRadiusX;
    }
    if (Config::HasFloat("defaultheight", settings))
    {
        m_DefaultHeight = Config::GetFloat("defaultheight", settings, nullptr, m_DefaultHeight);
    }
    if (Config::HasFloat("relaxation", settings))
    {
        // Replaces the table's default: smooth starts at 2 and takes the value given here.
        m_Relaxation = Config::GetFloat("relaxation", settings, nullptr, m_Relaxation);
    }
    if (!chosen && Config::HasString("surface", settings))
    {
        // A painting tool named otherwise than its surface (a way entry's ground tool).
        const std::string surface = Config::GetString("surface", settings, nullptr, "");
        // Replaces the surface looked up by the tool name above. The characters are widened one by
        // one, which suits plain ASCII names.
        SetPaintSurface(GroundSurfaceIndex(std::wstring(surface.begin(), surface.end())));
    }
    return true;
}

void TerraformBrush::SetPaintSurface(std::uint32_t index)
{
    const std::uint32_t count = GroundSurfaceCount();
    if (count > 0 && index >= count)
    {
        // With 10 surfaces, index 25 becomes 9.
        index = count - 1;
    }
    // Bounded before the cast to the signed field, where a larger value would turn negative.
    if (index > static_cast<std::uint32_t>(INT32_MAX))
    {
        index = static_cast<std::uint32_t>(INT32_MAX); // no table to bound it
    }
    // Set here for callers, so choosing a surface turns whatever the brush was into a painting
    // one; the mode name stays.
    m_Kind = TerraformToolKind::kPaint;
    m_Surface = static_cast<std::int32_t>(index < 4 ? 4u : index);
}

void TerraformBrush::PushBrush(const TerraformBrush& brush)
{
    BrushStack().push_back(brush);
}

bool TerraformBrush::PopBrush(TerraformBrush& brush)
{
    std::vector<TerraformBrush>& stack = BrushStack();
    if (stack.empty())
    {
        return false;
    }
    // Copied before pop_back, which destroys the element that back() refers to.
    brush = stack.back();
    stack.pop_back();
    return true;
}

std::size_t TerraformBrush::GetBrushStackDepth()
{
    return BrushStack().size();
}
