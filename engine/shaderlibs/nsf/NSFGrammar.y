%{
// The text shader language's grammar. The actions only pass what they read to the parse context
// (NSFParseContext), which builds the binary shader objects; the order of the actions is the
// order in which the file's constructs are built.
%}

%code requires {
#include "engine/shaderlibs/nsf/NSFStateValue.h"

#include <cstdint>
#include <string>

class NSFParseContext;
}

%code {
#include "engine/shaderlibs/nsf/NSFParseContext.h"
#include "engine/shaderlibs/nsf/NSFScanner.h"

#include <memory>
#include <new>

// Bison's own message texts, as this language's messages have them.
#define YY_(message) NSFGrammarText(message)
static const char* NSFGrammarText(const char* message);

static int nsflex(NSFSTYPE* value, NSFParseContext& context);
static void nsferror(NSFParseContext& context, const char* message);

// Takes the text out of a token or rule value; the grammar owns every text it receives.
static std::string Take(std::string* text)
{
    std::unique_ptr<std::string> owned(text);
    return owned ? std::move(*owned) : std::string();
}

static NSFStateValue StateValue(std::uint32_t state, std::uint32_t value)
{
    return NSFStateValue{state, value, true};
}

static NSFStateValue NoValue(std::uint32_t state)
{
    return NSFStateValue{state, 0, false};
}
}

%define api.prefix {nsf}
%define api.pure full
%define api.token.prefix {NSF_TOK_}
%define parse.error custom
%param {NSFParseContext& context}
%defines

%union {
    std::int32_t iValue;
    std::uint32_t uiValue;
    float fValue;
    bool bValue;
    std::string* pkText;
    NSFStateValue kState;
}

%destructor { delete $$; } <pkText>

%token EOLN PATH L_ACCOLADE R_ACCOLADE L_PARENTHESE R_PARENTHESE L_BRACKET R_BRACKET L_ANGLEBRACKET
%token R_ANGLEBRACKET OR ASSIGN COMMA UNDERSCORE ASTERIK FORWARDSLASH PLUS MINUS N_HEX N_FLOAT N_INT N_STRING
%token N_QUOTE N_BOOL N_VERSION NSFSHADER ARTIST HIDDEN SAVE ATTRIBUTES GLOBALATTRIBUTES ATTRIB ATTRIB_BOOL
%token ATTRIB_STRING ATTRIB_UINT ATTRIB_FLOAT ATTRIB_POINT2 ATTRIB_POINT3 ATTRIB_POINT4 ATTRIB_MATRIX3
%token ATTRIB_TRANSFORM ATTRIB_COLOR ATTRIB_TEXTURE PACKINGDEF PD_STREAM PD_FIXEDFUNCTION PDP_POSITION
%token PDP_BLENDWEIGHTS PDP_BLENDINDICES PDP_NORMAL PDP_POINTSIZE PDP_COLOR PDP_COLOR2 PDP_TEXCOORD0
%token PDP_TEXCOORD1 PDP_TEXCOORD2 PDP_TEXCOORD3 PDP_TEXCOORD4 PDP_TEXCOORD5 PDP_TEXCOORD6 PDP_TEXCOORD7
%token PDP_POSITION2 PDP_NORMAL2 PDP_TANGENT PDP_BINORMAL PDP_EXTRADATA PDT_FLOAT1 PDT_FLOAT2 PDT_FLOAT3
%token PDT_FLOAT4 PDT_UBYTECOLOR PDT_SHORT1 PDT_SHORT2 PDT_SHORT3 PDT_SHORT4 PDT_UBYTE4 PDT_NORMSHORT1
%token PDT_NORMSHORT2 PDT_NORMSHORT3 PDT_NORMSHORT4 PDT_NORMPACKED3 PDT_PBYTE1 PDT_PBYTE2 PDT_PBYTE3
%token PDT_PBYTE4 PDT_FLOAT2H PDT_NORMUBYTE4 PDT_NORMUSHORT2 PDT_NORMUSHORT4 PDT_UDEC3 PDT_NORMDEC3
%token PDT_FLOAT16_2 PDT_FLOAT16_4 PDTESS_DEFAULT PDTESS_PARTIALU PDTESS_PARTIALV PDTESS_CROSSUV PDTESS_UV
%token PDTESS_LOOKUP PDTESS_LOOKUPPRESAMPLED PDU_POSITION PDU_BLENDWEIGHT PDU_BLENDINDICES PDU_NORMAL
%token PDU_PSIZE PDU_TEXCOORD PDU_TANGENT PDU_BINORMAL PDU_TESSFACTOR PDU_POSITIONT PDU_COLOR PDU_FOG
%token PDU_DEPTH PDU_SAMPLE RENDERSTATES CMDEFINED CMATTRIBUTE CMCONSTANT CMGLOBAL CMOPERATOR VSCONSTANTMAP
%token VSPROGRAM PSCONSTANTMAP PSPROGRAM PROGRAM ENTRYPOINT SHADERTARGET SOFTWAREVP BONEMATRIX3 BONEMATRIX4
%token SKINBONEMATRIX3 SKINBONEMATRIX4 REQUIREMENTS VSVERSION PSVERSION USERVERSION PLATFORM BONESPERPARTITION
%token BINORMALTANGENTMETHOD NBTMETHOD_NONE NBTMETHOD_NI NBTMETHOD_MAX NBTMETHOD_ATI USERDEFINEDDATA
%token IMPLEMENTATION CLASSNAME PASS STAGE TSS_TEXTURE TSS_COLOROP TSS_COLORARG0 TSS_COLORARG1 TSS_COLORARG2
%token TSS_ALPHAOP TSS_ALPHAARG0 TSS_ALPHAARG1 TSS_ALPHAARG2 TSS_RESULTARG TSS_CONSTANT TSS_BUMPENVMAT00
%token TSS_BUMPENVMAT01 TSS_BUMPENVMAT10 TSS_BUMPENVMAT11 TSS_BUMPENVLSCALE TSS_BUMPENVLOFFSET
%token TSS_TEXCOORDINDEX TSS_TEXTURETRANSFORMFLAGS TSS_TEXTRANSMATRIX TTFF_DISABLE TTFF_COUNT1 TTFF_COUNT2
%token TTFF_COUNT3 TTFF_COUNT4 TTFF_PROJECTED PROJECTED USEMAPINDEX INVERSE TRANSPOSE TTSRC_GLOBAL
%token TTSRC_CONSTANT TT_WORLD_PARALLEL TT_WORLD_PERSPECTIVE TT_WORLD_SPHERE_MAP TT_CAMERA_SPHERE_MAP
%token TT_SPECULAR_CUBE_MAP TT_DIFFUSE_CUBE_MAP TCI_PASSTHRU TCI_CAMERASPACENORMAL TCI_CAMERASPACEPOSITION
%token TCI_CAMERASPACEREFLECT TCI_SPHEREMAP TOP_DISABLE TOP_SELECTARG1 TOP_SELECTARG2 TOP_MODULATE
%token TOP_MODULATE2X TOP_MODULATE4X TOP_ADD TOP_ADDSIGNED TOP_ADDSIGNED2X TOP_SUBTRACT TOP_ADDSMOOTH
%token TOP_BLENDDIFFUSEALPHA TOP_BLENDTEXTUREALPHA TOP_BLENDFACTORALPHA TOP_BLENDTEXTUREALPHAPM
%token TOP_BLENDCURRENTALPHA TOP_PREMODULATE TOP_MODULATEALPHA_ADDCOLOR TOP_MODULATECOLOR_ADDALPHA
%token TOP_MODULATEINVALPHA_ADDCOLOR TOP_MODULATEINVCOLOR_ADDALPHA TOP_BUMPENVMAP TOP_BUMPENVMAPLUMINANCE
%token TOP_DOTPRODUCT3 TOP_MULTIPLYADD TOP_LERP TA_CURRENT TA_DIFFUSE TA_SELECTMASK TA_SPECULAR TA_TEMP
%token TA_TEXTURE TA_TFACTOR TA_ALPHAREPLICATE TA_COMPLEMENT NTM_BASE NTM_DARK NTM_DETAIL NTM_GLOSS NTM_GLOW
%token NTM_BUMP NTM_DECAL SAMPLER TSAMP_ADDRESSU TSAMP_ADDRESSV TSAMP_ADDRESSW TSAMP_BORDERCOLOR
%token TSAMP_MAGFILTER TSAMP_MINFILTER TSAMP_MIPFILTER TSAMP_MIPMAPLODBIAS TSAMP_MAXMIPLEVEL
%token TSAMP_MAXANISOTROPY TSAMP_SRGBTEXTURE TSAMP_ELEMENTINDEX TSAMP_DMAPOFFSET TSAMP_ALPHAKILL
%token TSAMP_COLORKEYOP TSAMP_COLORSIGN TSAMP_COLORKEYCOLOR TADDR_WRAP TADDR_MIRROR TADDR_CLAMP TADDR_BORDER
%token TADDR_MIRRORONCE TADDR_CLAMPTOEDGE TEXF_NONE TEXF_POINT TEXF_LINEAR TEXF_ANISOTROPIC TEXF_PYRAMIDALQUAD
%token TEXF_GAUSSIANQUAD TEXF_QUINCUNX TEXF_FLATCUBIC TEXF_GAUSSIANCUBIC DTEXF_MAX TAK_DISABLE TAK_ENABLE
%token TCKOP_DISABLE TCKOP_ALPHA TCKOP_RGBA TCKOP_KILL
%token '\n' '0'

%type <iValue> N_INT
%type <uiValue> N_HEX N_VERSION
%type <fValue> N_FLOAT
%type <bValue> N_BOOL
%type <pkText> N_STRING N_QUOTE PATH

%type <pkText> optional_description description_texts optional_string optional_filename attribute_name
%type <pkText> string_or_quote program_file
%type <bValue> artist_conditional save_optional
%type <uiValue> requirement_platform_list platform_1 platform_2 platform_3 platform_4
%type <uiValue> binormaltanget_method packing_parameter packing_type packing_type_optional packing_tessellator
%type <uiValue> packing_usage operator_type inverse_optional transpose_optional bone_matrix_kind
%type <uiValue> texture_operation texture_argument texture_argument_modifiers texture_argument_modifier
%type <uiValue> texcoord_flag texcoord_flag_optional transform_count projected_optional transform_option
%type <uiValue> transform_option_optional stage_texture_map_kvx stage_texture_map_kvx_decal address_mode
%type <uiValue> texture_filter colorkey_operation
%type <uiValue> stage_attribute_state
%type <iValue> float_values_list floats_1 floats_2 floats_3 floats_4 floats_5 floats_6 floats_7 floats_8
%type <iValue> floats_9 floats_10 floats_11 floats_12 floats_13 floats_14 floats_15 floats_16
%type <kState> renderstate_entry renderstate_bool renderstate_hex renderstate_float renderstate_string
%type <kState> renderstate_attribute stage_entry sampler_entry

%initial-action { context.BeginParse(); }

%%

shader_file
    : shader_list
    ;

shader_list
    : shader
    | shader_list shader
    | error '\n'
    | error '0'
    ;

shader
    : NSFSHADER N_STRING L_ACCOLADE { context.BeginShader(*$2); }
      optional_description { context.SetShaderDescription(*$5); }
      nsfshader_components_optional R_ACCOLADE { context.EndShader(); delete $2; delete $5; }
    ;

nsfshader_components_optional
    : %empty
    | nsfshader_components
    ;

nsfshader_components
    : nsfshader_component
    | nsfshader_components nsfshader_component
    ;

nsfshader_component
    : attribute_list_with_brackets
    | global_attribute_list_with_brackets
    | packing_definition_definition
    | implementation
    | userdefineddata_block
    ;

optional_description
    : %empty { $$ = new std::string; }
    | description_texts { $$ = $1; }
    ;

description_texts
    : N_QUOTE { $$ = $1; }
    | description_texts N_QUOTE { $1->append(*$2); delete $2; $$ = $1; }
    ;

optional_string
    : %empty { $$ = new std::string; }
    | N_STRING { $$ = $1; }
    ;

optional_filename
    : %empty { $$ = new std::string; }
    | N_QUOTE { $$ = $1; }
    | PATH { $$ = $1; }
    ;

string_or_quote
    : N_STRING { $$ = $1; }
    | N_QUOTE { $$ = $1; }
    ;

attribute_name
    : L_ANGLEBRACKET N_STRING R_ANGLEBRACKET { $$ = $2; }
    ;

/* Attribute tables */

attribute_list_with_brackets
    : ATTRIBUTES L_ACCOLADE { context.BeginAttributeTable(false); } attribute_values R_ACCOLADE
      { context.EndAttributeTable(); }
    ;

global_attribute_list_with_brackets
    : GLOBALATTRIBUTES L_ACCOLADE { context.BeginAttributeTable(true); } attribute_values R_ACCOLADE
      { context.EndAttributeTable(); }
    ;

attribute_values
    : attribute_value
    | attribute_values attribute_value
    ;

attribute_value
    : attribute_bool
    | attribute_uint
    | attribute_float
    | attribute_point2
    | attribute_point3
    | attribute_point4
    | attribute_matrix3
    | attribute_transform
    | attribute_color
    | attribute_texture
    ;

artist_conditional
    : ARTIST { $$ = true; }
    | HIDDEN { $$ = false; }
    ;

attribute_bool
    : ATTRIB_BOOL N_STRING artist_conditional N_BOOL { context.AddBoolAttribute(Take($2), !$3, $4); }
    ;

attribute_uint
    : uint_keyword N_STRING artist_conditional N_INT range_float_optional
      { context.AddUnsignedIntAttribute(Take($2), !$3, $4); }
    ;

uint_keyword: ATTRIB_UINT { context.ClearValueLists(); } ;

attribute_float
    : float_keyword N_STRING artist_conditional N_FLOAT range_float_optional
      { context.AddFloatAttribute(Take($2), !$3, $4); }
    ;

float_keyword: ATTRIB_FLOAT { context.ClearValueLists(); } ;

attribute_point2
    : point2_keyword N_STRING artist_conditional floats_2 range_point2_optional
      { context.AddPointAttribute(Take($2), !$3, 2); }
    ;

point2_keyword: ATTRIB_POINT2 { context.ClearValueLists(); } ;

attribute_point3
    : point3_keyword N_STRING artist_conditional floats_3 range_point3_optional
      { context.AddPointAttribute(Take($2), !$3, 3); }
    ;

point3_keyword: ATTRIB_POINT3 { context.ClearValueLists(); } ;

attribute_point4
    : point4_keyword N_STRING artist_conditional floats_4 range_point4_optional
      { context.AddPointAttribute(Take($2), !$3, 4); }
    ;

point4_keyword: ATTRIB_POINT4 { context.ClearValueLists(); } ;

attribute_matrix3
    : matrix3_keyword N_STRING artist_conditional floats_9 { context.AddMatrixAttribute(Take($2), !$3, 3); }
    ;

matrix3_keyword: ATTRIB_MATRIX3 { context.ClearValueLists(); } ;

attribute_transform
    : transform_keyword N_STRING artist_conditional floats_16 { context.AddMatrixAttribute(Take($2), !$3, 4); }
    ;

transform_keyword: ATTRIB_TRANSFORM { context.ClearValueLists(); } ;

attribute_color
    : color_keyword N_STRING artist_conditional floats_3 range_color_optional
      { context.AddColorAttribute(Take($2), !$3, false); }
    | color_keyword N_STRING artist_conditional floats_4 range_color_optional
      { context.AddColorAttribute(Take($2), !$3, true); }
    ;

color_keyword: ATTRIB_COLOR { context.ClearValueLists(); } ;

attribute_texture
    : ATTRIB_TEXTURE N_STRING artist_conditional N_INT optional_filename
      { context.AddTextureAttribute(Take($2), !$3, $4, Take($5)); }
    ;

range_float_optional
    : %empty { context.SetRanged(false); }
    | L_BRACKET range_low_float range_high_float R_BRACKET { context.SetRanged(true); }
    ;

range_point2_optional
    : %empty { context.SetRanged(false); }
    | L_BRACKET L_PARENTHESE range_low_2 R_PARENTHESE L_PARENTHESE range_high_2 R_PARENTHESE R_BRACKET
      { context.SetRanged(true); }
    ;

range_point3_optional
    : %empty { context.SetRanged(false); }
    | L_BRACKET L_PARENTHESE range_low_3 R_PARENTHESE L_PARENTHESE range_high_3 R_PARENTHESE R_BRACKET
      { context.SetRanged(true); }
    ;

range_point4_optional
    : %empty { context.SetRanged(false); }
    | L_BRACKET L_PARENTHESE range_low_4 R_PARENTHESE L_PARENTHESE range_high_4 R_PARENTHESE R_BRACKET
      { context.SetRanged(true); }
    ;

range_color_optional
    : %empty { context.SetRanged(false); }
    | L_BRACKET L_PARENTHESE range_low_3 R_PARENTHESE L_PARENTHESE range_high_3 R_PARENTHESE R_BRACKET
      { context.SetRanged(true); }
    | L_BRACKET L_PARENTHESE range_low_4 R_PARENTHESE L_PARENTHESE range_high_4 R_PARENTHESE R_BRACKET
      { context.SetRanged(true); }
    ;

range_low_float: N_FLOAT { context.PushRangeLow($1); } ;
range_high_float: N_FLOAT { context.PushRangeHigh($1); } ;
range_low_2: range_low_float COMMA range_low_float ;
range_low_3: range_low_2 COMMA range_low_float ;
range_low_4: range_low_3 COMMA range_low_float ;
range_high_2: range_high_float COMMA range_high_float ;
range_high_3: range_high_2 COMMA range_high_float ;
range_high_4: range_high_3 COMMA range_high_float ;

/* Float lists of fixed lengths: each value goes to the float value list. */

float_value: N_FLOAT { context.PushFloat($1); } ;
floats_1: float_value { $$ = 1; } ;
floats_2: floats_1 COMMA float_value { $$ = 2; } ;
floats_3: floats_2 COMMA float_value { $$ = 3; } ;
floats_4: floats_3 COMMA float_value { $$ = 4; } ;
floats_5: floats_4 COMMA float_value { $$ = 5; } ;
floats_6: floats_5 COMMA float_value { $$ = 6; } ;
floats_7: floats_6 COMMA float_value { $$ = 7; } ;
floats_8: floats_7 COMMA float_value { $$ = 8; } ;
floats_9: floats_8 COMMA float_value { $$ = 9; } ;
floats_10: floats_9 COMMA float_value { $$ = 10; } ;
floats_11: floats_10 COMMA float_value { $$ = 11; } ;
floats_12: floats_11 COMMA float_value { $$ = 12; } ;
floats_13: floats_12 COMMA float_value { $$ = 13; } ;
floats_14: floats_13 COMMA float_value { $$ = 14; } ;
floats_15: floats_14 COMMA float_value { $$ = 15; } ;
floats_16: floats_15 COMMA float_value { $$ = 16; } ;

float_values_list
    : floats_1 | floats_2 | floats_3 | floats_4 | floats_8 | floats_9 | floats_12 | floats_16
    ;

/* Packing definitions */

packing_definition_definition
    : PACKINGDEF N_STRING L_ACCOLADE { context.BeginPackingDefinition(*$2); } packing_definition_entries R_ACCOLADE
      { context.EndPackingDefinition(); delete $2; }
    ;

packing_definition_entries
    : packing_definition_entry
    | packing_definition_entries packing_definition_entry
    ;

packing_definition_entry
    : PD_STREAM N_INT { context.SetPackingStream($2); }
    | PD_FIXEDFUNCTION N_BOOL { context.SetPackingFixedFunction($2); }
    | PDP_EXTRADATA N_INT N_INT packing_type_optional packing_tessellator packing_usage N_INT
      { context.AddPackingEntry($3, static_cast<std::uint32_t>($2) | 0x80000000u, $4, $5, $6, $7); }
    | PDP_EXTRADATA N_INT N_INT packing_type_optional
      { context.AddPackingEntry($3, static_cast<std::uint32_t>($2) | 0x80000000u, $4, 0, 14, 0); }
    | packing_parameter N_INT packing_type_optional packing_tessellator packing_usage N_INT
      { context.AddPackingEntry($2, $1, $3, $4, $5, $6); }
    | packing_parameter N_INT packing_type_optional { context.AddPackingEntry($2, $1, $3, 0, 14, 0); }
    ;

packing_parameter
    : PDP_POSITION { $$ = 0; } | PDP_BLENDWEIGHTS { $$ = 1; } | PDP_BLENDINDICES { $$ = 2; }
    | PDP_NORMAL { $$ = 3; } | PDP_POINTSIZE { $$ = 0; } | PDP_COLOR { $$ = 4; } | PDP_COLOR2 { $$ = 0; }
    | PDP_TEXCOORD0 { $$ = 5; } | PDP_TEXCOORD1 { $$ = 6; } | PDP_TEXCOORD2 { $$ = 7; }
    | PDP_TEXCOORD3 { $$ = 8; } | PDP_TEXCOORD4 { $$ = 9; } | PDP_TEXCOORD5 { $$ = 10; }
    | PDP_TEXCOORD6 { $$ = 11; } | PDP_TEXCOORD7 { $$ = 12; } | PDP_POSITION2 { $$ = 0; }
    | PDP_NORMAL2 { $$ = 0; } | PDP_TANGENT { $$ = 13; } | PDP_BINORMAL { $$ = 14; }
    ;

packing_type_optional
    : %empty { $$ = 0x7FFFFFFFu; }
    | packing_type { $$ = $1; }
    ;

packing_type
    : PDT_FLOAT1 { $$ = 0; } | PDT_FLOAT2 { $$ = 1; } | PDT_FLOAT3 { $$ = 2; } | PDT_FLOAT4 { $$ = 3; }
    | PDT_UBYTECOLOR { $$ = 4; } | PDT_UBYTE4 { $$ = 5; } | PDT_SHORT1 { $$ = 6; } | PDT_SHORT2 { $$ = 7; }
    | PDT_SHORT3 { $$ = 8; } | PDT_SHORT4 { $$ = 9; } | PDT_NORMSHORT1 { $$ = 10; } | PDT_NORMSHORT2 { $$ = 11; }
    | PDT_NORMSHORT3 { $$ = 12; } | PDT_NORMSHORT4 { $$ = 13; } | PDT_NORMPACKED3 { $$ = 14; }
    | PDT_PBYTE1 { $$ = 15; } | PDT_PBYTE2 { $$ = 16; } | PDT_PBYTE3 { $$ = 17; } | PDT_PBYTE4 { $$ = 18; }
    | PDT_FLOAT2H { $$ = 19; } | PDT_NORMUBYTE4 { $$ = 20; } | PDT_NORMUSHORT2 { $$ = 21; }
    | PDT_NORMUSHORT4 { $$ = 22; } | PDT_UDEC3 { $$ = 23; } | PDT_NORMDEC3 { $$ = 24; }
    | PDT_FLOAT16_2 { $$ = 25; } | PDT_FLOAT16_4 { $$ = 26; }
    ;

packing_tessellator
    : PDTESS_DEFAULT { $$ = 0; } | PDTESS_PARTIALU { $$ = 1; } | PDTESS_PARTIALV { $$ = 2; }
    | PDTESS_CROSSUV { $$ = 3; } | PDTESS_UV { $$ = 4; } | PDTESS_LOOKUP { $$ = 5; }
    | PDTESS_LOOKUPPRESAMPLED { $$ = 6; }
    ;

packing_usage
    : PDU_POSITION { $$ = 0; } | PDU_BLENDWEIGHT { $$ = 1; } | PDU_BLENDINDICES { $$ = 2; }
    | PDU_NORMAL { $$ = 3; } | PDU_PSIZE { $$ = 4; } | PDU_TEXCOORD { $$ = 5; } | PDU_TANGENT { $$ = 6; }
    | PDU_BINORMAL { $$ = 7; } | PDU_TESSFACTOR { $$ = 8; } | PDU_POSITIONT { $$ = 9; } | PDU_COLOR { $$ = 10; }
    | PDU_FOG { $$ = 11; } | PDU_DEPTH { $$ = 12; } | PDU_SAMPLE { $$ = 13; }
    ;

packing_definition_declaration
    : PACKINGDEF N_STRING { context.DeclarePackingDefinition(Take($2)); }
    ;

/* Implementations */

implementation
    : IMPLEMENTATION N_STRING L_ACCOLADE { context.BeginImplementation(*$2); }
      optional_description { context.SetImplementationDescription(*$5); }
      implementation_components_optional R_ACCOLADE { context.EndImplementation(); delete $2; delete $5; }
    ;

implementation_components_optional
    : %empty
    | implementation_components
    ;

implementation_components
    : implementation_component
    | implementation_components implementation_component
    ;

implementation_component
    : renderstate_list_with_brackets
    | packing_definition_declaration
    | pass
    | requirement_list_with_brackets
    | vs_constantmap_with_brackets
    | ps_constantmap_with_brackets
    | userdefined_classname
    | userdefineddata_block
    ;

userdefined_classname
    : CLASSNAME ASSIGN string_or_quote { context.SetClassName(Take($3)); }
    ;

/* Requirements */

requirement_list_with_brackets
    : REQUIREMENTS L_ACCOLADE { context.BeginRequirements(); } requirement_entries R_ACCOLADE
      { context.EndRequirements(); }
    ;

requirement_entries
    : requirement_entry
    | requirement_entries requirement_entry
    ;

requirement_entry
    : requirement_vsversion
    | requirement_psversion
    | requirement_userdefined
    | requirement_platform
    | requirement_bonesperpartition
    | requirement_usesbinormaltangent
    | requirement_remaining
    ;

requirement_vsversion: VSVERSION ASSIGN N_VERSION { context.SetVertexShaderVersion($3); } ;
requirement_psversion: PSVERSION ASSIGN N_VERSION { context.SetPixelShaderVersion($3); } ;
requirement_userdefined: USERVERSION ASSIGN N_VERSION { context.SetUserVersion($3); } ;
requirement_platform: PLATFORM ASSIGN requirement_platform_list { context.SetPlatforms($3); } ;
requirement_bonesperpartition: BONESPERPARTITION ASSIGN N_INT { context.SetBonesPerPartition($3); } ;

requirement_usesbinormaltangent
    : BINORMALTANGENTMETHOD ASSIGN binormaltanget_method { context.SetBinormalTangentMethod($3); }
    ;

requirement_remaining: N_STRING ASSIGN N_BOOL { context.SetRequirementFlag(Take($1), $3); } ;

requirement_platform_list
    : platform_1 | platform_2 | platform_3 | platform_4
    ;

platform_1: N_STRING { $$ = NSFParseContext::PlatformBit(Take($1)); } ;
platform_2: platform_1 OR N_STRING { $$ = $1 | NSFParseContext::PlatformBit(Take($3)); } ;
platform_3: platform_2 OR N_STRING { $$ = $1 | NSFParseContext::PlatformBit(Take($3)); } ;
platform_4: platform_3 OR N_STRING { $$ = $1 | NSFParseContext::PlatformBit(Take($3)); } ;

binormaltanget_method
    : NBTMETHOD_NONE { $$ = 0; } | NBTMETHOD_NI { $$ = 0x1000; } | NBTMETHOD_MAX { $$ = 0x2000; }
    | NBTMETHOD_ATI { $$ = 0x3000; }
    ;

/* User-defined data */

userdefineddata_block
    : USERDEFINEDDATA N_STRING L_ACCOLADE { context.BeginUserDefinedData(*$2); } userdefineddata_entries R_ACCOLADE
      { context.EndUserDefinedData(); delete $2; }
    ;

userdefineddata_entries
    : userdefineddata
    | userdefineddata_entries userdefineddata
    ;

userdefineddata
    : string_or_quote ASSIGN N_INT { context.AddUserDefinedInt(Take($1), $3); }
    | string_or_quote ASSIGN N_BOOL { context.AddUserDefinedBool(Take($1), $3); }
    | string_or_quote ASSIGN float_values_list { context.AddUserDefinedFloats(Take($1), $3); }
    | string_or_quote ASSIGN string_or_quote { context.AddUserDefinedText(Take($1), Take($3)); }
    ;

/* Render states */

renderstate_list_with_brackets
    : RENDERSTATES L_ACCOLADE { context.BeginRenderStates(); } renderstate_entries R_ACCOLADE
      { context.EndRenderStates(); }
    ;

renderstate_entries
    : renderstate_entry_save_optional
    | renderstate_entries renderstate_entry_save_optional
    ;

renderstate_entry_save_optional
    : renderstate_entry save_optional { context.SetRenderState($1, $2); }
    ;

save_optional
    : %empty { $$ = false; }
    | SAVE { $$ = true; }
    ;

renderstate_entry
    : renderstate_bool { $$ = $1; }
    | renderstate_hex { $$ = $1; }
    | renderstate_float { $$ = $1; }
    | renderstate_string { $$ = $1; }
    | renderstate_attribute { $$ = $1; }
    ;

renderstate_bool
    : N_STRING ASSIGN N_BOOL { $$ = StateValue(context.LookupState(*$1), $3 ? 1u : 0u); delete $1; }
    ;

renderstate_hex
    : N_STRING ASSIGN N_HEX { $$ = StateValue(context.LookupState(*$1), $3); delete $1; }
    | N_STRING ASSIGN N_INT { $$ = StateValue(context.LookupState(*$1), static_cast<std::uint32_t>($3)); delete $1; }
    ;

renderstate_float
    : N_STRING ASSIGN N_FLOAT { $$ = StateValue(context.LookupState(*$1), NSFParseContext::FloatBits($3)); delete $1; }
    ;

renderstate_string
    : N_STRING ASSIGN N_STRING
      {
          const std::uint32_t state = context.LookupState(*$1);
          $$ = StateValue(state, context.LookupStateValue(state, *$3));
          delete $1;
          delete $3;
      }
    ;

renderstate_attribute
    : N_STRING ASSIGN attribute_name { $$ = NoValue(context.LookupState(*$1)); delete $1; delete $3; }
    ;

/* Constant maps */

vs_constantmap_with_brackets
    : VSCONSTANTMAP L_ACCOLADE { context.BeginConstantMap(0); } constantmap_entries R_ACCOLADE
      { context.EndConstantMap(); }
    ;

ps_constantmap_with_brackets
    : PSCONSTANTMAP L_ACCOLADE { context.BeginConstantMap(1); } constantmap_entries R_ACCOLADE
      { context.EndConstantMap(); }
    ;

constantmap_entries
    : constantmap_entry
    | constantmap_entries constantmap_entry
    ;

constantmap_entry
    : constantmap_platform_block
    | constantmap_entry_defined
    | constantmap_entry_attribute
    | constantmap_entry_constant
    | constantmap_entry_global
    | constantmap_entry_operator
    ;

constantmap_platform_block
    : L_ACCOLADE { context.BeginPlatformBlock(); } PLATFORM ASSIGN requirement_platform_list
      { context.SetPlatformMask($5); } constantmap_entries R_ACCOLADE { context.EndPlatformBlock(); }
    ;

bone_matrix_kind
    : BONEMATRIX3 { $$ = 0; } | BONEMATRIX4 { $$ = 1; } | SKINBONEMATRIX3 { $$ = 2; } | SKINBONEMATRIX4 { $$ = 3; }
    ;

constantmap_entry_defined
    : CMDEFINED bone_matrix_kind N_INT N_INT N_INT { context.AddBoneMatrixEntry($2, $3, std::string(), $4, $5); }
    | CMDEFINED bone_matrix_kind string_or_quote N_INT N_INT { context.AddBoneMatrixEntry($2, -1, Take($3), $4, $5); }
    | CMDEFINED string_or_quote N_INT N_INT { context.AddDefinedEntry(Take($2), $3, std::string(), $4); }
    | CMDEFINED string_or_quote string_or_quote N_INT { context.AddDefinedEntry(Take($2), -1, Take($3), $4); }
    ;

constantmap_entry_attribute
    : CMATTRIBUTE string_or_quote N_INT N_INT N_INT { context.AddAttributeEntry(Take($2), $3, $4, $5); }
    ;

constantmap_entry_constant
    : constant_keyword string_or_quote N_INT N_INT float_values_list { context.AddConstantEntry(Take($2), $3, $4); }
    ;

constant_keyword: CMCONSTANT { context.ClearFloats(); } ;

constantmap_entry_global
    : CMGLOBAL string_or_quote N_INT N_INT { context.AddGlobalEntry(Take($2), $3, $4); }
    ;

constantmap_entry_operator
    : CMOPERATOR N_STRING N_INT N_INT N_STRING operator_type N_STRING inverse_optional transpose_optional
      {
          if (!context.AddOperatorEntry(Take($2), $3, $4, Take($5), $6, Take($7), $8 | $9))
          {
              // The token read to close the optional words (when one was) is dropped with the
              // failed entry.
              if (yychar == NSF_TOK_N_STRING || yychar == NSF_TOK_N_QUOTE || yychar == NSF_TOK_PATH)
              {
                  delete yylval.pkText;
                  yylval.pkText = nullptr;
              }
              yyclearin;
          }
      }
    ;

operator_type
    : ASTERIK { $$ = 0x10000000u; } | FORWARDSLASH { $$ = 0x20000000u; } | PLUS { $$ = 0x30000000u; }
    | MINUS { $$ = 0x40000000u; }
    ;

inverse_optional
    : %empty { $$ = 0; }
    | INVERSE { $$ = 0x1000000u; }
    ;

transpose_optional
    : %empty { $$ = 0; }
    | TRANSPOSE { $$ = 0x2000000u; }
    ;

/* Shader programs */

program_file
    : PATH { $$ = $1; }
    | N_STRING { $$ = $1; }
    | N_QUOTE { $$ = $1; }
    ;

vertexshader_program_entry
    : vertexshader_program
    | vertexshader_program_bracket
    ;

vertexshader_program
    : VSPROGRAM program_file { context.SetProgram(false, 7, Take($2), nullptr, nullptr); }
    | VSPROGRAM program_file N_STRING
      { const std::string entry = Take($3); context.SetProgram(false, 7, Take($2), &entry, nullptr); }
    | VSPROGRAM program_file N_STRING N_STRING
      {
          const std::string entry = Take($3);
          const std::string target = Take($4);
          context.SetProgram(false, 7, Take($2), &entry, &target);
      }
    ;

vertexshader_program_bracket
    : VSPROGRAM L_ACCOLADE PLATFORM ASSIGN requirement_platform_list { context.SetPlatformMask($5); }
      vertexshader_contents R_ACCOLADE
    ;

vertexshader_contents
    : vertexshader_content
    | vertexshader_contents vertexshader_content
    ;

vertexshader_content
    : program_content_common_vertex
    | SOFTWAREVP ASSIGN N_BOOL { context.SetSoftwareVertexProcessing($3); }
    ;

program_content_common_vertex
    : PROGRAM ASSIGN program_file { context.SetProgram(false, context.PlatformMask(), Take($3), nullptr, nullptr); }
    | ENTRYPOINT ASSIGN N_STRING { context.SetProgramEntryPoint(false, Take($3)); }
    | SHADERTARGET ASSIGN N_STRING { context.SetProgramTarget(false, Take($3)); }
    ;

pixelshader_program_entry
    : pixelshader_program
    | pixelshader_program_bracket
    ;

pixelshader_program
    : PSPROGRAM program_file { context.SetProgram(true, 7, Take($2), nullptr, nullptr); }
    | PSPROGRAM program_file N_STRING
      { const std::string entry = Take($3); context.SetProgram(true, 7, Take($2), &entry, nullptr); }
    | PSPROGRAM program_file N_STRING N_STRING
      {
          const std::string entry = Take($3);
          const std::string target = Take($4);
          context.SetProgram(true, 7, Take($2), &entry, &target);
      }
    ;

pixelshader_program_bracket
    : PSPROGRAM L_ACCOLADE PLATFORM ASSIGN requirement_platform_list { context.SetPlatformMask($5); }
      pixelshader_contents R_ACCOLADE
    ;

pixelshader_contents
    : pixelshader_content
    | pixelshader_contents pixelshader_content
    ;

pixelshader_content
    : PROGRAM ASSIGN program_file { context.SetProgram(true, context.PlatformMask(), Take($3), nullptr, nullptr); }
    | ENTRYPOINT ASSIGN N_STRING { context.SetProgramEntryPoint(true, Take($3)); }
    | SHADERTARGET ASSIGN N_STRING { context.SetProgramTarget(true, Take($3)); }
    ;

/* Passes */

pass
    : PASS optional_string L_ACCOLADE { context.BeginPass(); } pass_components R_ACCOLADE
      { context.EndPass(); delete $2; }
    ;

pass_components
    : pass_component
    | pass_components pass_component
    ;

pass_component
    : renderstate_list_with_brackets
    | vertexshader_program_entry
    | vs_constantmap_with_brackets
    | pixelshader_program_entry
    | ps_constantmap_with_brackets
    | stage_or_sampler
    | userdefineddata_block
    ;

stage_or_sampler
    : stage
    | sampler
    ;

/* Texture stages and samplers */

stage
    : STAGE N_INT optional_string L_ACCOLADE { context.BeginStage($2, true); } stage_entries_optional R_ACCOLADE
      { context.EndStage(); delete $3; }
    ;

sampler
    : SAMPLER N_INT optional_string L_ACCOLADE { context.BeginStage($2, false); } sampler_entries_optional R_ACCOLADE
      { context.EndStage(); delete $3; }
    ;

stage_entries_optional
    : %empty
    | stage_entries
    ;

stage_entries
    : stage_component
    | stage_entries stage_component
    ;

stage_component
    : stage_entry save_optional { context.SetStageState($1, $2); }
    | sampler_entry save_optional { context.SetSamplerState($1, $2); }
    | stage_texture
    | stage_textransmatrix
    ;

sampler_entries_optional
    : %empty
    | sampler_entries
    ;

sampler_entries
    : sampler_component
    | sampler_entries sampler_component
    ;

sampler_component
    : sampler_entry save_optional { context.SetSamplerState($1, $2); }
    | stage_texture
    ;

stage_entry
    : TSS_COLOROP ASSIGN texture_operation { $$ = StateValue(0, $3); }
    | TSS_ALPHAOP ASSIGN texture_operation { $$ = StateValue(4, $3); }
    | TSS_COLORARG0 ASSIGN texture_argument { $$ = StateValue(1, $3); }
    | TSS_COLORARG1 ASSIGN texture_argument { $$ = StateValue(2, $3); }
    | TSS_COLORARG2 ASSIGN texture_argument { $$ = StateValue(3, $3); }
    | TSS_ALPHAARG0 ASSIGN texture_argument { $$ = StateValue(5, $3); }
    | TSS_ALPHAARG1 ASSIGN texture_argument { $$ = StateValue(6, $3); }
    | TSS_ALPHAARG2 ASSIGN texture_argument { $$ = StateValue(7, $3); }
    | TSS_RESULTARG ASSIGN texture_argument { $$ = StateValue(8, $3); }
    | TSS_CONSTANT ASSIGN N_HEX { $$ = StateValue(9, $3); }
    | stage_attribute_state ASSIGN N_FLOAT { $$ = StateValue($1, NSFParseContext::FloatBits($3)); }
    | stage_attribute_state ASSIGN attribute_name { $$ = NoValue($1); delete $3; }
    | TSS_TEXCOORDINDEX ASSIGN texcoord_flag_optional N_INT { $$ = StateValue(16, $3 | static_cast<std::uint32_t>($4)); }
    | TSS_TEXCOORDINDEX ASSIGN texcoord_flag_optional USEMAPINDEX
      { context.UseMapTexCoordIndex(); $$ = StateValue(16, $3); }
    | TSS_TEXTURETRANSFORMFLAGS ASSIGN transform_count projected_optional
      { context.UseTextureTransform(); $$ = StateValue(17, $3 | $4); }
    | TSS_TEXTURETRANSFORMFLAGS ASSIGN TTFF_PROJECTED { context.UseTextureTransform(); $$ = StateValue(17, 0x100); }
    | TSS_TEXTURETRANSFORMFLAGS ASSIGN TTFF_DISABLE { context.UseTextureTransform(); $$ = StateValue(17, 0); }
    ;

stage_attribute_state
    : TSS_BUMPENVMAT00 { $$ = 10; } | TSS_BUMPENVMAT01 { $$ = 11; } | TSS_BUMPENVMAT10 { $$ = 12; }
    | TSS_BUMPENVMAT11 { $$ = 13; } | TSS_BUMPENVLSCALE { $$ = 14; } | TSS_BUMPENVLOFFSET { $$ = 15; }
    ;

texture_operation
    : TOP_DISABLE { $$ = 0; } | TOP_SELECTARG1 { $$ = 1; } | TOP_SELECTARG2 { $$ = 2; } | TOP_MODULATE { $$ = 3; }
    | TOP_MODULATE2X { $$ = 4; } | TOP_MODULATE4X { $$ = 5; } | TOP_ADD { $$ = 6; } | TOP_ADDSIGNED { $$ = 7; }
    | TOP_ADDSIGNED2X { $$ = 8; } | TOP_SUBTRACT { $$ = 9; } | TOP_ADDSMOOTH { $$ = 10; }
    | TOP_BLENDDIFFUSEALPHA { $$ = 11; } | TOP_BLENDTEXTUREALPHA { $$ = 12; } | TOP_BLENDFACTORALPHA { $$ = 13; }
    | TOP_BLENDTEXTUREALPHAPM { $$ = 14; } | TOP_BLENDCURRENTALPHA { $$ = 15; } | TOP_PREMODULATE { $$ = 16; }
    | TOP_MODULATEALPHA_ADDCOLOR { $$ = 17; } | TOP_MODULATECOLOR_ADDALPHA { $$ = 18; }
    | TOP_MODULATEINVALPHA_ADDCOLOR { $$ = 19; } | TOP_MODULATEINVCOLOR_ADDALPHA { $$ = 20; }
    | TOP_BUMPENVMAP { $$ = 21; } | TOP_BUMPENVMAPLUMINANCE { $$ = 22; } | TOP_DOTPRODUCT3 { $$ = 23; }
    | TOP_MULTIPLYADD { $$ = 24; } | TOP_LERP { $$ = 25; }
    ;

texture_argument
    : texture_argument_source { $$ = $<uiValue>1; }
    | texture_argument_source texture_argument_modifiers { $$ = $<uiValue>1 | $2; }
    ;

texture_argument_source
    : TA_CURRENT { $<uiValue>$ = 0; } | TA_DIFFUSE { $<uiValue>$ = 1; } | TA_SELECTMASK { $<uiValue>$ = 2; }
    | TA_SPECULAR { $<uiValue>$ = 3; } | TA_TEMP { $<uiValue>$ = 4; } | TA_TEXTURE { $<uiValue>$ = 5; }
    | TA_TFACTOR { $<uiValue>$ = 6; }
    ;

/* Modifiers follow the argument, written with or without "|" before each. */
texture_argument_modifiers
    : texture_argument_modifier { $$ = $1; }
    | texture_argument_modifiers texture_argument_modifier { $$ = $1 | $2; }
    ;

texture_argument_modifier
    : TA_ALPHAREPLICATE { $$ = 0x40000000u; }
    | TA_COMPLEMENT { $$ = 0x80000000u; }
    | OR TA_ALPHAREPLICATE { $$ = 0x40000000u; }
    | OR TA_COMPLEMENT { $$ = 0x80000000u; }
    ;

texcoord_flag_optional
    : %empty { $$ = 0; }
    | texcoord_flag { $$ = $1; }
    | texcoord_flag OR { $$ = $1; }
    ;

texcoord_flag
    : TCI_PASSTHRU { $$ = 0; } | TCI_CAMERASPACENORMAL { $$ = 0x10000000u; }
    | TCI_CAMERASPACEPOSITION { $$ = 0x20000000u; } | TCI_CAMERASPACEREFLECT { $$ = 0x30000000u; }
    | TCI_SPHEREMAP { $$ = 0x40000000u; }
    ;

transform_count
    : TTFF_COUNT1 { $$ = 1; } | TTFF_COUNT2 { $$ = 2; } | TTFF_COUNT3 { $$ = 3; } | TTFF_COUNT4 { $$ = 4; }
    ;

projected_optional
    : %empty { $$ = 0; }
    | TTFF_PROJECTED { $$ = 0x100; }
    | OR TTFF_PROJECTED { $$ = 0x100; }
    ;

stage_texture
    : TSS_TEXTURE ASSIGN stage_texture_map_kvx { context.SetTextureMap($3); }
    | TSS_TEXTURE ASSIGN stage_texture_map_kvx_decal { context.SetTextureMap($3); }
    | TSS_TEXTURE ASSIGN attribute_name { context.SetTextureAttribute(Take($3)); }
    ;

stage_texture_map_kvx
    : NTM_BASE { $$ = 0x200000u; } | NTM_DARK { $$ = 0x300000u; } | NTM_DETAIL { $$ = 0x400000u; }
    | NTM_GLOSS { $$ = 0x500000u; } | NTM_GLOW { $$ = 0x600000u; } | NTM_BUMP { $$ = 0x700000u; }
    ;

stage_texture_map_kvx_decal
    : NTM_DECAL N_INT { $$ = static_cast<std::uint32_t>($2) | 0x1000000u; }
    ;

stage_textransmatrix
    : TSS_TEXTRANSMATRIX ASSIGN TTSRC_GLOBAL transform_option_optional N_STRING
      { context.SetGlobalTextureTransform($4, Take($5)); }
    | TSS_TEXTRANSMATRIX ASSIGN transform_constant_keyword transform_option_optional floats_16
      { context.SetConstantTextureTransform($4); }
    ;

transform_constant_keyword: TTSRC_CONSTANT { context.ClearFloats(); } ;

transform_option_optional
    : %empty { $$ = 0; }
    | transform_option { $$ = $1; }
    ;

transform_option
    : TT_WORLD_PARALLEL { $$ = 1; } | TT_WORLD_PERSPECTIVE { $$ = 2; } | TT_WORLD_SPHERE_MAP { $$ = 3; }
    | TT_CAMERA_SPHERE_MAP { $$ = 4; } | TT_SPECULAR_CUBE_MAP { $$ = 5; } | TT_DIFFUSE_CUBE_MAP { $$ = 6; }
    ;

sampler_entry
    : TSAMP_ADDRESSU ASSIGN address_mode { $$ = StateValue(0, $3); }
    | TSAMP_ADDRESSV ASSIGN address_mode { $$ = StateValue(1, $3); }
    | TSAMP_ADDRESSW ASSIGN address_mode { $$ = StateValue(2, $3); }
    | TSAMP_MAGFILTER ASSIGN texture_filter { $$ = StateValue(4, $3); }
    | TSAMP_MINFILTER ASSIGN texture_filter { $$ = StateValue(5, $3); }
    | TSAMP_MIPFILTER ASSIGN texture_filter { $$ = StateValue(6, $3); }
    | TSAMP_BORDERCOLOR ASSIGN N_HEX { $$ = StateValue(3, $3); }
    | TSAMP_COLORKEYCOLOR ASSIGN N_HEX { $$ = StateValue(16, $3); }
    | TSAMP_MIPMAPLODBIAS ASSIGN N_INT { $$ = StateValue(7, static_cast<std::uint32_t>($3)); }
    | TSAMP_MAXMIPLEVEL ASSIGN N_INT { $$ = StateValue(8, static_cast<std::uint32_t>($3)); }
    | TSAMP_MAXANISOTROPY ASSIGN N_INT { $$ = StateValue(9, static_cast<std::uint32_t>($3)); }
    | TSAMP_SRGBTEXTURE ASSIGN N_INT { $$ = StateValue(10, static_cast<std::uint32_t>($3)); }
    | TSAMP_ELEMENTINDEX ASSIGN N_INT { $$ = StateValue(11, static_cast<std::uint32_t>($3)); }
    | TSAMP_DMAPOFFSET ASSIGN N_INT { $$ = StateValue(12, static_cast<std::uint32_t>($3)); }
    | TSAMP_ALPHAKILL ASSIGN TAK_DISABLE { $$ = StateValue(13, 0); }
    | TSAMP_ALPHAKILL ASSIGN TAK_ENABLE { $$ = StateValue(13, 1); }
    | TSAMP_COLORKEYOP ASSIGN colorkey_operation { $$ = StateValue(14, $3); }
    | TSAMP_COLORSIGN ASSIGN N_STRING { $$ = StateValue(15, NSFParseContext::ColorSignBits(Take($3))); }
    /* Values bound to attributes set nothing. */
    | TSAMP_BORDERCOLOR ASSIGN attribute_name { $$ = NoValue(3); delete $3; }
    | TSAMP_MIPMAPLODBIAS ASSIGN attribute_name { $$ = NoValue(7); delete $3; }
    | TSAMP_MAXMIPLEVEL ASSIGN attribute_name { $$ = NoValue(8); delete $3; }
    | TSAMP_MAXANISOTROPY ASSIGN attribute_name { $$ = NoValue(9); delete $3; }
    | TSAMP_SRGBTEXTURE ASSIGN attribute_name { $$ = NoValue(10); delete $3; }
    | TSAMP_ELEMENTINDEX ASSIGN attribute_name { $$ = NoValue(11); delete $3; }
    | TSAMP_DMAPOFFSET ASSIGN attribute_name { $$ = NoValue(12); delete $3; }
    | TSAMP_ALPHAKILL ASSIGN attribute_name { $$ = NoValue(13); delete $3; }
    | TSAMP_COLORKEYCOLOR ASSIGN attribute_name { $$ = NoValue(16); delete $3; }
    ;

address_mode
    : TADDR_WRAP { $$ = 0; } | TADDR_MIRROR { $$ = 1; } | TADDR_CLAMP { $$ = 2; } | TADDR_BORDER { $$ = 3; }
    | TADDR_MIRRORONCE { $$ = 4; } | TADDR_CLAMPTOEDGE { $$ = 5; }
    ;

texture_filter
    : TEXF_NONE { $$ = 0; } | TEXF_POINT { $$ = 1; } | TEXF_LINEAR { $$ = 2; } | TEXF_ANISOTROPIC { $$ = 3; }
    | TEXF_PYRAMIDALQUAD { $$ = 4; } | TEXF_GAUSSIANQUAD { $$ = 5; } | TEXF_QUINCUNX { $$ = 6; }
    | TEXF_FLATCUBIC { $$ = 7; } | TEXF_GAUSSIANCUBIC { $$ = 8; } | DTEXF_MAX { $$ = 9; }
    ;

colorkey_operation
    : TCKOP_DISABLE { $$ = 0; } | TCKOP_ALPHA { $$ = 1; } | TCKOP_RGBA { $$ = 2; } | TCKOP_KILL { $$ = 3; }
    ;

%%

static const char* NSFGrammarText(const char* message)
{
    const std::string text(message);
    if (text == "memory exhausted")
    {
        return "parser stack overflow";
    }
    return message;
}

static int nsflex(NSFSTYPE* value, NSFParseContext& context)
{
    NSFTokenValue token;
    const int code = NSFNextToken(context.Scanner(), token);
    switch (code)
    {
    case NSF_TOK_N_INT:
        value->iValue = token.iValue;
        break;
    case NSF_TOK_N_HEX:
    case NSF_TOK_N_VERSION:
        value->uiValue = token.uiValue;
        break;
    case NSF_TOK_N_FLOAT:
        value->fValue = token.fValue;
        break;
    case NSF_TOK_N_BOOL:
        value->bValue = token.bValue;
        break;
    case NSF_TOK_N_STRING:
    case NSF_TOK_N_QUOTE:
    case NSF_TOK_PATH:
        value->pkText = token.text.release();
        break;
    default:
        break;
    }
    return code;
}

static void nsferror(NSFParseContext& context, const char* message)
{
    context.Error(message);
}

namespace
{
const char* SymbolText(yysymbol_kind_t symbol)
{
    switch (symbol)
    {
    case YYSYMBOL_YYEOF:
        return "$end";
    case YYSYMBOL_YYerror:
        return "error";
    case YYSYMBOL_YYUNDEF:
        return "$undefined";
    default:
        return yysymbol_name(symbol);
    }
}
} // namespace

static int yyreport_syntax_error(const yypcontext_t* parse, NSFParseContext& context)
{
    // A file whose scanner already failed has its error; the end it caused is no second one.
    if (context.Scanner().HasFailed())
    {
        return 0;
    }
    try
    {
        // At most four expected names are listed; with more the message stops after the
        // unexpected token.
        yysymbol_kind_t expected[5];
        const int count = yypcontext_expected_tokens(parse, expected, 5);
        std::string message = "syntax error";
        const yysymbol_kind_t lookahead = yypcontext_token(parse);
        if (lookahead != YYSYMBOL_YYEMPTY)
        {
            message += ", unexpected ";
            message += SymbolText(lookahead);
            if (count > 0 && count <= 4)
            {
                for (int i = 0; i < count; ++i)
                {
                    message += i == 0 ? ", expecting " : " or ";
                    message += SymbolText(expected[i]);
                }
            }
        }
        context.Error(message.c_str());
    }
    catch (const std::bad_alloc&)
    {
        context.Error("syntax error; also virtual memory exhausted");
    }
    return 0;
}

int NSFRunParser(NSFParseContext& context)
{
    return yyparse(context);
}

const char* NSFTokenName(int code)
{
    return SymbolText(YYTRANSLATE(code));
}
