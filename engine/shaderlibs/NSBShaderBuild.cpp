// Building a Direct3D shader from a binary shader: the hardware test, the choice of
// implementation and the filling of an NiBinaryShader.
#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DTextureStage.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/NSBHardwareCaps.h"
#include "engine/shaderlibs/NSBShader.h"
#include "engine/shaderlibs/NSBStateConversion.h"
#include "engine/shaderlibs/NiBinaryShader.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace
{
// One hook shared by all binary shaders. It is never null, since SetCreateClassFunction puts the
// default in place of null, and GetD3DShader therefore calls it unchecked.
NSBShader::CreateClassFunction s_pfnCreateClass = &NSBShader::DefaultCreateNiBinaryShader;

// The engine's debug messages of the build, which nothing shows; the shader keeps those of its
// last build for inspection.
void BuildMessage(std::string* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void BuildMessage(std::string* log, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char text[1024];
    // Longer messages are cut to 1023 characters and the terminator.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    // Passed as an argument and not as the format, because a shader or class name within the text
    // may hold a percent sign.
    ShaderDebugMessage("%s", text);
    if (log)
    {
        *log += text;
    }
}

// Versions as packed numbers that compare as plain unsigned values, higher meaning newer within
// one kind.
struct Versions
{
    std::uint32_t m_uiPixel;
    std::uint32_t m_uiVertex;
    std::uint32_t m_uiUser;
};

// A version of 0 means that none was given and becomes the lowest value of its kind: pixel 0 turns
// into 0xFFFF0000, which is below 0xFFFF0200. Without this, 0 would lack the upper half that
// Direct3D 9 version numbers carry and would compare wrongly with them.
Versions RequiredVersions(const NSBImplementation& implementation)
{
    const NSBHardwareRequirements* requirements = implementation.Requirements();
    const NSBHardwareRequirements none;
    const NSBHardwareRequirements& r = requirements ? *requirements : none;
    return {r.m_uiPSVersion ? r.m_uiPSVersion : 0xFFFF0000u, r.m_uiVSVersion ? r.m_uiVSVersion : 0xFFFE0000u,
            r.m_uiUserVersion ? r.m_uiUserVersion : 0xFFFE0000u};
}

// Global transforms of stages (kind 1 in bits 28-31) of the implementation's passes.
template <class Visit> void ForEachGlobalStage(NSBImplementation& implementation, Visit visit)
{
    for (std::uint32_t p = 0; p < implementation.GetPassCount(); ++p)
    {
        NSBPass* pass = implementation.GetPass(p, false);
        // A missing pass ends this loop at once through the pass test in the condition.
        for (std::uint32_t s = 0; pass && s < pass->GetStageCount(); ++s)
        {
            NSBTextureStage* stage = pass->GetStage(s, false);
            // A missing stage counts as flags 0, which lies outside the range tested next. For
            // example, 0x10000002 is visited and 0x20000000 is not.
            const std::uint32_t flags = stage ? stage->GetTextureTransformFlags() : 0;
            if (flags >= 0x10000000 && flags <= 0x1FFFFFFF)
            {
                visit(*stage);
            }
        }
    }
}

bool FillStage(NiD3DTextureStage& stage, const NSBTextureStage& source)
{
    stage.SetStage(source.GetStage());
    stage.SetTextureSelector(source.GetTextureFlags());
    const std::string& global = source.GetGlobalName();
    // The global is looked up by name at this moment, so it must already be registered;
    // GetD3DShader does that before it fills the shader. An empty name passes null.
    stage.ChooseTransformSource(source.GetTextureTransformFlags(),
                                global.empty() ? nullptr : LookUpGlobalShaderConstant(global.c_str()));
    if (const NSBStateGroup* states = source.TextureStageGroup(); states && states->GetStateCount() > 0)
    {
        NSBStateConversion::SetupTextureStageGroup(*states, stage);
    }
    if (const NSBStateGroup* samplers = source.SamplerStageGroup(); samplers && samplers->GetStateCount() > 0)
    {
        NSBStateConversion::SetupSamplerStateGroup(*samplers, stage);
    }
    D3DMATRIX matrix;
    const float* values = source.GetTextureTransformation();
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // The source holds 16 floats row by row: row 2, column 3 is read from values[11].
            matrix.m[row][column] = values[row * 4 + column];
        }
    }
    stage.SetTransform(matrix);
    return true;
}

// Fills one pass from its record. On false the pass may be partly filled, and the caller gives up
// the whole build.
bool FillPass(NiD3DPass& pass, NSBPass& source, NiD3DRendererServices* renderer, NiShaderDesc* description)
{
    if (const NSBStateGroup* states = source.RenderStateGroup(); states && states->GetStateCount() > 0)
    {
        RenderStateSet* set = RenderStateSet::Obtain();
        if (!NSBStateConversion::SetupRenderStateGroup(*states, *set))
        {
            // The pass has not been given the set yet, so this path has to release it itself.
            set->Release();
            return false;
        }
        pass.AdoptRenderStateSet(set);
    }
    // Assigned even when the source has no map, so that nothing the pass held before stays in it.
    pass.m_spPixelConstantMap =
        source.PixelConstantMap() ? source.PixelConstantMap()->GetD3DSCM_Pixel(renderer, description) : nullptr;
    pass.m_spVertexConstantMap =
        source.VertexConstantMap() ? source.VertexConstantMap()->GetD3DSCM_Vertex(renderer, description) : nullptr;
    const NSBPass::ProgramNames& pixel = source.PixelProgram();
    const NSBPass::ProgramNames& vertex = source.VertexProgram();
    pass.StorePixelProgramFile(pixel.m_akFile[NSBPass::PROGRAM_DX9].c_str());
    pass.StorePixelEntryPoint(pixel.m_kEntryPoint.c_str());
    pass.StorePixelTarget(pixel.m_kTarget.c_str());
    pass.StoreVertexProgramFile(vertex.m_akFile[NSBPass::PROGRAM_DX9].c_str());
    pass.StoreVertexEntryPoint(vertex.m_kEntryPoint.c_str());
    pass.StoreVertexTarget(vertex.m_kTarget.c_str());
    pass.m_bSoftwareVP = source.GetSoftwareVertexProcessing();

    // A stage count equal to the device's limit still passes; with a limit of 8, a ninth stage
    // fails the pass.
    if (!renderer || source.GetStageCount() > renderer->GetDeviceCaps().MaxTextureBlendStages)
    {
        return false;
    }
    for (std::uint32_t i = 0; i < source.GetStageCount(); ++i)
    {
        const NSBTextureStage* nsbStage = source.GetStage(i, false);
        if (!nsbStage)
        {
            // Only this position is skipped; later stages keep their own index and do not move
            // down.
            continue;
        }
        NiD3DTextureStagePtr stage = pass.GetStage(i);
        if (!stage)
        {
            stage = NiD3DTextureStage::Obtain();
        }
        // PutStage reports success as 0, unlike the bool results around it.
        if (!FillStage(*stage, *nsbStage) || pass.PutStage(i, stage) != 0)
        {
            return false;
        }
    }
    return true;
}

// Copies the implementation's settings, constant maps, render states and passes into the shader.
// It stops at the first failure and leaves the shader half filled, so the caller must discard it.
bool SetupFromImplementation(NiBinaryShader& shader, NSBImplementation& implementation, NiD3DRendererServices* renderer,
                             NiShaderDesc* description)
{
    const NSBHardwareRequirements none;
    const NSBHardwareRequirements& requirements = implementation.Requirements() ? *implementation.Requirements() : none;
    shader.m_bUsesEngineRenderState = requirements.m_bUsesNiRenderState;
    shader.m_bUsesEngineLightState = requirements.m_bUsesNiLightState;
    shader.SetBonesPerPartition(requirements.m_uiBonesPerPartition);
    shader.SetBinormalTangentMethod(requirements.m_uiBinormalTangentMethod);
    shader.SetBoneMatrixRegisters(requirements.m_uiBoneMatrixRegisters);
    shader.SetBoneCalcMethod(requirements.m_uiBoneCalcMethod);

    shader.m_spPixelConstantMap = implementation.PixelConstantMap()
                                      ? implementation.PixelConstantMap()->GetD3DSCM_Pixel(renderer, description)
                                      : nullptr;
    shader.m_spVertexConstantMap = implementation.VertexConstantMap()
                                       ? implementation.VertexConstantMap()->GetD3DSCM_Vertex(renderer, description)
                                       : nullptr;

    // Stays null when the implementation has no render states, and the shader is then given null.
    RenderStateSet* set = nullptr;
    if (const NSBStateGroup* states = implementation.RenderStateGroup(); states && states->GetStateCount() > 0)
    {
        set = RenderStateSet::Obtain();
        if (!NSBStateConversion::SetupRenderStateGroup(*states, *set))
        {
            set->Release();
            return false;
        }
    }
    shader.AdoptRenderStateSet(set);

    // Counts the passes actually stored, so gaps close up: if pass 1 of three is missing, source
    // passes 0 and 2 become shader passes 0 and 1.
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < implementation.GetPassCount(); ++i)
    {
        NSBPass* source = implementation.GetPass(i, false);
        if (!source)
        {
            continue;
        }
        // TestHardware left this mark on the implementation. It has to reach the source pass
        // before FillPass, which copies the pass's own flag into the Direct3D pass.
        if (implementation.GetSoftwareVP())
        {
            source->SetSoftwareVertexProcessing(true);
        }
        NiD3DPassPtr pass = NiD3DPass::TakePooledPass();
        if (!FillPass(*pass, *source, renderer, description))
        {
            return false;
        }
        shader.PutPass(next++, pass);
    }
    return true;
}
} // namespace

void NSBShader::SetCreateClassFunction(CreateClassFunction function)
{
    s_pfnCreateClass = function ? function : &DefaultCreateNiBinaryShader;
}

NiD3DShader* NSBShader::DefaultCreateNiBinaryShader(const char* className)
{
    // An empty class name is the ordinary case and passes without a message. The null result makes
    // GetD3DShader create a plain NiBinaryShader in both cases.
    if (className && *className)
    {
        BuildMessage(nullptr,
                     "NSBShader::DefaultCreateNiBinaryShader called for class name %s\n   Did you intend to have a "
                     "callback set for this???\n",
                     className);
    }
    return nullptr;
}

// Compares the needed versions with the device's minimum and maximum, and looks at the current
// versions only to tell 1 from 2. The call also changes the implementation: it may set the
// software vertex processing mark that FindBestImplementation and SetupFromImplementation read
// later.
std::uint32_t NSBShader::TestHardware(NSBImplementation* implementation, const NSBHardwareCaps& caps)
{
    if (!implementation)
    {
        return 0;
    }
    const NSBHardwareRequirements none;
    const NSBHardwareRequirements& requirements =
        implementation->Requirements() ? *implementation->Requirements() : none;
    const Versions wanted = RequiredVersions(*implementation);
    // Flags of 0 place no limit on the platform; otherwise one shared bit is enough, so flags 0x6
    // accept platform 0x2.
    if (requirements.m_uiPlatformFlags != 0 && (requirements.m_uiPlatformFlags & caps.m_uiPlatform) == 0)
    {
        return 0;
    }
    // Pixel versions have no software way out, unlike vertex versions below.
    if (wanted.m_uiPixel > caps.m_uiPSVersionMax)
    {
        return 0;
    }
    // When software processing is required, the vertex version is not held against the device's
    // maximum.
    if (requirements.m_bSoftwareVPRequired)
    {
        if (!caps.m_bSoftwareVPAvailable)
        {
            return 0;
        }
        implementation->SetSoftwareVP(true);
    }
    else if (wanted.m_uiVertex > caps.m_uiVSVersionMax)
    {
        // The vertex version is beyond the device, so the implementation stays usable only if it
        // permits the fallback and the device offers software processing.
        if (!requirements.m_bSoftwareVPFallback || !caps.m_bSoftwareVPAvailable)
        {
            return 0;
        }
        implementation->SetSoftwareVP(true);
    }
    // The lower limits hold for software vertex processing too, since both branches above lead
    // here.
    if (wanted.m_uiPixel < caps.m_uiPSVersionMin || wanted.m_uiVertex < caps.m_uiVSVersionMin ||
        wanted.m_uiUser > caps.m_uiUserVersionMax || wanted.m_uiUser < caps.m_uiUserVersionMin)
    {
        return 0;
    }
    // All three versions must equal the current ones for a 2. Pixel 0xFFFF0200 on a device
    // currently at 0xFFFF0300 gives 1 even if the other two match.
    return (wanted.m_uiPixel == caps.m_uiPSVersionCurrent && wanted.m_uiVertex == caps.m_uiVSVersionCurrent &&
            wanted.m_uiUser == caps.m_uiUserVersionCurrent)
               ? 2
               : 1;
}

// Takes the first implementation that fits and does not look for the highest version, so the order
// in the file is the order of preference.
NSBImplementation* NSBShader::FindBestImplementation(const NSBHardwareCaps& caps)
{
    for (const auto& slot : m_kImplementations)
    {
        NSBImplementation* implementation = slot.get();
        // Has to run before the vertex test below, because it sets the software mark that
        // GetSoftwareVP returns there.
        if (TestHardware(implementation, caps) == 0)
        {
            continue;
        }
        const Versions wanted = RequiredVersions(*implementation);
        const bool vertexFits = wanted.m_uiVertex <= caps.m_uiVSVersionCurrent ||
                                (caps.m_bSoftwareVPAvailable && implementation->GetSoftwareVP());
        // Stricter than TestHardware, which allows versions up to the maximum. With a current
        // pixel version of 0xFFFF0200 and a maximum of 0xFFFF0300, an implementation needing
        // 0xFFFF0300 passes that test and is still skipped here.
        if (wanted.m_uiPixel <= caps.m_uiPSVersionCurrent && wanted.m_uiPixel >= caps.m_uiPSVersionMin &&
            wanted.m_uiVertex >= caps.m_uiVSVersionMin && wanted.m_uiUser >= caps.m_uiUserVersionMin &&
            wanted.m_uiUser <= caps.m_uiUserVersionCurrent && vertexFits)
        {
            return implementation;
        }
    }
    ShaderErrorReport(1, 0, "* ERROR: Unable to find usable implementation for %s\n", m_kName.c_str());
    return nullptr;
}

// Chooses an implementation, creates the shader object, registers the global matrices, fills the
// shader from the implementation and attaches the vertex declaration. The steps depend on this
// order, and the messages collected on the way belong to this call only.
NiD3DShader* NSBShader::GetD3DShader(NiD3DRendererServices* renderer, std::uint32_t requested)
{
    if (!renderer)
    {
        return nullptr;
    }
    m_kBuildMessages.clear();
    NSBHardwareCaps caps;
    caps.FillFromRenderer(*renderer);
    const char* name = m_kName.c_str();

    NSBImplementation* implementation = nullptr;
    // 0xFFFFFFFF asks for no particular implementation. That value and an index beyond the list go
    // straight to the search below, without a message.
    if (requested != 0xFFFFFFFF && requested < GetImplementationCount())
    {
        // A requested implementation needs only a nonzero result from TestHardware, so it may
        // exceed the current versions as long as it stays within the maximum.
        NSBImplementation* candidate = m_kImplementations[requested].get();
        if (TestHardware(candidate, caps) != 0)
        {
            implementation = candidate;
        }
        else
        {
            BuildMessage(
                &m_kBuildMessages,
                "NSBShader::GetD3DShader - %s - Requested implementation (%d) invalid on operating hardware.\n", name,
                static_cast<int>(requested));
        }
    }
    if (!implementation)
    {
        implementation = FindBestImplementation(caps);
        if (!implementation)
        {
            BuildMessage(&m_kBuildMessages,
                         "NSBShader::GetD3DShader - %s - Unable to find valid implementation for hardware.\n", name);
            return nullptr;
        }
    }

    // Engine objects start unreferenced: the caller (the factory's cache) takes the shader as it
    // comes, and a failed build deletes it here.
    NiD3DShader* created = s_pfnCreateClass(implementation->GetClassName().c_str());
    // A null from the hook means that a plain binary shader will do. A non-null object of another
    // class makes the cast give null, which is handled next.
    NiBinaryShader* shader = created ? dynamic_cast<NiBinaryShader*>(created) : new NiBinaryShader;
    if (!shader)
    {
        // A class that is not a binary shader cannot be filled from the implementation.
        BuildMessage(&m_kBuildMessages, "NSBShader::GetD3DShader - %s - class %s is not a binary shader.\n", name,
                     implementation->GetClassName().c_str());
        // Deleted through the original pointer, since the cast result is null here.
        delete created;
        return nullptr;
    }
    // Owns the shader from here on, so each early return below deletes it; the raw pointer is only
    // for access.
    std::unique_ptr<NiBinaryShader> pending(shader);
    shader->AttachRenderer(renderer);
    shader->SetName(name);
    shader->SetImplementation(requested);

    shader->SetShaderUserDefinedDataSet(m_spUserData);
    shader->SetImplementationUserDefinedDataSet(implementation->GetUserDefinedDataSet());
    for (std::uint32_t i = 0; i < implementation->GetPassCount(); ++i)
    {
        if (NSBPass* pass = implementation->GetPass(i, false))
        {
            shader->SetPassUserDefinedDataSet(i, pass->GetUserDefinedDataSet());
        }
    }

    bool globalsMissing = false;
    // Registration comes before SetupFromImplementation because FillStage looks these constants up
    // by name while it fills the stages.
    ForEachGlobalStage(
        *implementation,
        [&](NSBTextureStage& stage)
        {
            NiShaderAttributeDesc* attribute = m_kGlobalAttributes.GetAttributeByName(stage.GetGlobalName().c_str());
            float matrix[16] = {};
            if (!attribute)
            {
                // A stage whose global attribute is absent is only noted. The other stages are
                // still registered, and the build goes on after one message.
                globalsMissing = true;
                return;
            }
            attribute->ReadMatrix4(matrix);
            RegisterGlobalShaderConstant(stage.GetGlobalName().c_str(), attribute->Kind(), sizeof(matrix), matrix);
        });
    if (globalsMissing)
    {
        BuildMessage(&m_kBuildMessages,
                     "NSBShader::GetD3DShader - %s - Failed to register global texture stage variables.\n", name);
    }

    // The description goes along because the constant maps are converted with it; the first build
    // creates it here.
    if (!SetupFromImplementation(*shader, *implementation, renderer, BuildDescription()))
    {
        BuildMessage(&m_kBuildMessages, "NSBShader::GetD3DShader - %s - Failed to setup the binary shader.\n", name);
        return nullptr;
    }

    // Stays null when the implementation names no packing definition, which is not an error. A
    // name that cannot be found or converted does end the build.
    NiPointer<NiD3DShaderDeclaration> declaration;
    if (!implementation->GetPackingDef().empty())
    {
        // Looked up without creating, so that a wrong name is reported and does not add an empty
        // definition to the shader.
        NSBPackingDef* definition = GetPackingDef(implementation->GetPackingDef(), false);
        if (!definition)
        {
            BuildMessage(&m_kBuildMessages,
                         "NSBShader::GetD3DShader - %s - Failed to find packing definition for implementation.\n",
                         name);
            return nullptr;
        }
        declaration = NSBStateConversion::CreateShaderDeclaration(*definition, renderer);
        if (!declaration)
        {
            BuildMessage(&m_kBuildMessages,
                         "NSBShader::GetD3DShader - %s - Failed to convert packing definition to "
                         "NiD3DShaderDeclaration.\n",
                         name);
            return nullptr;
        }
    }
    shader->ReplaceVertexDeclaration(declaration);

    bool releaseMissing = false;
    ForEachGlobalStage(*implementation,
                       [&](NSBTextureStage& stage)
                       {
                           // The same lookup as at registration, so that a name which was never
                           // registered is not unregistered.
                           if (m_kGlobalAttributes.GetAttributeByName(stage.GetGlobalName().c_str()))
                           {
                               UnregisterGlobalShaderConstant(stage.GetGlobalName().c_str());
                           }
                           else
                           {
                               releaseMissing = true;
                           }
                       });
    if (releaseMissing)
    {
        BuildMessage(&m_kBuildMessages,
                     "NSBShader::GetD3DShader - %s - Failed to release global texture stage variables.\n", name);
    }
    // Hands the finished shader to the caller; without the release it would be deleted on return.
    return pending.release();
}
