#pragma once
// Where and how a terrain tool acts: its tool kind, its footprint (a circle, or a rectangle
// turned about its centre) and the settings read for the tool. The terrain holds the current
// brush (TerrainImpl::m_Brush); the terraform system sets it up for the active tool.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The tool kinds (TerraformBrush::kind). Kinds 10 to 14 work on cells (positions at cell
// centres, grid coordinates by floor); all others on grid points (the nearest grid point).
struct TerraformToolKind
{
    enum : std::int32_t
    {
        kRaise = 0,
        kLower = 1,
        kRelax = 2,
        kPlateau = 3,
        kPlateauLevel = 4,
        kPlateauStepUpPlane = 5,
        kPlateauStepDownPlane = 6,
        kPlateauStepUp = 7,
        kPlateauStepDown = 8,
        kRandom = 9,
        kPaint = 10,       // chosen by the name of a ground surface
        kPaintAmount = 11, // never chosen by name; the terraform system switches kPaint to it
        kSetExteriorArea = 12,
        kSetInteriorArea = 13,
        kBulldozer = 14,
        kWater = 15,
        kWaterCustom = 16,
        kPlateauCustom = 17,
        kSmooth = 18,
        kFootprint = 19, // one footprint query; GetCellsInRect turns it into kPaint at once
    };
};

bool IsCellToolKind(std::int32_t m_Kind);

struct TerraformBrush
{
    // Chooses the kind by name (the tool names of the kind table; any other name paints the
    // ground surface of that name), applies the kind's defaults, then reads the tool's settings
    // object (named after the tool, in the data folder of "terrain"), each key only when the
    // object has it; a painting tool's "surface" names the surface it paints by name. False when the settings object
    // does not exist (the kind and its defaults are set all the same); the bulldozer reads no settings and answers
    // true.
    bool SetTool(const std::wstring& name);
    // Paints surface `index`: an index past the ground surface table becomes its last surface,
    // and surfaces below 4 become 4.
    void SetPaintSurface(std::uint32_t index);

    // The process-wide stack on which the footprint queries save the terrain's brush while they
    // borrow it: PushBrush saves a copy, PopBrush restores the latest one (false, `brush`
    // untouched, when the stack is empty).
    static void PushBrush(const TerraformBrush& brush);
    static bool PopBrush(TerraformBrush& brush);
    static std::size_t GetBrushStackDepth();

    std::int32_t m_Surface = 0; // ground surface painted by kPaint
    std::int32_t m_Kind = TerraformToolKind::kRaise;
    float m_Strength = 10.0f;
    float m_Relaxation = 3.0f;  // smoothing strength
    float m_PaintAmount = 0.0f; // value painted by kPaintAmount
    float m_CenterX = 1.0f;     // world position of the centre
    float m_CenterY = 1.0f;
    float m_RadiusX = 50.0f;      // world radius; a rectangle's half sizes along its own axes
    float m_RadiusY = 50.0f;      // (a circle uses radiusX only)
    float m_MaxRadiusX = 1000.0f; // the largest radius the tool allows
    float m_MaxRadiusY = 1000.0f;
    float m_Angle = 0.0f;           // radians, rotation of a rectangle
    float m_BrushSize = 100.0f;     // choosing a tool sets both radii to twice this
    std::wstring m_ModeName;        // the canonical name of the kind
    std::wstring m_ToolName;        // the name the tool was chosen by; names its settings object
    std::int32_t m_Price = 0;       // price of one use
    float m_DefaultHeight = 100.0f; // target height of the water and plateau variants
    bool m_Rectangle = true;        // footprint is a rectangle; false: a circle
    float m_sizeStep = 100.0f;      // one step of the brush size keys
    // A bulldozer's targets: the bool variables of which one must be true for an object to be
    // taken; empty takes everything removable.
    std::vector<std::wstring> m_targetList;
};
