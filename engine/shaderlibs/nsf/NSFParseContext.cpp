/*
 * Builds binary shader objects from the events of the text shader parser. Begin methods point a
 * cursor at the shader, table, implementation, pass, stage or map being filled, the setters write
 * through that cursor, and End methods clear it. Most setters do nothing while their cursor is
 * null, so a statement outside its block is dropped. Number lists are gathered by the Push methods
 * and read by the next call that needs them. Problems are sent to the error report and kept as
 * messages, but only Error raises the error count.
 */
#include "engine/shaderlibs/nsf/NSFParseContext.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/shaderlibs/NSBAttributeList.h"
#include "engine/shaderlibs/NSBConstantMap.h"
#include "engine/shaderlibs/NSBHardwareRequirements.h"
#include "engine/shaderlibs/NSBImplementation.h"
#include "engine/shaderlibs/NSBPackingDef.h"
#include "engine/shaderlibs/NSBPass.h"
#include "engine/shaderlibs/NSBRenderStates.h"
#include "engine/shaderlibs/NSBStateGroup.h"
#include "engine/shaderlibs/NSBTextureStage.h"
#include "engine/shaderlibs/NSBUserDefinedDataBlock.h"
#include "engine/shaderlibs/NSBUserDefinedDataSet.h"
#include "engine/shaderlibs/nsf/NSFScanner.h"
#include "engine/shaderlibs/nsf/NSFStateValue.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <strings.h>

namespace
{
using Entry = NiD3DShaderConstantMapEntry;

// Prints twice: the first pass only measures, the second writes. The measuring pass uses a copy
// because reading a va_list consumes it. Empty output and a formatting failure both give an empty
// string.
std::string FormatText(const char* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
    {
        return std::string();
    }
    // One character more than the length leaves room for the terminator that vsnprintf writes, and
    // the resize drops it again: "abc" is printed into 4 characters and cut to 3.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatText(format, arguments);
    va_end(arguments);
    return text;
}

// Truncation toward zero into 0 ... 2^32-1; out-of-range ends and NaN saturate.
std::uint32_t TruncateToUnsigned(float value)
{
    // Written as a negated test so that NaN, which fails every comparison, ends here too.
    if (!(value > 0.0f))
    {
        return 0;
    }
    // The limit is 2^32, which a float holds exactly. Converting a value that large to 32 bits is
    // undefined in C++, so it is caught before the cast.
    if (value >= 4294967296.0f)
    {
        return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

// The first `available` values, zeros after them.
void CopyPadded(const float* values, std::uint32_t available, std::uint32_t wanted, float* out)
{
    // With two values given and four wanted, 1 and 2 become 1, 2, 0, 0. The output must have room
    // for all the wanted values.
    for (std::uint32_t i = 0; i < wanted; ++i)
    {
        out[i] = i < available ? values[i] : 0.0f;
    }
}

// Zero stands for a name the table does not hold, and AddAttributeEntry relies on it to go on to
// the next table.
std::uint32_t AttributeType(const NSBAttributeList& table, const std::string& name)
{
    const NiShaderAttributeDesc* attribute = table.GetAttributeByName(name.c_str());
    return attribute ? attribute->Kind() : 0u;
}

// The position of the key in the map as its Direct3D form lists the entries (common ones, then
// the DX9 ones); -1 when absent.
std::int32_t EntryIndex(const NSBConstantMap& map, const std::string& key)
{
    // The index runs on across both lists: with three common entries, the first DX9 entry has
    // index 3. Keys are compared without regard to case.
    std::int32_t index = 0;
    for (const NSBConstantMap::EntryList* list : {&map.CommonEntries(), &map.DX9Entries()})
    {
        for (const auto& entry : *list)
        {
            if (strcasecmp(entry->GetKey(), key.c_str()) == 0)
            {
                return index;
            }
            ++index;
        }
    }
    return -1;
}

// The attribute type a defined constant of that key has in a vertex map (0 when unknown).
std::uint32_t VertexDefinedType(const Entry& operand)
{
    // A throwaway entry with the operand's key and registers is resolved by a local vertex map,
    // and its type is read back. The operand itself is not changed.
    NiD3DSCM_Vertex map;
    NiPointer<Entry> probe = new Entry(operand.GetKey(), operand.GetFlags(), operand.GetExtra(),
                                       static_cast<std::int32_t>(operand.GetShaderRegister()),
                                       operand.GetRegisterCount(), nullptr, 0, 0, nullptr, false);
    if (map.ResolveDefinedConstant(probe) != NiD3DShaderConstantMap::NISHADERERR_OK)
    {
        return 0;
    }
    return probe->GetAttributeType();
}
} // namespace

const char* NSFParseContext::Source() const
{
    return m_kScanner.GetSourceName().c_str();
}

// Shaders already parsed are left alone; they stay until ClearParsedShaders.
void NSFParseContext::BeginParse()
{
    m_iErrorCount = 0;
    m_kMessages.clear();
}

// Raises the error count and names the scanner's current token and line, so it should be called
// while the scanner still stands at the offending text. The console and debugger get a short line;
// the error report and the message list get one that also names the source.
void NSFParseContext::Error(const char* message)
{
    ++m_iErrorCount;
    const char* token = m_kScanner.GetTokenText();
    const std::int32_t line = m_kScanner.GetLineNumber();
    const std::string text = Format("* ERROR: Invalid identifier '%s' at line %d (%s)\n", token, line, message);
    std::fputs(text.c_str(), stdout);
    OutputDebugStringA(text.c_str());
    const std::string& source = m_kScanner.GetSourceName();
    std::string report = Format("* ERROR: %s\nInvalid identifier '%s' at line %d (%s)\n",
                                source.empty() ? "*** Unknown File ***" : source.c_str(), token, line, message);
    // The finished text goes through "%s" because it may hold a percent sign from the source file,
    // which must not be read as a format.
    ShaderErrorReport(1, 0, "%s", report.c_str());
    m_kMessages.push_back(std::move(report));
}

// Unlike Error, this leaves the error count unchanged and adds no token or line, so callers put
// the source and line into their own text.
void NSFParseContext::Report(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatText(format, arguments);
    va_end(arguments);
    ShaderErrorReport(1, 1, "%s", text.c_str());
    m_kMessages.push_back(std::move(text));
}

// ---- File and shader structure ----

void NSFParseContext::ResetShaderState()
{
    // Every cursor is cleared, so a block left open in one shader cannot receive statements of the
    // next.
    m_pkAttributeTable = nullptr;
    m_bGlobalTable = false;
    // Packing entries that come before any stream statement go to stream 0.
    m_uiStream = 0;
    m_bStreamValid = true;
    m_bFixedFunction = false;
    m_pkPackingDef = nullptr;
    m_pkRequirements = nullptr;
    m_uiNextImplementation = 0;
    m_pkImplementation = nullptr;
    m_pkStateGroup = nullptr;
    m_pkConstantMap = nullptr;
    m_uiPassIndex = 0;
    m_pkPass = nullptr;
    m_pkStage = nullptr;
    m_pkUserDataSet = nullptr;
    m_pkUserDataBlock = nullptr;
}

// The shader joins the parsed list at once, before its contents are known. The list owns it
// through a unique_ptr, so the cursors stay valid when the vector grows and moves its elements.
void NSFParseContext::BeginShader(const std::string& name)
{
    ResetShaderState();
    m_kParsedShaders.push_back(std::make_unique<NSFParsedShader>());
    m_pkParsedShader = m_kParsedShaders.back().get();
    m_pkShader = m_pkParsedShader->GetShader();
    m_pkShader->SetName(name);
}

void NSFParseContext::SetShaderDescription(const std::string& text)
{
    if (m_pkShader)
    {
        m_pkShader->SetDescription(text);
    }
}

// Only the cursors are dropped; the finished shader stays in the parsed list for the caller to
// collect.
void NSFParseContext::EndShader()
{
    m_pkShader = nullptr;
    m_pkParsedShader = nullptr;
}

// ---- Attribute tables ----

void NSFParseContext::BeginAttributeTable(bool global)
{
    // The cursor is cleared first, so without an open shader the attributes that follow are
    // dropped and cannot land in an earlier table.
    m_pkAttributeTable = nullptr;
    if (m_pkShader)
    {
        m_pkAttributeTable = global ? &m_pkShader->GlobalAttributes() : &m_pkShader->Attributes();
    }
    // Kept because the integer and float attributes ignore their ranges in the global table.
    m_bGlobalTable = global;
}

void NSFParseContext::EndAttributeTable()
{
    m_pkAttributeTable = nullptr;
}

// Only the counts are reset. Old numbers remain in the arrays, so readers must go by the counts.
void NSFParseContext::ClearValueLists()
{
    m_uiFloatCount = 0;
    m_uiRangeLowCount = 0;
    m_uiRangeHighCount = 0;
}

// Values past the limit are dropped without a report, which keeps the write inside the array. The
// two range lists follow the same rule.
void NSFParseContext::PushFloat(float value)
{
    if (m_uiFloatCount < kValueListLimit)
    {
        m_afFloats[m_uiFloatCount++] = value;
    }
}

void NSFParseContext::PushRangeLow(float value)
{
    if (m_uiRangeLowCount < kValueListLimit)
    {
        m_afRangeLow[m_uiRangeLowCount++] = value;
    }
}

void NSFParseContext::PushRangeHigh(float value)
{
    if (m_uiRangeHighCount < kValueListLimit)
    {
        m_afRangeHigh[m_uiRangeHighCount++] = value;
    }
}

// Without an open table nothing happens. A report is made only when a table is open and refuses
// the attribute; the other attribute methods make the same distinction.
void NSFParseContext::AddBoolAttribute(const std::string& name, bool hidden, bool value)
{
    if (m_pkAttributeTable && !m_pkAttributeTable->AddAttribDesc_Bool(name.c_str(), nullptr, hidden, value))
    {
        Report("* PARSE ERROR: %s\n    AddAttribDesc_Bool at line %d\n    Desc name = %s\n", Source(),
               m_kScanner.GetLineNumber(), name.c_str());
    }
}

// The value keeps its bits when it becomes unsigned, so -1 is stored as 4294967295.
void NSFParseContext::AddUnsignedIntAttribute(const std::string& name, bool hidden, std::int32_t value)
{
    if (!m_pkAttributeTable)
    {
        return;
    }
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    // A range counts only when it is declared, the table is not the global one and both ends were
    // given; otherwise both ends are 0. The ends were read as floats and are truncated here, so 0
    // to 7.9 becomes 0 to 7.
    if (m_bRanged && !m_bGlobalTable && m_uiRangeLowCount > 0 && m_uiRangeHighCount > 0)
    {
        low = TruncateToUnsigned(m_afRangeLow[0]);
        high = TruncateToUnsigned(m_afRangeHigh[0]);
    }
    if (!m_pkAttributeTable->AddAttribDesc_UnsignedInt(name.c_str(), nullptr, hidden, static_cast<std::uint32_t>(value),
                                                       low, high))
    {
        Report("* PARSE ERROR: %s\n    AddAttribDesc_UnsignedInt at line %d\n    Desc name = %s\n", Source(),
               m_kScanner.GetLineNumber(), name.c_str());
    }
}

void NSFParseContext::AddFloatAttribute(const std::string& name, bool hidden, float value)
{
    if (!m_pkAttributeTable)
    {
        return;
    }
    float low = 0.0f;
    float high = 0.0f;
    if (m_bRanged && !m_bGlobalTable && m_uiRangeLowCount > 0 && m_uiRangeHighCount > 0)
    {
        low = m_afRangeLow[0];
        high = m_afRangeHigh[0];
    }
    if (!m_pkAttributeTable->AddAttribDesc_Float(name.c_str(), nullptr, hidden, value, low, high))
    {
        Report("* PARSE ERROR: %s\n    AddAttribDesc_Float at line %d\n    Desc name = %s\n", Source(),
               m_kScanner.GetLineNumber(), name.c_str());
    }
}

// The count is the number of components, at most 4 because the local arrays hold no more. Anything
// other than 2 or 3 is added as a four-component point.
void NSFParseContext::AddPointAttribute(const std::string& name, bool hidden, std::uint32_t count)
{
    if (!m_pkAttributeTable)
    {
        return;
    }
    float value[4];
    float low[4];
    float high[4];
    CopyPadded(m_afFloats, m_uiFloatCount, count, value);
    // For an unranged attribute the available count is passed as 0, which gives zero limits even
    // if range values remain from earlier.
    CopyPadded(m_afRangeLow, m_bRanged ? m_uiRangeLowCount : 0, count, low);
    CopyPadded(m_afRangeHigh, m_bRanged ? m_uiRangeHighCount : 0, count, high);
    bool added = false;
    const char* kind = "AddAttribDesc_Point2";
    if (count == 2)
    {
        added = m_pkAttributeTable->AddAttribDesc_Point2(name.c_str(), nullptr, hidden, value, low, high);
    }
    else if (count == 3)
    {
        kind = "AddAttribDesc_Point3";
        added = m_pkAttributeTable->AddAttribDesc_Point3(name.c_str(), nullptr, hidden, value, low, high);
    }
    else
    {
        kind = "AddAttribDesc_Point4";
        added = m_pkAttributeTable->AddAttribDesc_Point4(name.c_str(), nullptr, hidden, value, low, high);
    }
    if (!added)
    {
        Report("* PARSE ERROR: %s\n    %s at line %d\n    Desc name = %s\n", Source(), kind, m_kScanner.GetLineNumber(),
               name.c_str());
    }
}

// The row count must be 3 or 4, for 9 or 16 values. Values not given become 0, so a short list is
// not completed to an identity matrix.
void NSFParseContext::AddMatrixAttribute(const std::string& name, bool hidden, std::uint32_t rows)
{
    if (!m_pkAttributeTable)
    {
        return;
    }
    float value[16];
    CopyPadded(m_afFloats, m_uiFloatCount, rows * rows, value);
    const bool added = rows == 3 ? m_pkAttributeTable->AddAttribDesc_Matrix3(name.c_str(), nullptr, hidden, value)
                                 : m_pkAttributeTable->AddAttribDesc_Matrix4(name.c_str(), nullptr, hidden, value);
    if (!added)
    {
        Report("* PARSE ERROR: %s\n    %s at line %d\n    Desc name = %s\n", Source(),
               rows == 3 ? "AddAttribDesc_Matrix3" : "AddAttribDesc_Matrix4", m_kScanner.GetLineNumber(), name.c_str());
    }
}

void NSFParseContext::AddColorAttribute(const std::string& name, bool hidden, bool alpha)
{
    if (!m_pkAttributeTable)
    {
        return;
    }
    float value[4];
    float low[4];
    float high[4];
    // Four components are prepared with or without alpha. A color given as 1, 0.5, 0 gets 0 as its
    // fourth value.
    CopyPadded(m_afFloats, m_uiFloatCount, 4, value);
    CopyPadded(m_afRangeLow, m_bRanged ? m_uiRangeLowCount : 0, 4, low);
    CopyPadded(m_afRangeHigh, m_bRanged ? m_uiRangeHighCount : 0, 4, high);
    const bool added = alpha ? m_pkAttributeTable->AddAttribDesc_ColorA(name.c_str(), nullptr, hidden, value, low, high)
                             : m_pkAttributeTable->AddAttribDesc_Color(name.c_str(), nullptr, hidden, value, low, high);
    if (!added)
    {
        Report("* PARSE ERROR: %s\n    %s at line %d\n    Desc name = %s\n", Source(),
               alpha ? "AddAttribDesc_ColorA" : "AddAttribDesc_Color", m_kScanner.GetLineNumber(), name.c_str());
    }
}

void NSFParseContext::AddTextureAttribute(const std::string& name, bool hidden, std::int32_t slot,
                                          const std::string& file)
{
    if (m_pkAttributeTable && !m_pkAttributeTable->AddAttribDesc_Texture(
                                  name.c_str(), nullptr, hidden, static_cast<std::uint32_t>(slot), file.c_str()))
    {
        Report("* PARSE ERROR: %s\n    AddAttribDesc_Texture at line %d\n    Desc name = %s\n", Source(),
               m_kScanner.GetLineNumber(), name.c_str());
    }
}

// ---- Packing definitions ----

void NSFParseContext::BeginPackingDefinition(const std::string& name)
{
    // The second argument asks for the definition to be made when the name is new.
    // DeclarePackingDefinition passes false, since it may only refer to one that exists.
    m_pkPackingDef = m_pkShader ? m_pkShader->GetPackingDef(name, true) : nullptr;
    m_bFixedFunction = false;
}

void NSFParseContext::EndPackingDefinition()
{
    m_pkPackingDef = nullptr;
}

void NSFParseContext::SetPackingStream(std::int32_t stream)
{
    if (stream < 0 || stream >= kStreamLimit)
    {
        // A declaration cannot have such a stream: the entries that would use it are dropped.
        Report("* PARSE ERROR: %s\n    PD_STREAM %d at line %d\n    OUT OF RANGE - entries dropped until the next "
               "PD_STREAM\n",
               Source(), stream, m_kScanner.GetLineNumber());
        // The last good stream number is kept but not used: AddPackingEntry drops entries until a
        // stream in range sets the flag again.
        m_bStreamValid = false;
        return;
    }
    m_uiStream = static_cast<std::uint32_t>(stream);
    m_bStreamValid = true;
}

void NSFParseContext::SetPackingFixedFunction(bool fixedFunction)
{
    m_bFixedFunction = fixedFunction;
    if (m_pkPackingDef)
    {
        m_pkPackingDef->SetFixedFunction(fixedFunction);
    }
}

// The stream is not an argument but the one last set by SetPackingStream, so the stream statement
// has to come before its entries.
void NSFParseContext::AddPackingEntry(std::int32_t shaderRegister, std::uint32_t input, std::uint32_t type,
                                      std::uint32_t tessellator, std::uint32_t usage, std::int32_t usageIndex)
{
    if (!m_pkPackingDef || !m_bStreamValid)
    {
        return;
    }
    m_pkPackingDef->AddPackingEntry(m_uiStream, static_cast<std::uint32_t>(shaderRegister), input, type, tessellator,
                                    usage, static_cast<std::uint32_t>(usageIndex));
}

void NSFParseContext::DeclarePackingDefinition(const std::string& name)
{
    if (!m_pkShader)
    {
        return;
    }
    // The definition must already have been parsed in this shader, because the name is looked up
    // at once. The implementation stores the name.
    if (m_pkShader->GetPackingDef(name, false))
    {
        if (m_pkImplementation)
        {
            m_pkImplementation->SetPackingDef(name);
        }
        return;
    }
    Report("* PARSE ERROR: %s\n    PackingDefinition %s\n    at line %d\n    NOT FOUND!\n", Source(), name.c_str(),
           m_kScanner.GetLineNumber());
}

// ---- Implementations and requirements ----

void NSFParseContext::BeginImplementation(const std::string& name)
{
    m_pkImplementation = nullptr;
    if (m_pkShader)
    {
        // The next index is offered to the lookup and used up only if the implementation returned
        // carries it. After A and B have taken 0 and 1, naming A again gives back index 0 and the
        // next new one still gets 2.
        m_pkImplementation = m_pkShader->GetImplementation(name, true, m_uiNextImplementation);
        if (m_pkImplementation && m_pkImplementation->GetIndex() == m_uiNextImplementation)
        {
            ++m_uiNextImplementation;
        }
    }
    // Passes are numbered from 0 within each implementation.
    m_uiPassIndex = 0;
}

void NSFParseContext::SetImplementationDescription(const std::string& text)
{
    if (m_pkImplementation)
    {
        m_pkImplementation->SetDescription(text);
    }
}

void NSFParseContext::EndImplementation()
{
    m_pkImplementation = nullptr;
}

void NSFParseContext::SetClassName(const std::string& name)
{
    if (m_pkImplementation)
    {
        m_pkImplementation->SetClassName(name);
    }
}

void NSFParseContext::BeginRequirements()
{
    m_pkRequirements = m_pkImplementation ? m_pkImplementation->GetRequirements() : nullptr;
}

// The requirements are merged into the shader's totals here, once the block's setters have run.
// Merging at the start of the block would miss the values it sets.
void NSFParseContext::EndRequirements()
{
    if (m_pkShader && m_pkRequirements)
    {
        m_pkShader->IncludeRequirements(*m_pkRequirements);
    }
    m_pkRequirements = nullptr;
}

void NSFParseContext::SetVertexShaderVersion(std::uint32_t version)
{
    if (m_pkRequirements)
    {
        m_pkRequirements->m_uiVSVersion = version;
    }
}

void NSFParseContext::SetPixelShaderVersion(std::uint32_t version)
{
    if (m_pkRequirements)
    {
        // Keeps the low 16 bits, major version in the upper byte and minor in the lower, and sets
        // the high word to 0xFFFF, which marks a pixel shader version in Direct3D. Version 0x0200
        // becomes 0xFFFF0200.
        m_pkRequirements->m_uiPSVersion = 0xFFFF0000u | (version & 0xFF00u) | (version & 0xFFu);
    }
}

void NSFParseContext::SetUserVersion(std::uint32_t version)
{
    if (m_pkRequirements)
    {
        m_pkRequirements->m_uiUserVersion = version;
    }
}

void NSFParseContext::SetPlatforms(std::uint32_t platforms)
{
    if (m_pkRequirements)
    {
        m_pkRequirements->m_uiPlatformFlags = platforms;
    }
}

void NSFParseContext::SetBonesPerPartition(std::int32_t bones)
{
    if (m_pkRequirements)
    {
        m_pkRequirements->m_uiBonesPerPartition = static_cast<std::uint32_t>(bones);
    }
}

void NSFParseContext::SetBinormalTangentMethod(std::uint32_t method)
{
    if (m_pkRequirements)
    {
        m_pkRequirements->m_uiBinormalTangentMethod = method;
    }
}

// Names are matched without regard to case, and a name not listed here is ignored without a
// report.
void NSFParseContext::SetRequirementFlag(const std::string& name, bool value)
{
    if (!m_pkRequirements)
    {
        return;
    }
    if (strcasecmp(name.c_str(), "USESNIRENDERSTATE") == 0)
    {
        m_pkRequirements->m_bUsesNiRenderState = value;
    }
    else if (strcasecmp(name.c_str(), "USESNILIGHTSTATE") == 0)
    {
        m_pkRequirements->m_bUsesNiLightState = value;
    }
    else if (strcasecmp(name.c_str(), "SOFTWAREVPREQUIRED") == 0)
    {
        m_pkRequirements->m_bSoftwareVPRequired = value;
    }
    else if (strcasecmp(name.c_str(), "SOFTWAREVPFALLBACK") == 0)
    {
        m_pkRequirements->m_bSoftwareVPFallback = value;
    }
}

// Gives one bit per name, to be combined into a platform mask. An unknown name gives 0 and so adds
// nothing to the mask.
std::uint32_t NSFParseContext::PlatformBit(const std::string& name)
{
    if (strcasecmp(name.c_str(), "DX8") == 0)
    {
        return NSBConstantMap::PLATFORM_DX8;
    }
    if (strcasecmp(name.c_str(), "DX9") == 0)
    {
        return NSBConstantMap::PLATFORM_DX9;
    }
    if (strcasecmp(name.c_str(), "XBOX") == 0)
    {
        return NSBConstantMap::PLATFORM_XBOX;
    }
    return 0;
}

// ---- User-defined data ----

void NSFParseContext::BeginUserDefinedData(const std::string& name)
{
    // The block belongs to the innermost open scope: the pass if there is one, else the
    // implementation, else the shader. The scope's data set is made on first use and shared by all
    // its blocks.
    ClearValueLists();
    m_pkUserDataSet = nullptr;
    m_pkUserDataBlock = nullptr;
    NSBUserDefinedDataSet* set = nullptr;
    if (m_pkPass)
    {
        set = m_pkPass->GetUserDefinedDataSet();
        if (!set)
        {
            set = new NSBUserDefinedDataSet;
            m_pkPass->SetUserDefinedDataSet(set);
        }
    }
    else if (m_pkImplementation)
    {
        set = m_pkImplementation->GetUserDefinedDataSet();
        if (!set)
        {
            set = new NSBUserDefinedDataSet;
            m_pkImplementation->SetUserDefinedDataSet(set);
        }
    }
    else if (m_pkShader)
    {
        set = m_pkShader->GetUserDefinedDataSet();
        if (!set)
        {
            set = new NSBUserDefinedDataSet;
            m_pkShader->SetUserDefinedDataSet(set);
        }
    }
    // With no scope open both cursors stay null, and the entries that follow are ignored.
    if (!set)
    {
        return;
    }
    m_pkUserDataSet = set;
    // The first lookup does not create, which is how a repeated name is noticed. A repeat is
    // reported, but the cursor stays on the existing block, so the new entries are added to that
    // one.
    m_pkUserDataBlock = set->GetBlock(name.c_str(), false);
    if (m_pkUserDataBlock)
    {
        Report("* PARSE ERROR: %s\n    UserDefinedDataBlock at line %d\n    Name = %s\n\t ALREADY EXISTS!\n", Source(),
               m_kScanner.GetLineNumber(), name.c_str());
        return;
    }
    m_pkUserDataBlock = set->GetBlock(name.c_str(), true);
}

void NSFParseContext::EndUserDefinedData()
{
    m_pkUserDataSet = nullptr;
    m_pkUserDataBlock = nullptr;
}

namespace
{
constexpr std::uint32_t kUserDataFlags = 0x30000000u;
} // namespace

// The four bytes are stored unchanged under the unsigned type, so -1 reads back as 0xFFFFFFFF.
void NSFParseContext::AddUserDefinedInt(const std::string& key, std::int32_t value)
{
    if (m_pkUserDataBlock &&
        !m_pkUserDataBlock->AddEntry(key.c_str(), kUserDataFlags | Entry::ATTRIB_UNSIGNEDINT, 4, 4, &value, true))
    {
        Report("* PARSE ERROR: %s\n    UserDefinedData at line %d\n    Name = %s\n\t Failed to add!\n", Source(),
               m_kScanner.GetLineNumber(), key.c_str());
    }
}

void NSFParseContext::AddUserDefinedBool(const std::string& key, bool value)
{
    // Copied into a byte so that the stored size is one byte, whatever size the compiler gives a
    // bool.
    const std::uint8_t byte = value ? 1 : 0;
    if (m_pkUserDataBlock &&
        !m_pkUserDataBlock->AddEntry(key.c_str(), kUserDataFlags | Entry::ATTRIB_BOOL, 1, 1, &byte, true))
    {
        Report("* PARSE ERROR: %s\n    UserDefinedData at line %d\n    Name = %s\n\t Failed to add!\n", Source(),
               m_kScanner.GetLineNumber(), key.c_str());
    }
}

void NSFParseContext::AddUserDefinedFloats(const std::string& key, std::int32_t count)
{
    std::uint32_t type = 0;
    // The number of floats selects the type code, for example 3 gives 6 and 9 gives 8. Counts
    // without a case of their own, such as 16, get 9.
    switch (count)
    {
    case 1:
        type = 4;
        break;
    case 2:
        type = 5;
        break;
    case 3:
        type = 6;
        break;
    case 4:
        type = 7;
        break;
    case 8:
        type = 12;
        break;
    case 9:
        type = 8;
        break;
    case 12:
        type = 13;
        break;
    default:
        type = 9;
        break;
    }
    // Limits the data to the floats actually gathered. If 4 are declared and 3 were read, 12 bytes
    // are stored, though the type still follows the declared 4.
    const std::uint32_t n = std::min<std::uint32_t>(static_cast<std::uint32_t>(count), m_uiFloatCount);
    if (m_pkUserDataBlock &&
        !m_pkUserDataBlock->AddEntry(key.c_str(), kUserDataFlags | type, n * 4, 4, m_afFloats, true))
    {
        Report("* PARSE ERROR: %s\n    UserDefinedData at line %d\n    Name = %s\n\t Failed to add!\n", Source(),
               m_kScanner.GetLineNumber(), key.c_str());
    }
    ClearValueLists();
}

void NSFParseContext::AddUserDefinedText(const std::string& key, const std::string& text)
{
    // The size is the length of the text without a terminator: "Water" is stored as 5 bytes, so a
    // reader must go by the size.
    const std::uint32_t size = static_cast<std::uint32_t>(text.size());
    if (m_pkUserDataBlock &&
        !m_pkUserDataBlock->AddEntry(key.c_str(), kUserDataFlags | Entry::ATTRIB_STRING, size, size, text.data(), true))
    {
        Report("* PARSE ERROR: %s\n    UserDefinedData at line %d\n    Name = %s\n\t Failed to add!\n", Source(),
               m_kScanner.GetLineNumber(), key.c_str());
    }
}

// ---- Render states ----

void NSFParseContext::BeginRenderStates()
{
    // A pass takes precedence over its implementation. With neither open the group stays null and
    // the states are dropped.
    m_pkStateGroup = nullptr;
    if (m_pkPass)
    {
        m_pkStateGroup = m_pkPass->GetRenderStateGroup();
    }
    else if (m_pkImplementation)
    {
        m_pkStateGroup = m_pkImplementation->GetRenderStateGroup();
    }
}

void NSFParseContext::EndRenderStates()
{
    m_pkStateGroup = nullptr;
}

// An unknown name is reported here and the invalid marker is still returned; SetRenderState tests
// for that marker.
std::uint32_t NSFParseContext::LookupState(const std::string& name)
{
    const std::uint32_t state = LookupRenderState(name.c_str());
    if (state == kNSBRenderStateInvalid)
    {
        Report("* PARSE ERROR: %s\n    InvalidRenderState (%s)\n    at line %d\n", Source(), name.c_str(),
               m_kScanner.GetLineNumber());
    }
    return state;
}

// The same name can mean different values for different states, so the state goes into the lookup.
// An unknown name is reported and gives 0.
std::uint32_t NSFParseContext::LookupStateValue(std::uint32_t state, const std::string& name)
{
    std::uint32_t value = 0;
    if (!LookupRenderStateValue(state, name.c_str(), value))
    {
        Report("* PARSE ERROR: %s\n    Invalid RenderStateValue (%s)\n    at line %d\n", Source(), name.c_str(),
               m_kScanner.GetLineNumber());
        value = 0;
    }
    return value;
}

void NSFParseContext::SetRenderState(const NSFStateValue& entry, bool save)
{
    // An unknown state was reported; stored, it would make the whole file unreadable.
    if (entry.state == kNSBRenderStateInvalid)
    {
        return;
    }
    SetStateIn(m_pkStateGroup, entry, save);
}

// The common end of render, texture stage and sampler states. An entry whose set flag is off, or a
// missing group, changes nothing.
void NSFParseContext::SetStateIn(NSBStateGroup* group, const NSFStateValue& entry, bool save)
{
    if (group && entry.set)
    {
        group->SetState(entry.state, entry.value, save);
    }
}

// Direct3D takes float-valued states as 32-bit integers holding the float's bits: 1.0 is passed as
// 0x3F800000, not as 1.
std::uint32_t NSFParseContext::FloatBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// ---- Constant maps ----

NSBConstantMap* NSFParseContext::CurrentMapFor(std::uint32_t kind)
{
    // Kind 0 is the vertex map, any other kind the pixel map. An open pass hides the map of its
    // implementation, and outside both there is no map.
    if (m_pkPass)
    {
        return kind == 0 ? m_pkPass->GetVertexConstantMap() : m_pkPass->GetPixelConstantMap();
    }
    if (m_pkImplementation)
    {
        return kind == 0 ? m_pkImplementation->GetVertexConstantMap() : m_pkImplementation->GetPixelConstantMap();
    }
    return nullptr;
}

void NSFParseContext::BeginConstantMap(std::uint32_t kind)
{
    // The kind is remembered because the type of a defined constant used as an operand depends on
    // it.
    m_uiConstantMapKind = kind;
    m_pkConstantMap = CurrentMapFor(kind);
}

void NSFParseContext::EndConstantMap()
{
    m_pkConstantMap = nullptr;
}

// A single flag marks the block, with no nesting depth. A nested block is reported as an error and
// the flag stays set.
void NSFParseContext::BeginPlatformBlock()
{
    if (m_bInPlatformBlock)
    {
        Error("Syntax Error: Embedded ConstantMap Platform-block");
    }
    m_bInPlatformBlock = true;
}

// All the entry methods below end here. Inside a platform block the entry goes to the platforms in
// the current mask, outside one to the map as a whole. False means there is no open map or the map
// refused the entry.
bool NSFParseContext::AddMapEntry(const char* key, std::uint32_t flags, std::uint32_t extra,
                                  std::uint32_t shaderRegister, std::uint32_t count, const char* variable,
                                  std::uint32_t dataSize, std::uint32_t dataStride, const void* data)
{
    if (!m_pkConstantMap)
    {
        return false;
    }
    if (m_bInPlatformBlock)
    {
        return m_pkConstantMap->AddEntryForPlatforms(m_uiPlatformMask, key, flags, extra, shaderRegister, count,
                                                     variable, dataSize, dataStride, data, true);
    }
    return m_pkConstantMap->AddEntry(key, flags, extra, shaderRegister, count, variable, dataSize, dataStride, data,
                                     true);
}

void NSFParseContext::AddBoneMatrixEntry(std::uint32_t kind, std::int32_t shaderRegister, const std::string& variable,
                                         std::int32_t first, std::int32_t count)
{
    static const char* const s_apcKeys[4] = {"BoneMatrix3", "BoneMatrix4", "SkinBoneMatrix3", "SkinBoneMatrix4"};
    const std::uint32_t registersPerBone = (kind == 0 || kind == 2) ? 3 : 4;
    // The bone count goes into the high 16 bits and the first bone into the low 16. For kind 0
    // with first bone 4 and 20 bones, extra is 0x00140004 and the entry covers 60 registers.
    const std::uint32_t extra = (static_cast<std::uint32_t>(count) << 16) | static_cast<std::uint32_t>(first);
    AddMapEntry(s_apcKeys[kind & 3], Entry::SCME_MAP_DEFINED, extra, static_cast<std::uint32_t>(shaderRegister),
                static_cast<std::uint32_t>(count) * registersPerBone, variable.empty() ? nullptr : variable.c_str(), 0,
                0, nullptr);
    if (m_pkImplementation)
    {
        m_pkRequirements = m_pkImplementation->GetRequirements();
        // The implementation's requirements must agree with the bone matrices it maps, so the
        // registers per bone are recorded along with a method that separates the first two kinds
        // from the skin kinds.
        m_pkRequirements->m_uiBoneMatrixRegisters = registersPerBone;
        m_pkRequirements->m_uiBoneCalcMethod = kind < 2 ? 1 : 0;
    }
}

void NSFParseContext::AddDefinedEntry(const std::string& key, std::int32_t shaderRegister, const std::string& variable,
                                      std::int32_t extra)
{
    AddMapEntry(key.c_str(), Entry::SCME_MAP_DEFINED, static_cast<std::uint32_t>(extra),
                static_cast<std::uint32_t>(shaderRegister), 0, variable.empty() ? nullptr : variable.c_str(), 0, 0,
                nullptr);
}

void NSFParseContext::AddAttributeEntry(const std::string& key, std::int32_t shaderRegister, std::int32_t count,
                                        std::int32_t extra)
{
    std::uint32_t type = 0;
    if (m_pkShader)
    {
        // The shader's own attributes are searched before the global ones, so a local name hides a
        // global one. When neither table has it, the entry is added with type 0.
        type = AttributeType(m_pkShader->Attributes(), key);
        if (type == 0)
        {
            type = AttributeType(m_pkShader->GlobalAttributes(), key);
        }
    }
    AddMapEntry(key.c_str(), Entry::SCME_MAP_ATTRIBUTE | type, static_cast<std::uint32_t>(extra),
                static_cast<std::uint32_t>(shaderRegister), static_cast<std::uint32_t>(count), nullptr, 0, 0, nullptr);
}

// The gathered floats are the entry's data, four bytes each, so four floats give 16 bytes. They
// are cleared afterwards so that the next entry does not inherit them.
void NSFParseContext::AddConstantEntry(const std::string& key, std::int32_t shaderRegister, std::int32_t count)
{
    AddMapEntry(key.c_str(), Entry::SCME_MAP_CONSTANT, 0, static_cast<std::uint32_t>(shaderRegister),
                static_cast<std::uint32_t>(count), nullptr, m_uiFloatCount * 4, 4, m_afFloats);
    ClearFloats();
}

void NSFParseContext::AddGlobalEntry(const std::string& key, std::int32_t shaderRegister, std::int32_t count)
{
    bool failed = !m_pkConstantMap || !m_pkShader;
    if (!failed)
    {
        const NiShaderAttributeDesc* attribute = m_pkShader->GlobalAttributes().GetAttributeByName(key.c_str());
        if (attribute)
        {
            // Holds the largest kind, a 4x4 matrix of 64 bytes. The attribute's present value is
            // read into these locals, and they live only for this block, so the data pointer is
            // good only during the AddMapEntry call.
            float values[16] = {};
            std::uint32_t size = 0;
            std::uint32_t word = 0;
            bool flag = false;
            std::uint8_t byte = 0;
            // Float kinds use the array; the bool and integer cases point this at their own
            // variable instead.
            const void* data = values;
            switch (attribute->Kind())
            {
            case NiShaderAttributeDesc::ATTRIB_TYPE_BOOL:
                attribute->ReadBool(flag);
                byte = flag ? 1 : 0;
                data = &byte;
                size = 1;
                break;
            case NiShaderAttributeDesc::ATTRIB_TYPE_UNSIGNEDINT:
                attribute->ReadUnsignedInt(word);
                data = &word;
                size = 4;
                break;
            case NiShaderAttributeDesc::ATTRIB_TYPE_FLOAT:
                attribute->ReadFloat(values[0]);
                size = 4;
                break;
            case NiShaderAttributeDesc::ATTRIB_TYPE_POINT2:
                attribute->ReadPoint2(values);
                size = 8;
                break;
            case NiShaderAttributeDesc::ATTRIB_TYPE_POINT3:
                attribute->ReadPoint3(values);
                size = 12;
                break;
            case NiShaderAttributeDesc::ATTRIB_TYPE_POINT4:
                attribute->ReadPoint4(values);
                size = 16;
                break;
            case NiShaderAttributeDesc::ATTRIB_TYPE_MATRIX3:
                attribute->ReadMatrix3(values);
                size = 36;
                break;
            case NiShaderAttributeDesc::ATTRIB_TYPE_MATRIX4:
                attribute->ReadMatrix4(values);
                size = 64;
                break;
            case NiShaderAttributeDesc::ATTRIB_TYPE_COLOR:
                attribute->ReadColor(values);
                size = 16;
                break;
            // A kind that has no case here cannot be turned into constant data and is reported as
            // an error below.
            default:
                failed = true;
                break;
            }
            if (!failed)
            {
                failed = !AddMapEntry(key.c_str(), Entry::SCME_MAP_GLOBAL | attribute->Kind(), 0,
                                      static_cast<std::uint32_t>(shaderRegister), static_cast<std::uint32_t>(count),
                                      nullptr, size, size, data);
            }
        }
    }
    if (failed)
    {
        Error("Syntax Error: AddGlobalAttributeToConstantMap!");
    }
    ClearFloats();
}

// One check per step: the operand exists, its kind is allowed, its index fits, its type can be
// computed with. The steps must run in order and stop at the first failure, since later ones use
// the entry without testing for null. The caller must also have an open map.
bool NSFParseContext::OperatorOperand(const std::string& key, std::uint32_t& index, std::uint32_t& type, int step)
{
    const NSBConstantMap::NSBCM_Entry* entry = m_pkConstantMap->FindEntry(key.c_str());
    if (step == 1)
    {
        return entry != nullptr;
    }
    const std::uint32_t kind = entry->GetKind();
    if (step == 2)
    {
        // An operator entry is not among the accepted kinds, so the result of one operator cannot
        // be the operand of another.
        return kind == Entry::SCME_MAP_CONSTANT || kind == Entry::SCME_MAP_DEFINED ||
               kind == Entry::SCME_MAP_ATTRIBUTE || kind == Entry::SCME_MAP_GLOBAL;
    }
    if (step == 3)
    {
        // The index has twelve bits in the operator's word.
        const std::int32_t position = EntryIndex(*m_pkConstantMap, key);
        index = static_cast<std::uint32_t>(position);
        // Accepts 0 to 4095. A larger index would run into the neighboring bits when
        // AddOperatorEntry packs the word.
        return position >= 0 && position < 0x1000;
    }
    type = entry->GetAttributeType();
    if (kind == Entry::SCME_MAP_DEFINED)
    {
        // The type of a defined constant is looked up by its key for vertex maps; in pixel maps it
        // is taken to be a four-component point.
        type = m_uiConstantMapKind == 0 ? VertexDefinedType(*entry) : Entry::ATTRIB_POINT4;
    }
    return type != Entry::ATTRIB_UNDEFINED && type != Entry::ATTRIB_BOOL && type != Entry::ATTRIB_STRING &&
           type != Entry::ATTRIB_TEXTURE;
}

bool NSFParseContext::AddOperatorEntry(const std::string& key, std::int32_t shaderRegister, std::int32_t count,
                                       const std::string& left, std::uint32_t operation, const std::string& right,
                                       std::uint32_t modifiers)
{
    bool added = false;
    if (m_pkConstantMap)
    {
        static const char* const s_apcStepErrors[4] = {"CM_Operator operand not found\n",
                                                       "CM_Operator operand INVALID TYPE\n",
                                                       "CM_Operator operand INVALID INDEX\n", "Invalid Operator Type"};
        std::uint32_t leftIndex = 0;
        std::uint32_t rightIndex = 0;
        std::uint32_t leftType = 0;
        std::uint32_t rightType = 0;
        bool valid = true;
        // Both operands pass one step before either goes on to the next, and the step number
        // selects the message. If the left operand fails, the right one is not examined in that
        // step.
        for (int step = 1; step <= 4 && valid; ++step)
        {
            valid =
                OperatorOperand(left, leftIndex, leftType, step) && OperatorOperand(right, rightIndex, rightType, step);
            if (!valid)
            {
                Error(s_apcStepErrors[step - 1]);
            }
        }
        if (valid)
        {
            const std::uint32_t result = OperatorResultType(operation, leftType, rightType);
            if (result == 0)
            {
                Error("Invalid Operator - Result was invalid");
            }
            else
            {
                // The left index fills bits 0 to 11, the right one bits 12 to 23, and the
                // operation and modifiers are added on top. Indices 2 and 5 with operation
                // 0x10000000 and no modifiers give 0x10005002.
                const std::uint32_t extra = leftIndex | (rightIndex << 12) | operation | modifiers;
                added = AddMapEntry(key.c_str(), Entry::SCME_MAP_OPERATOR | result, extra,
                                    static_cast<std::uint32_t>(shaderRegister), static_cast<std::uint32_t>(count),
                                    nullptr, 0, 0, nullptr);
            }
        }
    }
    // Any failure ends with this general error, so a bad operand raises the error count twice:
    // once for the precise cause and once here.
    if (!added)
    {
        Error("Syntax Error: SetupOperatorEntry!");
    }
    return added;
}

// Returns the type of the result, or 0 when the operation cannot combine the two types. Only types
// 3 to 10 take part, which also keeps the table indices below within 0 to 7.
std::uint32_t NSFParseContext::OperatorResultType(std::uint32_t operation, std::uint32_t left, std::uint32_t right)
{
    if (left < 3 || left > 10 || right < 3 || right > 10)
    {
        return 0;
    }
    const auto scalar = [](std::uint32_t type) { return type == 3 || type == 4; };
    switch (operation)
    {
    case 0x10000000u:
    {
        // Rows: left type 3 ... 10; columns: right type 3 ... 10.
        static const std::uint8_t s_aaucMultiply[8][8] = {{3, 4, 5, 6, 7, 8, 9, 10}, {4, 4, 5, 6, 7, 8, 9, 10},
                                                          {5, 5, 5, 0, 0, 0, 0, 0},  {6, 6, 0, 6, 0, 6, 0, 0},
                                                          {7, 7, 0, 0, 7, 0, 7, 0},  {8, 8, 0, 6, 0, 8, 0, 0},
                                                          {9, 9, 0, 0, 7, 0, 9, 10}, {10, 10, 0, 0, 10, 0, 10, 10}};
        // Types start at 3, so 3 is subtracted for the index. Left 6 with right 8 reads row 3,
        // column 5 and gives 6: three floats times a nine-float matrix give three floats again.
        return s_aaucMultiply[left - 3][right - 3];
    }
    case 0x20000000u:
        if (scalar(left) && scalar(right))
        {
            return 4;
        }
        // The order of operands matters: left 7 with right 4 gives 7, but left 4 with right 7
        // falls through to 0. Types 8 and 9 are not accepted on the left.
        if (left == 5 || left == 6 || left == 7 || left == 10)
        {
            return (scalar(right) || right == left) ? left : 0;
        }
        return 0;
    case 0x30000000u:
    case 0x40000000u:
        // Two scalars stay type 3 only if both are; a mix gives 4. Other types must be equal: 9
        // with 9 gives 9, while 6 with 7 gives 0.
        if (scalar(left) && scalar(right))
        {
            return (left == 3 && right == 3) ? 3 : 4;
        }
        return left == right ? left : 0;
    default:
        return 0;
    }
}

// ---- Programs and passes ----

void NSFParseContext::SetProgram(bool pixel, std::uint32_t platforms, const std::string& file,
                                 const std::string* entryPoint, const std::string* target)
{
    if (!m_pkPass)
    {
        return;
    }
    NSBPass::ProgramNames& names = pixel ? m_pkPass->PixelProgram() : m_pkPass->VertexProgram();
    // The platforms are bits and may be combined: a mask with DX8 and DX9 stores the same file
    // name in both slots.
    if (platforms & NSBConstantMap::PLATFORM_XBOX)
    {
        names.m_akFile[NSBPass::PROGRAM_XBOX] = file;
    }
    if (platforms & NSBConstantMap::PLATFORM_DX8)
    {
        names.m_akFile[NSBPass::PROGRAM_DX8] = file;
    }
    if (platforms & NSBConstantMap::PLATFORM_DX9)
    {
        names.m_akFile[NSBPass::PROGRAM_DX9] = file;
    }
    // Entry point and target are held once per program and not per platform, so a later call
    // replaces them for all. A null pointer leaves the earlier value in place.
    if (entryPoint)
    {
        names.m_kEntryPoint = *entryPoint;
    }
    if (target)
    {
        names.m_kTarget = *target;
    }
}

void NSFParseContext::SetProgramEntryPoint(bool pixel, const std::string& name)
{
    if (m_pkPass)
    {
        (pixel ? m_pkPass->PixelProgram() : m_pkPass->VertexProgram()).m_kEntryPoint = name;
    }
}

void NSFParseContext::SetProgramTarget(bool pixel, const std::string& name)
{
    if (m_pkPass)
    {
        (pixel ? m_pkPass->PixelProgram() : m_pkPass->VertexProgram()).m_kTarget = name;
    }
}

void NSFParseContext::SetSoftwareVertexProcessing(bool software)
{
    if (m_pkPass)
    {
        m_pkPass->SetSoftwareVertexProcessing(software);
    }
}

// Passes are taken by position: the running index, reset by BeginImplementation, selects the pass,
// which is made if it is not there yet.
void NSFParseContext::BeginPass()
{
    m_pkPass = m_pkImplementation ? m_pkImplementation->GetPass(m_uiPassIndex, true) : nullptr;
}

// Clearing the pass gives the scope back to the implementation, so states, maps and user data that
// follow belong to it.
void NSFParseContext::EndPass()
{
    ++m_uiPassIndex;
    m_pkPass = nullptr;
}

// ---- Texture stages and samplers ----

void NSFParseContext::BeginStage(std::int32_t index, bool stage)
{
    // Cleared before the checks, so that after a bad index the entries are dropped and do not
    // change the previous stage.
    m_pkStage = nullptr;
    if (!m_pkPass)
    {
        return;
    }
    if (index < 0 || index >= kStageLimit)
    {
        // Slots up to the index would be made: only Direct3D 9's sixteen exist.
        Report("* PARSE ERROR: %s\n    %s %d at line %d\n    OUT OF RANGE - its entries are dropped\n", Source(),
               stage ? "Stage" : "Sampler", index, m_kScanner.GetLineNumber());
        return;
    }
    m_pkStage = m_pkPass->GetStage(static_cast<std::uint32_t>(index), true);
    if (stage)
    {
        // A texture stage starts with its transformation off, and the transform methods below turn
        // it on again, so they must come after this call. A sampler leaves the setting as it was.
        m_pkStage->SetUseTextureTransformation(false);
    }
}

void NSFParseContext::SetStageState(const NSFStateValue& entry, bool save)
{
    SetStateIn(m_pkStage ? m_pkStage->GetTextureStageGroup() : nullptr, entry, save);
}

void NSFParseContext::SetSamplerState(const NSFStateValue& entry, bool save)
{
    SetStateIn(m_pkStage ? m_pkStage->GetSamplerStageGroup() : nullptr, entry, save);
}

void NSFParseContext::UseMapTexCoordIndex()
{
    // The bit is added to the flags already present. It lies outside the range SetTextureMap
    // clears, so the two calls may come in either order.
    if (m_pkStage)
    {
        m_pkStage->SetTextureFlags(m_pkStage->GetTextureFlags() | 0x10000000u);
    }
}

void NSFParseContext::UseTextureTransform()
{
    if (m_pkStage)
    {
        m_pkStage->SetUseTextureTransformation(true);
    }
}

void NSFParseContext::SetTextureMap(std::uint32_t map)
{
    if (m_pkStage)
    {
        // Bits 20 to 27 are cleared first so that an earlier map choice does not mix with the new
        // one; the other flags are kept.
        m_pkStage->SetTextureFlags((m_pkStage->GetTextureFlags() & ~0x0FF00000u) | map);
    }
}

void NSFParseContext::SetTextureAttribute(const std::string& name)
{
    if (!m_pkStage || !m_pkShader)
    {
        return;
    }
    // Only the shader's own attributes are searched, and the texture attribute must be declared
    // before the stage that uses it. An unknown name or another kind leaves the stage unchanged.
    // Slot 3 is passed on as 0x2000003.
    const NiShaderAttributeDesc* attribute = m_pkShader->Attributes().GetAttributeByName(name.c_str());
    std::uint32_t slot = 0;
    const char* file = nullptr;
    if (attribute && attribute->ReadTexture(slot, file))
    {
        SetTextureMap(slot | 0x2000000u);
    }
}

void NSFParseContext::SetGlobalTextureTransform(std::uint32_t option, const std::string& name)
{
    if (m_pkStage)
    {
        // The added bit marks a transformation found by global name; SetConstantTextureTransform
        // adds 0x20000000 instead, for a matrix stored in the stage.
        m_pkStage->SetTextureTransformFlags(option | 0x10000000u);
        m_pkStage->SetGlobalName(name);
        m_pkStage->SetUseTextureTransformation(true);
    }
}

void NSFParseContext::SetConstantTextureTransform(std::uint32_t option)
{
    if (m_pkStage)
    {
        float matrix[16];
        // Values missing from the sixteen become 0, so a full matrix has to be written out in the
        // text.
        CopyPadded(m_afFloats, m_uiFloatCount, 16, matrix);
        m_pkStage->SetTextureTransformFlags(option | 0x20000000u);
        m_pkStage->SetTextureTransformation(matrix);
        m_pkStage->SetUseTextureTransformation(true);
    }
    // Done even when no stage is open, so the unused numbers do not end up in the next statement.
    ClearFloats();
}

// Each letter adds its own bit, so order, case and repeats do not matter, and other characters are
// ignored. "RG" gives 0x60000000 and "rgba" gives 0xF0000000.
std::uint32_t NSFParseContext::ColorSignBits(const std::string& name)
{
    std::uint32_t bits = 0;
    for (const char c : name)
    {
        switch (c)
        {
        case 'R':
        case 'r':
            bits |= 0x20000000u;
            break;
        case 'G':
        case 'g':
            bits |= 0x40000000u;
            break;
        case 'B':
        case 'b':
            bits |= 0x80000000u;
            break;
        case 'A':
        case 'a':
            bits |= 0x10000000u;
            break;
        default:
            break;
        }
    }
    return bits;
}
