// Generates the GLSL that emulates Direct3D 9's fixed-function vertex and pixel pipelines.
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/FixedFunctionKey.h"

#include <string>

namespace d3d9
{
namespace
{
std::string N(unsigned value)
{
    return std::to_string(value);
}

// Material colour for one lighting term: a vertex colour when the source asks for one the
// vertex has, otherwise the material's own.
std::string MaterialColor(const FixedFunctionKey& key, std::uint8_t source, unsigned materialIndex)
{
    // A vertex colour is used only if the vertex really carries it; otherwise the term falls back
    // to the material, so a source setting alone never makes the shader read an absent attribute.
    if (source == D3DMCS_COLOR1 && key.color0)
    {
        return "aColor0";
    }
    if (source == D3DMCS_COLOR2 && key.color1)
    {
        return "aColor1";
    }
    return "uMaterial[" + N(materialIndex) + "]";
}

// GLSL text for a fog factor where 1 means no fog and 0 full fog. The result is not clamped, so
// both callers wrap it in clamp. In linear mode uFog.x is the start and uFog.y the end: with 10
// and 50, a distance of 20 gives 30 / 40 = 0.75.
std::string FogFactor(std::uint8_t mode, const std::string& distance)
{
    switch (mode)
    {
    case D3DFOG_EXP:
        return "exp(-uFog.z * " + distance + ")";
    case D3DFOG_EXP2:
        return "exp(-(uFog.z * " + distance + ") * (uFog.z * " + distance + "))";
    case D3DFOG_LINEAR:
        return "(uFog.y - " + distance + ") / (uFog.y - uFog.x)";
    default:
        return "1.0";
    }
}

// Builds the vertex shader in the order position, colours, fog, texture coordinates. Later
// sections read GLSL locals written by earlier ones (posView, normalView, clip, vSpecular), so the
// sections cannot be reordered freely. The key picks which statements are emitted; numbers come
// from uniforms.
std::string VertexShaderSource(const FixedFunctionKey& key)
{
    // The declarations are the same for every key. A GLSL compiler may drop uniforms that a
    // variant doesn't use, so a location lookup can return -1. aTexCoord takes locations 7 to 14,
    // one per element.
    std::string s = "#version 330 core\n"
                    "layout(location = 0) in vec4 aPosition;\n"
                    "layout(location = 1) in vec4 aBlendWeight;\n"
                    "layout(location = 3) in vec3 aNormal;\n"
                    "layout(location = 5) in vec4 aColor0;\n"
                    "layout(location = 6) in vec4 aColor1;\n"
                    "layout(location = 7) in vec4 aTexCoord[8];\n"
                    "uniform mat4 uWorldView[4];\n"
                    "uniform mat3 uNormalMatrix[4];\n"
                    "uniform mat4 uProjection;\n"
                    "uniform mat4 uTexMatrix[8];\n"
                    "uniform vec4 uViewport;\n"
                    "uniform vec4 uMaterial[4];\n"
                    "uniform float uMaterialPower;\n"
                    "uniform vec4 uGlobalAmbient;\n"
                    "uniform vec4 uLightDiffuse[8];\n"
                    "uniform vec4 uLightSpecular[8];\n"
                    "uniform vec4 uLightAmbient[8];\n"
                    "uniform vec3 uLightPosition[8];\n"
                    "uniform vec3 uLightDirection[8];\n"
                    "uniform vec4 uLightAttenuation[8];\n"
                    "uniform vec3 uLightSpot[8];\n"
                    "uniform vec4 uFog;\n";
    // The fragment shader derives the same qualifier from the same key field; the two declarations
    // have to agree for the program to link.
    const std::string interp = key.flat ? "flat " : "";
    s += interp + "out vec4 vDiffuse;\n" + interp + "out vec4 vSpecular;\n";
    s += "out vec4 vTexCoord[8];\nout float vFog;\n";
    s += "void main()\n{\n";
    // Both are declared for pretransformed vertices too, because the generated texture-coordinate
    // modes below may name them whatever the vertex type.
    s += "    vec4 posView = vec4(0.0, 0.0, 0.0, 1.0);\n    vec3 normalView = vec3(0.0);\n";
    if (key.positionT)
    {
        // Pretransformed positions are in pixels and carry 1/w, so w is recovered first, with 1
        // standing in for a zero. Multiplying by w cancels GL's later divide while keeping
        // perspective-correct interpolation. The half pixel moves Direct3D's pixel centres to
        // GL's: x = 319.5 in a 640-wide viewport at 0 gives 320 * 2 / 640 - 1 = 0. Depth 0..1
        // becomes -1..1.
        s += "    float w = aPosition.w == 0.0 ? 1.0 : 1.0 / aPosition.w;\n"
             "    vec2 ndc = vec2((aPosition.x + 0.5 - uViewport.x) * 2.0 / uViewport.z - 1.0,\n"
             "                    (aPosition.y + 0.5 - uViewport.y) * 2.0 / uViewport.w - 1.0);\n"
             "    gl_Position = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);\n";
    }
    else
    {
        // A freshly cleared key holds 0 here, which counts as one matrix.
        const unsigned matrices = key.blendMatrices ? key.blendMatrices : 1;
        s += "    float weights[4] = float[4](1.0, 0.0, 0.0, 0.0);\n";
        if (matrices > 1)
        {
            static const char* kComponents[3] = {"x", "y", "z"};
            s += "    float last = 1.0;\n";
            // The vertex stores one weight fewer than there are matrices, and the last weight is
            // what remains to 1. With three matrices and weights 0.5 and 0.3, the third gets 0.2.
            // Three component names suffice because the key allows at most four matrices.
            for (unsigned i = 0; i + 1 < matrices; ++i)
            {
                s += "    weights[" + N(i) + "] = aBlendWeight." + kComponents[i] + ";\n";
                s += "    last -= weights[" + N(i) + "];\n";
            }
            s += "    weights[" + N(matrices - 1) + "] = last;\n";
        }
        for (unsigned i = 0; i < matrices; ++i)
        {
            s += "    posView += weights[" + N(i) + "] * (uWorldView[" + N(i) + "] * vec4(aPosition.xyz, 1.0));\n";
            if (key.normal)
            {
                s += "    normalView += weights[" + N(i) + "] * (uNormalMatrix[" + N(i) + "] * aNormal);\n";
            }
        }
        // posView began with w = 1 and the weighted sum added its own w, usually another 1, so w
        // must be reset before projection.
        s += "    posView.w = 1.0;\n";
        if (key.normal && key.normalize)
        {
            // Normalizing a zero vector is undefined in GLSL, so a zero normal is left as it is.
            s += "    normalView = length(normalView) > 0.0 ? normalize(normalView) : normalView;\n";
        }
        // Direct3D clip space to GL: depth 0..w becomes -w..w, rows run top first (y flips), and
        // pixel centres sit half a pixel off GL's.
        s += "    vec4 clip = uProjection * posView;\n"
             "    gl_Position = vec4(clip.x + clip.w / uViewport.z, -clip.y + clip.w / uViewport.w,\n"
             "                       2.0 * clip.z - clip.w, clip.w);\n";
    }

    // Colours.
    if (key.lighting && !key.positionT)
    {
        // The indices fix the layout of uMaterial: 0 diffuse, 1 ambient, 2 specular, 3 emissive.
        // Code that fills the uniform must use the same order.
        const std::string diffuse = MaterialColor(key, key.diffuseSource, 0);
        const std::string ambient = MaterialColor(key, key.ambientSource, 1);
        const std::string specular = MaterialColor(key, key.specularSource, 2);
        const std::string emissive = MaterialColor(key, key.emissiveSource, 3);
        s += "    vec3 ambientSum = vec3(0.0);\n    vec3 diffuseSum = vec3(0.0);\n    vec3 specularSum = vec3(0.0);\n";
        // The eye sits at the view-space origin looking along +z. Without a local viewer the
        // direction to it is taken as constant, which saves a normalize per vertex.
        s += std::string("    vec3 toViewer = ") +
             (key.localViewer ? "-normalize(posView.xyz)" : "vec3(0.0, 0.0, -1.0)") + ";\n";
        for (unsigned i = 0; i < key.lightCount; ++i)
        {
            const std::string idx = "[" + N(i) + "]";
            // Each light gets its own GLSL block, so names such as L, d and atten can be declared
            // again for the next light.
            s += "    {\n        vec3 L;\n        float atten = 1.0;\n";
            if (key.lightTypes[i] == D3DLIGHT_DIRECTIONAL)
            {
                // L points from the vertex towards the light, hence the minus sign. Directional
                // lights keep atten at 1.
                s += "        L = -normalize(uLightDirection" + idx + ");\n";
            }
            else
            {
                // The attenuation vector holds the range in x, then the constant, linear and
                // quadratic factors. With (100, 1, 0, 0.01) and a distance of 10 the result is 1 /
                // (1 + 0 + 1) = 0.5; beyond the range it is 0. A vertex exactly at the light gets
                // a fixed direction instead of a division by zero.
                s += "        vec3 d = uLightPosition" + idx +
                     " - posView.xyz;\n"
                     "        float dist = length(d);\n"
                     "        L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);\n"
                     "        vec4 a = uLightAttenuation" +
                     idx +
                     ";\n"
                     "        atten = dist <= a.x ? 1.0 / (a.y + a.z * dist + a.w * dist * dist) : 0.0;\n";
                if (key.lightTypes[i] == D3DLIGHT_SPOT)
                {
                    // rho is the cosine between the spot axis and the ray from light to vertex, so
                    // larger means nearer the axis. spot.x and spot.y are the inner and outer
                    // cosines and spot.z the falloff exponent: with 0.9, 0.7 and 1, a rho of 0.8
                    // gives 0.5. If both cosines are equal, the first two tests catch every rho
                    // and the division is never reached.
                    s += "        vec3 spot = uLightSpot" + idx +
                         ";\n"
                         "        float rho = dot(-L, normalize(uLightDirection" +
                         idx +
                         "));\n"
                         "        float cone = rho > spot.x ? 1.0 : (rho <= spot.y ? 0.0 :\n"
                         "            pow((rho - spot.y) / (spot.x - spot.y), spot.z));\n"
                         "        atten *= cone;\n";
                }
            }
            // Ambient light is added whichever way the surface faces; diffuse and specular count
            // only when it faces the light.
            s += "        ambientSum += uLightAmbient" + idx +
                 ".rgb * atten;\n"
                 "        float nDotL = dot(normalView, L);\n"
                 "        if (nDotL > 0.0)\n        {\n"
                 "            diffuseSum += uLightDiffuse" +
                 idx + ".rgb * nDotL * atten;\n";
            if (key.specular)
            {
                // Blinn's half vector. The dot product is held at 0 or above because pow with a
                // negative base is undefined in GLSL.
                s += "            vec3 h = normalize(L + toViewer);\n"
                     "            float nDotH = max(dot(normalView, h), 0.0);\n"
                     "            specularSum += uLightSpecular" +
                     idx + ".rgb * pow(nDotH, uMaterialPower) * atten;\n";
            }
            s += "        }\n    }\n";
        }
        s += "    vec4 cd = " + diffuse + ";\n";
        // Global and per-light ambient share the ambient material colour. Lights affect only rgb;
        // alpha comes straight from the diffuse source.
        s += "    vDiffuse = vec4(clamp(" + emissive + ".rgb + " + ambient +
             ".rgb * (uGlobalAmbient.rgb + ambientSum) + cd.rgb * diffuseSum, 0.0, 1.0), cd.a);\n";
        // Without key.specular the sum stays zero, so rgb is black, but alpha is still passed on
        // since the fog section may read it.
        s += "    vSpecular = vec4(clamp(" + specular + ".rgb * specularSum, 0.0, 1.0), " + specular + ".a);\n";
    }
    else
    {
        // Absent colours default to opaque white diffuse and black specular. The specular alpha of
        // 1 also means no fog when it serves as the fog factor below.
        s += std::string("    vDiffuse = ") + (key.color0 ? "aColor0" : "vec4(1.0)") + ";\n";
        s += std::string("    vSpecular = ") + (key.color1 ? "aColor1" : "vec4(0.0, 0.0, 0.0, 1.0)") + ";\n";
    }

    // Fog: a factor per vertex, or the depth the pixel stage turns into a factor.
    if (!key.fog)
    {
        s += "    vFog = 1.0;\n";
    }
    else if (key.fogTable != D3DFOG_NONE)
    {
        // `clip` is declared only in the transformed branch, so pretransformed vertices must use
        // their own z.
        if (key.positionT)
        {
            s += "    vFog = aPosition.z;\n";
        }
        else
        {
            // Element [2][3] is the share of view z in clip w. It is non-zero for a perspective
            // projection, where w serves as eye distance, and zero for an orthographic one, where
            // the 0..1 depth is used.
            s += "    vFog = uProjection[2][3] != 0.0 ? clip.w : clip.z / clip.w;\n";
        }
    }
    else if (key.fogVertex != D3DFOG_NONE && !key.positionT)
    {
        // For a view position of (3, 0, 4), range fog measures 5 and plain fog 4.
        const std::string distance = key.rangeFog ? "length(posView.xyz)" : "abs(posView.z)";
        s += "    vFog = clamp(" + FogFactor(key.fogVertex, distance) + ", 0.0, 1.0);\n";
    }
    else
    {
        // With no fog mode, or with vertex fog on pretransformed vertices, the application
        // supplies the factor in the specular alpha.
        s += "    vFog = vSpecular.a;\n";
    }

    // Texture coordinates, one set per stage.
    for (unsigned i = 0; i < 8; ++i)
    {
        // All eight elements are written, since an output left unwritten would be undefined.
        if (i >= key.stageCount || !key.stages[i].texture)
        {
            s += "    vTexCoord[" + N(i) + "] = vec4(0.0);\n";
            continue;
        }
        const FixedFunctionStageKey& st = key.stages[i];
        std::string source;
        // The key stores the generation mode already shifted down by 16, so the constants are
        // shifted to match.
        switch (st.coordMode)
        {
        case D3DTSS_TCI_CAMERASPACENORMAL >> 16:
            source = "vec4(normalView, 1.0)";
            break;
        case D3DTSS_TCI_CAMERASPACEPOSITION >> 16:
            source = "vec4(posView.xyz, 1.0)";
            break;
        case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16:
            // reflect expects the incoming direction, from eye to vertex, so the signs are
            // opposite to those of toViewer in the lighting code.
            source = std::string("vec4(reflect(") +
                     (key.localViewer ? "normalize(posView.xyz)" : "vec3(0.0, 0.0, 1.0)") + ", normalView), 1.0)";
            break;
        case D3DTSS_TCI_SPHEREMAP >> 16:
            source = std::string("sphereMap(reflect(") +
                     (key.localViewer ? "normalize(posView.xyz)" : "vec3(0.0, 0.0, 1.0)") + ", normalView))";
            break;
        default:
        {
            const std::string in = "aTexCoord[" + N(st.coordSet) + "]";
            // A 1 follows the last component supplied, so a texture matrix can translate: (u, v)
            // becomes (u, v, 1, 0), and the third matrix column is then added as an offset. A set
            // the vertex lacks reads as zeros with that 1 in third place.
            switch (st.inputSize)
            {
            case 1:
                source = "vec4(" + in + ".x, 1.0, 0.0, 0.0)";
                break;
            case 2:
                source = "vec4(" + in + ".xy, 1.0, 0.0)";
                break;
            case 3:
                source = "vec4(" + in + ".xyz, 1.0)";
                break;
            case 4:
                source = in;
                break;
            default:
                source = "vec4(0.0, 0.0, 1.0, 0.0)";
                break;
            }
            break;
        }
        }
        if (st.transformCount)
        {
            // The matrix belongs to the stage, not to the coordinate set, so two stages can share
            // a set and transform it differently.
            source = "(uTexMatrix[" + N(i) + "] * " + source + ")";
        }
        s += "    vTexCoord[" + N(i) + "] = " + source + ";\n";
    }
    s += "}\n";
    // The helper is added only when a stage calls it, and goes in front of main because GLSL needs
    // a function declared before its use. The reflection (0, 0, 1) gives m = 4 and lands on the
    // centre, (0.5, 0.5).
    if (s.find("sphereMap(") != std::string::npos)
    {
        const std::string helper = "vec4 sphereMap(vec3 r)\n{\n"
                                   "    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n"
                                   "    return vec4(r.x / m + 0.5, r.y / m + 0.5, 0.0, 1.0);\n}\n";
        s.insert(s.find("void main()"), helper);
    }
    return s;
}

// Turns a stage argument into a GLSL vec4 expression. The low bits pick the source, then alpha
// replication applies, then the complement; with both modifiers, the texture of stage 2 becomes
// (vec4(1.0) - tex2.aaaa). The result is a plain name, swizzle or parenthesised term, so Operation
// can join it with operators unchanged.
std::string Argument(std::uint8_t arg, unsigned stage)
{
    std::string value;
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE:
        value = "vDiffuse";
        break;
    case D3DTA_CURRENT:
        value = "current";
        break;
    case D3DTA_TEXTURE:
        value = "tex" + N(stage);
        break;
    case D3DTA_TFACTOR:
        value = "uTextureFactor";
        break;
    case D3DTA_SPECULAR:
        value = "vSpecular";
        break;
    case D3DTA_TEMP:
        value = "temp";
        break;
    case D3DTA_CONSTANT:
        value = "uStageConstant[" + N(stage) + "]";
        break;
    default:
        value = "current";
        break;
    }
    if (arg & D3DTA_ALPHAREPLICATE)
    {
        value = value + ".aaaa";
    }
    if (arg & D3DTA_COMPLEMENT)
    {
        value = "(vec4(1.0) - " + value + ")";
    }
    return value;
}

// One stage operation on four-component arguments; the caller keeps .rgb or .a.
std::string Operation(std::uint8_t op, const std::string& a0, const std::string& a1, const std::string& a2,
                      unsigned stage)
{
    const std::string tex = "tex" + N(stage);
    // The returned expressions have no outer parentheses, so the caller must add them before
    // taking .rgb or .a. Only MULTIPLYADD and LERP read a0.
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X:
        return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
        // Subtracting a half lets the second argument lower as well as raise: 0.75 + 0.25 - 0.5 =
        // 0.5.
        return a1 + " + " + a2 + " - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X:
        return "2.0 * (" + a1 + " + " + a2 + " - vec4(0.5))";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
        // In the blend operations alpha 1 selects the first argument and 0 the second, hence the
        // swapped order inside mix.
        return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTextureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a1 + " + " + a2 + " * (1.0 - " + tex + ".a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_PREMODULATE:
        return a1;
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return "vec4(" + a1 + ".rgb + " + a1 + ".a * " + a2 + ".rgb, " + a1 + ".a)";
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return "vec4(" + a1 + ".rgb * " + a2 + ".rgb + vec3(" + a1 + ".a), " + a1 + ".a)";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return "vec4((1.0 - " + a1 + ".a) * " + a2 + ".rgb + " + a1 + ".rgb, " + a1 + ".a)";
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return "vec4((vec3(1.0) - " + a1 + ".rgb) * " + a2 + ".rgb + vec3(" + a1 + ".a), " + a1 + ".a)";
    case D3DTOP_DOTPRODUCT3:
        // Each argument encodes a signed vector around 0.5; the factor 4 is the doubling of both
        // sides. Two values of (1, 0.5, 0.5) give 4 * 0.25 = 1. The scalar fills all four
        // components, so it works for .rgb and .a alike.
        return "vec4(clamp(4.0 * dot(" + a1 + ".rgb - vec3(0.5), " + a2 + ".rgb - vec3(0.5)), 0.0, 1.0))";
    case D3DTOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:
        // Operations not listed leave the running colour unchanged.
        return "current";
    }
}

// Yields the condition under which a pixel passes; the caller negates it to discard. D3DCMP_ALWAYS
// takes the default branch.
std::string CompareExpression(std::uint8_t func, const std::string& a, const std::string& b)
{
    switch (func)
    {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return a + " < " + b;
    case D3DCMP_EQUAL:
        return a + " == " + b;
    case D3DCMP_LESSEQUAL:
        return a + " <= " + b;
    case D3DCMP_GREATER:
        return a + " > " + b;
    case D3DCMP_NOTEQUAL:
        return a + " != " + b;
    case D3DCMP_GREATEREQUAL:
        return a + " >= " + b;
    default:
        return "true";
    }
}

// Builds the pixel shader: the stages run in order on `current`, then specular, fog and alpha test
// follow. The steps after the stages depend on their order, since fog must tint the added specular
// and the alpha test needs the final alpha.
std::string FragmentShaderSource(const FixedFunctionKey& key)
{
    std::string s = "#version 330 core\n";
    const std::string interp = key.flat ? "flat " : "";
    s += interp + "in vec4 vDiffuse;\n" + interp + "in vec4 vSpecular;\n";
    s += "in vec4 vTexCoord[8];\nin float vFog;\n"
         "uniform vec4 uTextureFactor;\n"
         "uniform vec4 uStageConstant[8];\n"
         "uniform vec4 uBumpMatrix[8];\n"
         "uniform vec2 uBumpLuminance[8];\n"
         "uniform vec4 uFog;\n"
         "uniform vec4 uFogColor;\n"
         "uniform float uAlphaRef;\n"
         "layout(location = 0) out vec4 oColor;\n";
    // Samplers are separate uniforms rather than an array because their types can differ from
    // stage to stage.
    for (unsigned i = 0; i < key.stageCount; ++i)
    {
        if (key.stages[i].texture == 1)
        {
            s += "uniform sampler2D uSampler" + N(i) + ";\n";
        }
        else if (key.stages[i].texture == 2)
        {
            s += "uniform samplerCube uSampler" + N(i) + ";\n";
        }
        else if (key.stages[i].texture == 3)
        {
            s += "uniform sampler3D uSampler" + N(i) + ";\n";
        }
    }
    // The first stage sees the diffuse colour as `current`, so with no active stages the diffuse
    // colour goes straight to the later steps.
    s += "void main()\n{\n    vec4 current = vDiffuse;\n    vec4 temp = vec4(0.0);\n"
         "    vec2 bumpOffset = vec2(0.0);\n    float bumpLuminance = 1.0;\n";
    for (unsigned i = 0; i < key.stageCount; ++i)
    {
        const FixedFunctionStageKey& st = key.stages[i];
        const std::string n = N(i);
        // Only the stage directly after a bump stage is offset, although bumpOffset keeps its
        // value.
        const bool afterBump = i > 0 && (key.stages[i - 1].colorOp == D3DTOP_BUMPENVMAP ||
                                         key.stages[i - 1].colorOp == D3DTOP_BUMPENVMAPLUMINANCE);
        // A stage without a texture reads opaque white.
        s += "    vec4 tex" + n + " = vec4(1.0);\n";
        if (st.texture)
        {
            s += "    {\n        vec4 c = vTexCoord[" + n + "];\n";
            // Divides by the last component the transform produced: z for a count of 3, w for 4.
            // Below 2 no coordinate would remain after the divide. It comes before the bump
            // offset, which is meant for the final coordinates.
            if (st.projected && st.transformCount >= 2)
            {
                static const char* kLast[5] = {"x", "x", "y", "z", "w"};
                s += std::string("        c /= c.") + kLast[st.transformCount] + ";\n";
            }
            if (afterBump)
            {
                s += "        c.xy += bumpOffset;\n";
            }
            // Cube and volume textures need three coordinates.
            s += std::string("        tex") + n + " = texture(uSampler" + n + ", " +
                 (st.texture >= 2 ? "c.xyz" : "c.xy") + ");\n    }\n";
            if (afterBump && key.stages[i - 1].colorOp == D3DTOP_BUMPENVMAPLUMINANCE)
            {
                s += "    tex" + n + ".rgb *= bumpLuminance;\n";
            }
        }
        if (st.colorOp == D3DTOP_BUMPENVMAP || st.colorOp == D3DTOP_BUMPENVMAPLUMINANCE)
        {
            // The bump map offsets the next stage's coordinates; this stage passes the colour on.
            s += "    bumpOffset = vec2(uBumpMatrix[" + n + "].x * tex" + n + ".r + uBumpMatrix[" + n + "].z * tex" +
                 n + ".g,\n                      uBumpMatrix[" + n + "].y * tex" + n + ".r + uBumpMatrix[" + n +
                 "].w * tex" + n + ".g);\n";
            // uBumpLuminance holds scale in x and offset in y. The value is computed for both bump
            // operations, but the next stage applies it only for the luminance one.
            s += "    bumpLuminance = clamp(tex" + n + ".b * uBumpLuminance[" + n + "].x + uBumpLuminance[" + n +
                 "].y, 0.0, 1.0);\n";
            continue;
        }
        const std::string colour = Operation(st.colorOp, Argument(st.colorArg[0], i), Argument(st.colorArg[1], i),
                                             Argument(st.colorArg[2], i), i);
        // A disabled alpha operation carries the running alpha through, even when the stage writes
        // to `temp`.
        std::string alpha = "current.a";
        if (st.alphaOp != D3DTOP_DISABLE)
        {
            alpha = "(" +
                    Operation(st.alphaOp, Argument(st.alphaArg[0], i), Argument(st.alphaArg[1], i),
                              Argument(st.alphaArg[2], i), i) +
                    ").a";
        }
        // Colour and alpha are both computed from the values before the stage and stored together,
        // so the alpha operation never sees this stage's new colour. Clamping at each stage
        // matters: 2.0 * 0.8 * 0.9 = 1.44 must enter the next stage as 1.
        s += "    {\n        vec4 result = clamp(vec4((" + colour + ").rgb, " + alpha + "), 0.0, 1.0);\n";
        s += std::string("        ") + (st.resultTemp ? "temp" : "current") + " = result;\n    }\n";
    }
    if (key.specular)
    {
        s += "    current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    }
    if (key.fog)
    {
        if (key.fogTable != D3DFOG_NONE && !(key.positionT && key.fogTable == D3DFOG_NONE))
        {
            // With table fog vFog carries a distance or depth, and the factor is worked out per
            // pixel.
            s += "    float fog = clamp(" + FogFactor(key.fogTable, "vFog") + ", 0.0, 1.0);\n";
        }
        else
        {
            // Here vFog is already a factor, interpolated from the vertices.
            s += "    float fog = clamp(vFog, 0.0, 1.0);\n";
        }
        // A factor of 1 keeps the pixel and 0 gives pure fog colour; alpha is untouched.
        s += "    current.rgb = mix(uFogColor.rgb, current.rgb, fog);\n";
    }
    if (key.alphaTest)
    {
        // Direct3D compares the 8-bit alpha with the 8-bit reference.
        s += "    float alpha8 = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        // uAlphaRef must be on the 0..255 scale. An alpha of 0.5 becomes floor(127.5 + 0.5) = 128,
        // so it passes GREATEREQUAL against 128.
        s += "    if (!(" + CompareExpression(key.alphaTest, "alpha8", "uAlphaRef") + "))\n        discard;\n";
    }
    s += "    oColor = current;\n}\n";
    return s;
}
} // namespace

// Both shaders must come from the same key, so that their shared outputs and inputs match and vFog
// means the same on both sides. The text depends on nothing but the key, so equal keys give equal
// sources.
FixedFunctionSource GenerateFixedFunctionShaders(const FixedFunctionKey& key)
{
    return {VertexShaderSource(key), FragmentShaderSource(key)};
}
} // namespace d3d9
