#pragma once
// Everything one parse of a text shader file works with: the scanner, the shaders built so far
// (in file order), the objects the parser is inside of, the value lists of the line being read,
// and the error count. The grammar's actions call the operations below. One context belongs to
// one compile run, so runs never share parse state.
#include "engine/shaderlibs/nsf/NSFParsedShader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NSBAttributeList;
class NSBConstantMap;
class NSBHardwareRequirements;
class NSBImplementation;
class NSBPackingDef;
class NSBPass;
class NSBStateGroup;
class NSBTextureStage;
class NSBUserDefinedDataBlock;
class NSBUserDefinedDataSet;
class NSFScanner;
struct NSFStateValue;

class NSFParseContext
{
public:
    // The value lists keep at most 63 values each; further values are dropped.
    static constexpr std::uint32_t kValueListLimit = 63;
    // Texture stages and samplers beyond Direct3D 9's sixteen are refused.
    static constexpr std::int32_t kStageLimit = 16;
    // Streams from 64 up cannot be declared.
    static constexpr std::int32_t kStreamLimit = 64;

    explicit NSFParseContext(NSFScanner& scanner) : m_kScanner(scanner) {}

    NSFScanner& Scanner() { return m_kScanner; }
    // The shaders of the last parse, in file order.
    std::vector<std::unique_ptr<NSFParsedShader>>& ParsedShaders() { return m_kParsedShaders; }
    void ClearParsedShaders() { m_kParsedShaders.clear(); }
    // The errors counted in this parse; 0 when there were none.
    std::int32_t GetErrorCount() const { return m_iErrorCount; }
    // Every message of the last parse as it was passed on (reported problems and errors).
    const std::vector<std::string>& Messages() const { return m_kMessages; }

    // The parse's start: no errors, no messages.
    void BeginParse();
    // Counted error: printed, sent to the debugger channel and passed to the shader system.
    void Error(const char* message);
    // Passed to the shader system without counting (the file still succeeds).
    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // File and shader structure.
    void BeginShader(const std::string& name);
    void SetShaderDescription(const std::string& text);
    void EndShader();

    // Attribute tables and the value lists.
    void BeginAttributeTable(bool global);
    void EndAttributeTable();
    void ClearValueLists();
    void ClearFloats() { m_uiFloatCount = 0; }
    void PushFloat(float value);
    void PushRangeLow(float value);
    void PushRangeHigh(float value);
    void SetRanged(bool ranged) { m_bRanged = ranged; }
    void AddBoolAttribute(const std::string& name, bool hidden, bool value);
    void AddUnsignedIntAttribute(const std::string& name, bool hidden, std::int32_t value);
    void AddFloatAttribute(const std::string& name, bool hidden, float value);
    void AddPointAttribute(const std::string& name, bool hidden, std::uint32_t count);
    void AddMatrixAttribute(const std::string& name, bool hidden, std::uint32_t rows);
    void AddColorAttribute(const std::string& name, bool hidden, bool alpha);
    void AddTextureAttribute(const std::string& name, bool hidden, std::int32_t slot, const std::string& file);

    // Packing definitions.
    void BeginPackingDefinition(const std::string& name);
    void EndPackingDefinition();
    void SetPackingStream(std::int32_t stream);
    void SetPackingFixedFunction(bool fixedFunction);
    void AddPackingEntry(std::int32_t shaderRegister, std::uint32_t input, std::uint32_t type,
                         std::uint32_t tessellator, std::uint32_t usage, std::int32_t usageIndex);
    void DeclarePackingDefinition(const std::string& name);

    // Implementations and requirements.
    void BeginImplementation(const std::string& name);
    void SetImplementationDescription(const std::string& text);
    void EndImplementation();
    void SetClassName(const std::string& name);
    void BeginRequirements();
    void EndRequirements();
    void SetVertexShaderVersion(std::uint32_t version);
    void SetPixelShaderVersion(std::uint32_t version);
    void SetUserVersion(std::uint32_t version);
    void SetPlatforms(std::uint32_t platforms);
    void SetBonesPerPartition(std::int32_t bones);
    void SetBinormalTangentMethod(std::uint32_t method);
    void SetRequirementFlag(const std::string& name, bool value);
    // "DX8" 1, "DX9" 2, "XBOX" 4 (without regard to case); 0 for any other name.
    static std::uint32_t PlatformBit(const std::string& name);

    // User-defined data.
    void BeginUserDefinedData(const std::string& name);
    void EndUserDefinedData();
    void AddUserDefinedInt(const std::string& key, std::int32_t value);
    void AddUserDefinedBool(const std::string& key, bool value);
    void AddUserDefinedFloats(const std::string& key, std::int32_t count);
    void AddUserDefinedText(const std::string& key, const std::string& text);

    // Render states.
    void BeginRenderStates();
    void EndRenderStates();
    // The state's number; an unknown name is reported and gives 0x7FFFFFFF.
    std::uint32_t LookupState(const std::string& name);
    // The value's number; a name the state does not know is reported and gives 0.
    std::uint32_t LookupStateValue(std::uint32_t state, const std::string& name);
    void SetRenderState(const NSFStateValue& entry, bool save);
    static std::uint32_t FloatBits(float value);

    // Constant maps.
    void BeginConstantMap(std::uint32_t kind);
    void EndConstantMap();
    void BeginPlatformBlock();
    void SetPlatformMask(std::uint32_t mask) { m_uiPlatformMask = mask; }
    std::uint32_t PlatformMask() const { return m_uiPlatformMask; }
    void EndPlatformBlock() { m_bInPlatformBlock = false; }
    // Kind 0 BoneMatrix3, 1 BoneMatrix4, 2 SkinBoneMatrix3, 3 SkinBoneMatrix4.
    void AddBoneMatrixEntry(std::uint32_t kind, std::int32_t shaderRegister, const std::string& variable,
                            std::int32_t first, std::int32_t count);
    void AddDefinedEntry(const std::string& key, std::int32_t shaderRegister, const std::string& variable,
                         std::int32_t extra);
    void AddAttributeEntry(const std::string& key, std::int32_t shaderRegister, std::int32_t count, std::int32_t extra);
    void AddConstantEntry(const std::string& key, std::int32_t shaderRegister, std::int32_t count);
    void AddGlobalEntry(const std::string& key, std::int32_t shaderRegister, std::int32_t count);
    // False when the entry could not be made (its errors are counted).
    bool AddOperatorEntry(const std::string& key, std::int32_t shaderRegister, std::int32_t count,
                          const std::string& left, std::uint32_t operation, const std::string& right,
                          std::uint32_t modifiers);
    // The result type of an operator on two attribute types; 0 when the operation is invalid.
    static std::uint32_t OperatorResultType(std::uint32_t operation, std::uint32_t left, std::uint32_t right);

    // Programs and passes.
    void SetProgram(bool pixel, std::uint32_t platforms, const std::string& file, const std::string* entryPoint,
                    const std::string* target);
    void SetProgramEntryPoint(bool pixel, const std::string& name);
    void SetProgramTarget(bool pixel, const std::string& name);
    void SetSoftwareVertexProcessing(bool software);
    void BeginPass();
    void EndPass();

    // Texture stages and samplers.
    void BeginStage(std::int32_t index, bool stage);
    void EndStage() { m_pkStage = nullptr; }
    void SetStageState(const NSFStateValue& entry, bool save);
    void SetSamplerState(const NSFStateValue& entry, bool save);
    void UseMapTexCoordIndex();
    void UseTextureTransform();
    void SetTextureMap(std::uint32_t map);
    void SetTextureAttribute(const std::string& name);
    void SetGlobalTextureTransform(std::uint32_t option, const std::string& name);
    void SetConstantTextureTransform(std::uint32_t option);
    // R 0x20000000, G 0x40000000, B 0x80000000, A 0x10000000 for each letter the name holds.
    static std::uint32_t ColorSignBits(const std::string& name);

private:
    void ResetShaderState();
    NSBConstantMap* CurrentMapFor(std::uint32_t kind);
    bool AddMapEntry(const char* key, std::uint32_t flags, std::uint32_t extra, std::uint32_t shaderRegister,
                     std::uint32_t count, const char* variable, std::uint32_t dataSize, std::uint32_t dataStride,
                     const void* data);
    // An operand's index and type, or an error counted (false).
    bool OperatorOperand(const std::string& key, std::uint32_t& index, std::uint32_t& type, int step);
    void SetStateIn(NSBStateGroup* group, const NSFStateValue& entry, bool save);
    const char* Source() const;

    NSFScanner& m_kScanner;
    std::vector<std::unique_ptr<NSFParsedShader>> m_kParsedShaders;
    std::vector<std::string> m_kMessages;
    std::int32_t m_iErrorCount = 0;

    NSBShader* m_pkShader = nullptr;
    NSFParsedShader* m_pkParsedShader = nullptr;
    NSBAttributeList* m_pkAttributeTable = nullptr;
    bool m_bGlobalTable = false;
    NSBPackingDef* m_pkPackingDef = nullptr;
    std::uint32_t m_uiStream = 0;
    bool m_bStreamValid = true;
    bool m_bFixedFunction = false;
    NSBImplementation* m_pkImplementation = nullptr;
    std::uint32_t m_uiNextImplementation = 0;
    NSBPass* m_pkPass = nullptr;
    std::uint32_t m_uiPassIndex = 0;
    NSBHardwareRequirements* m_pkRequirements = nullptr;
    NSBStateGroup* m_pkStateGroup = nullptr;
    NSBConstantMap* m_pkConstantMap = nullptr;
    std::uint32_t m_uiConstantMapKind = 0;
    bool m_bInPlatformBlock = false;
    std::uint32_t m_uiPlatformMask = 0;
    NSBTextureStage* m_pkStage = nullptr;
    NSBUserDefinedDataSet* m_pkUserDataSet = nullptr;
    NSBUserDefinedDataBlock* m_pkUserDataBlock = nullptr;

    float m_afFloats[64] = {};
    std::uint32_t m_uiFloatCount = 0;
    float m_afRangeLow[64] = {};
    std::uint32_t m_uiRangeLowCount = 0;
    float m_afRangeHigh[64] = {};
    std::uint32_t m_uiRangeHighCount = 0;
    bool m_bRanged = false;
};

// Runs the generated parser over the scanner's input: 0 accepted, 1 aborted after a syntax
// error, 2 out of parse stack.
int NSFRunParser(NSFParseContext& context);
