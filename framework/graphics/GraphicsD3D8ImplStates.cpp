// Render states, texture-stage states, materials and pixel shaders of
// GraphicsD3D8Impl. All device state goes through two kinds of words, the
// render-state word and one word per texture stage; a new word is compared with
// the last one sent and only the states whose bits changed are sent, so a frame
// of many batches sends only what really changes.

#include "framework/core/Exception.h"
#include "framework/graphics/GraphicsD3D8Impl.h"
#include "platform/graphics/ShaderAssembler.h"

#include <cstring>

using platform::BlendFactor;
using platform::CompareFunc;
using platform::RenderState;
using platform::Result;
using platform::StageArg;
using platform::StageOp;
using platform::StageState;

// In ps.1.1, cnd tests r0.a against 0.5, so S4 and S5 first add c0, which is zero in colour and
// 0.45 in alpha, to move the limit to 0.05. An alpha of 0.04 becomes 0.49 and takes the other
// texture's colour, while 0.06 becomes 0.51 and keeps its own. The lrp then weighs by v0.a: 1
// shows texture 1 and 0 shows texture 0. A leading plus pairs an alpha instruction with the colour
// instruction before it.
const char* const GraphicsD3D8Impl::kShaderTexts[7] = {
    // S0: grey x colour.
    "ps.1.1\t\t\t\n"
    "def\tc0, 0.3f, 0.59f, 0.11f, 1.0f\t\t\n"
    "tex\tt0\t\t\t\n"
    "dp3\tr0.rgb, t0, c0\t\t\n"
    "+mov\tr0.a, t0\t\t\n"
    "mul\tr0, r0, v0\t\t\n",
    // S1: as S0, blended towards the secondary colour by its alpha.
    "ps.1.1\t\t\t\n"
    "def\tc0, 0.3f, 0.59f, 0.11f, 1.0f\t\t\n"
    "tex\tt0\t\t\t\n"
    "dp3\tr0.rgb, t0, c0\t\t\n"
    "+mov\tr0.a, t0\t\t\n"
    "mul\tr0, r0, v0\t\t\n"
    "lrp\tr0.rgb, v1.a, v1, r0\t\n",
    // S2: grey x colour + secondary, texture alpha.
    "ps.1.1\t\t\t\n"
    "def\tc0, 0.3f, 0.59f, 0.11f, 1.0f\t\t\n"
    "tex\tt0\t\t\t\n"
    "dp3\tr0.rgb, t0, c0\t\t\n"
    "+mov\tr0.a, t0.a\t\t\n"
    "mad\tr0.rgb, r0, v0, v1\t\t\n",
    // S3: as S0, times the secondary colour.
    "ps.1.1\t\t\t\n"
    "def\tc0, 0.3f, 0.59f, 0.11f, 1.0f\t\t\n"
    "tex\tt0\t\t\t\n"
    "dp3\tr0.rgb, t0, c0\t\t\n"
    "+mov\tr0.a, t0\t\t\n"
    "mul\tr0, r0, v0\t\t\n"
    "mul\tr0.rgb, r0, v1\t\t\n",
    // S4: cross-fade of two textures by the vertex alpha; a texture whose alpha
    // is at most 0.05 takes the other's colour.
    "ps.1.1\t\t\t\n"
    "def\tc0, 0.0f, 0.0f, 0.0f, 0.45f\t\n"
    "tex\tt0\t\t\t\n"
    "tex\tt1\t\t\t\n"
    "add\tr0, t1, c0\t\t\n"
    "cnd\tr1.rgb, r0.a, r0, t0\t\n"
    "+mov\tr1.a, t1.a\t\t\n"
    "add\tr0, t0, c0\t\t\n"
    "cnd\tr0.rgb, r0.a, r0, t1\t\n"
    "+mov\tr0.a, t0.a\t\t\n"
    "lrp\tr0, v0.a, r1, r0\t\n"
    "mul\tr0.rgb, r0, v0\t\t\n",
    // S5: as S4, plus the secondary colour.
    "ps.1.1\t\t\t\n"
    "def\tc0, 0.0f, 0.0f, 0.0f, 0.45f\t\n"
    "tex\tt0\t\t\t\n"
    "tex\tt1\t\t\t\n"
    "add\tr0, t1, c0\t\t\n"
    "cnd\tr1.rgb, r0.a, r0, t0\t\n"
    "+mov\tr1.a, t1.a\t\t\n"
    "add\tr0, t0, c0\t\t\n"
    "cnd\tr0.rgb, r0.a, r0, t1\t\n"
    "+mov\tr0.a, t0.a\t\t\n"
    "lrp\tr0, v0.a, r1, r0\t\n"
    "mad\tr0.rgb, r0, v0, v1\t\n",
    // S6: texture 0's colour, its alpha times the mask's.
    "ps.1.1\t\t\t\n"
    "tex\tt0\t\t\t\n"
    "tex\tt1\t\t\t\n"
    "mov\tr0.rgb, t0\t\t\n"
    "+mul\tr0.a, t0.a, t1.a\t\n",
};

namespace
{

struct BlendTriple
{
    platform::BlendOp op;
    BlendFactor src;
    BlendFactor dst;
};

// Indexed by the low four bits of the render-state word. Row 0 is never sent, because
// ApplyRenderStates switches blending off for code 0. The order must agree with the numbers in
// QuadBlendFunction and PairBlendFunction.
const BlendTriple kBlendFunctions[6] = {
    {platform::BlendOp::Add, BlendFactor::One, BlendFactor::Zero},
    {platform::BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha},
    {platform::BlendOp::Add, BlendFactor::DestColor, BlendFactor::Zero},
    {platform::BlendOp::Add, BlendFactor::DestColor, BlendFactor::SrcColor},
    {platform::BlendOp::Add, BlendFactor::One, BlendFactor::One},
    {platform::BlendOp::Subtract, BlendFactor::One, BlendFactor::One},
};

// Indexed by the AlphaTest codes of GraphicsInterface.h, so the order must follow that enum. Entry
// 0 is not sent, since code 0 disables the test instead.
const CompareFunc kAlphaFunctions[7] = {
    CompareFunc::Always,    CompareFunc::Equal,   CompareFunc::NotEqual,     CompareFunc::Less,
    CompareFunc::LessEqual, CompareFunc::Greater, CompareFunc::GreaterEqual,
};

// Stage-word operation codes 0-15; codes without an operation send nothing.
bool StageOperation(uint32_t code, StageOp& out)
{
    static const int ops[16] = {
        int(StageOp::Disable),
        int(StageOp::SelectArg1),
        int(StageOp::SelectArg2),
        int(StageOp::Modulate),
        int(StageOp::Modulate2x),
        int(StageOp::Add),
        int(StageOp::AddSigned),
        int(StageOp::Subtract),
        -1,
        -1,
        int(StageOp::ModulateAlphaAddColor),
        int(StageOp::ModulateColorAddAlpha),
        -1,
        int(StageOp::BlendCurrentAlpha),
        int(StageOp::BlendTextureAlpha),
        int(StageOp::BlendDiffuseAlpha),
    };
    // The range test must come first, as it guards the table lookup. On false, out is left unset,
    // so callers may read it only after a true result.
    if (code > 15 || ops[code] < 0)
        return false;
    out = StageOp(ops[code]);
    return true;
}

// Indexed by the two-bit argument fields of a stage word: 0 current, 1 diffuse, 2 specular, 3
// texture.
const StageArg kStageArgs[4] = {StageArg::Current, StageArg::Diffuse, StageArg::Specular,
                                StageArg::Texture};

// Blend mode to blend function, for quads and for two-texture quads (which
// draw unblended in multiply mode).
uint32_t QuadBlendFunction(int mode)
{
    // Additive mode 2 gives function 4 (one, one) and multiply mode 3 gives function 2
    // (destination colour, zero). Modes outside 0 to 3 draw unblended.
    static const uint32_t map[4] = {0, 1, 4, 2};
    return mode >= 0 && mode < 4 ? map[mode] : 0;
}

uint32_t PairBlendFunction(int mode)
{
    static const uint32_t map[4] = {0, 1, 4, 0};
    return mode >= 0 && mode < 4 ? map[mode] : 0;
}

} // namespace

void GraphicsD3D8Impl::SetAlphaTest(int function, uint8_t reference)
{
    uint32_t bits = 0;
    // The function goes to bits 24-27 and the reference to bits 16-23, where ApplyRenderStates
    // reads them: function 5 with reference 128 gives 0x05800000. Any function outside 1 to 6
    // leaves zero, which means no test, and drops the reference.
    if (function >= 1 && function <= 6)
        bits = uint32_t(function) * 0x1000000u | uint32_t(reference) * 0x10000u;
    // Nothing is sent here. The flag makes the next SetMaterial go through even for the same
    // texture, and that call puts these bits into the word.
    if (bits != alphaTestBits)
    {
        alphaTestBits = bits;
        materialOutOfDate = true;
    }
}

void GraphicsD3D8Impl::ApplyRenderStates(uint32_t word)
{
    // The XOR leaves a 1 for each differing bit: going from 0x1001 to 0x0001 leaves 0x1000, so
    // only the depth function is sent. This holds only while renderStateWord mirrors the device,
    // so code that sets one of these states elsewhere must keep the word in step.
    uint32_t changed = word ^ renderStateWord;
    if (!changed || !device)
        return;
    auto set = [&](RenderState s, uint32_t v) { lastResult = device->SetRenderState(s, v); };
    if (changed & 0x1000)
        set(RenderState::ZFunc,
            uint32_t((word & 0x1000) ? CompareFunc::Always : CompareFunc::LessEqual));
    // The bit is inverted: set means no depth writes, so a zero word gives ordinary depth testing
    // and writing.
    if (changed & 0x2000)
        set(RenderState::ZWriteEnable, (word & 0x2000) ? 0 : 1);
    if (changed & 0x4000)
        set(RenderState::CullMode,
            uint32_t((word & 0x4000) ? platform::CullMode::None : platform::CullMode::Clockwise));
    if (changed & 0x100)
        set(RenderState::FillMode,
            uint32_t((word & 0x100) ? platform::FillMode::Wireframe : platform::FillMode::Solid));
    if (changed & 0xF0)
        set(RenderState::ZBias, (word >> 4) & 15);
    if (changed & 0xF)
    {
        uint32_t f = word & 15;
        if (f == 0)
        {
            set(RenderState::AlphaBlendEnable, 0);
        }
        else
        {
            // The table has six rows but the field can hold 15, so this test bounds the lookup.
            // The factors are sent before blending is enabled, and they are sent again whenever
            // the code changes.
            if (f <= 5)
            {
                set(RenderState::BlendOp, uint32_t(kBlendFunctions[f].op));
                set(RenderState::SrcBlend, uint32_t(kBlendFunctions[f].src));
                set(RenderState::DestBlend, uint32_t(kBlendFunctions[f].dst));
            }
            set(RenderState::AlphaBlendEnable, 1);
        }
    }
    if (changed & 0x0F000000)
    {
        uint32_t f = (word >> 24) & 15;
        if (f == 0)
        {
            set(RenderState::AlphaTestEnable, 0);
        }
        else
        {
            set(RenderState::AlphaTestEnable, 1);
            if (f <= 6)
                set(RenderState::AlphaFunc, uint32_t(kAlphaFunctions[f]));
        }
    }
    // The reference has its own bits, so a new reference under the same function sends this one
    // state alone.
    if (changed & 0x00FF0000)
        set(RenderState::AlphaRef, (word >> 16) & 255);
    renderStateWord = word;
}

// Word layout: bits 0-3 colour operation, 4-5 and 6-7 its arguments, 8-11 alpha operation, 12-13
// and 14-15 its arguments, and bit 18 point filtering. For example, 0x7373 reads as operation 3
// (modulate) with arguments 3 (texture) and 1 (diffuse), for both colour and alpha, which is
// texture times vertex colour.
void GraphicsD3D8Impl::ApplyStageStates(int stage, uint32_t word)
{
    if (stage < 0 || stage >= 8 || !device)
        return;
    uint32_t changed = word ^ stageWords[stage];
    if (!changed)
        return;
    auto set = [&](StageState s, uint32_t v)
    { lastResult = device->SetTextureStageState(uint32_t(stage), s, v); };
    StageOp op;
    if ((changed & 0xF) && StageOperation(word & 0xF, op))
        set(StageState::ColorOp, uint32_t(op));
    if (changed & 0x30)
        set(StageState::ColorArg1, uint32_t(kStageArgs[(word >> 4) & 3]));
    if (changed & 0xC0)
        set(StageState::ColorArg2, uint32_t(kStageArgs[(word >> 6) & 3]));
    // Alpha accepts only codes 0 to 7. The higher codes that StageOperation knows are for the
    // colour operation, and here they send nothing.
    if ((changed & 0xF00) && ((word >> 8) & 15) <= 7 && StageOperation((word >> 8) & 15, op))
        set(StageState::AlphaOp, uint32_t(op));
    if (changed & 0x3000)
        set(StageState::AlphaArg1, uint32_t(kStageArgs[(word >> 12) & 3]));
    if (changed & 0xC000)
        set(StageState::AlphaArg2, uint32_t(kStageArgs[(word >> 14) & 3]));
    if (changed & 0x40000)
    {
        // The bit governs magnification and minification; between mip levels the filter is point
        // in both cases.
        auto filter = uint32_t((word & 0x40000) ? platform::TextureFilter::Point
                                                : platform::TextureFilter::Linear);
        set(StageState::MagFilter, filter);
        set(StageState::MinFilter, filter);
        set(StageState::MipFilter, uint32_t(platform::TextureFilter::Point));
    }
    stageWords[stage] = word;
}

void GraphicsD3D8Impl::BindTexture(int stage, const std::shared_ptr<platform::DeviceTexture>& tex,
                                   uint32_t coordinateSet)
{
    // Binding the texture already on the stage is skipped. The stage index is not checked here, so
    // callers must pass a valid one.
    if (stageTextures[stage] != tex)
    {
        lastResult = device->SetTexture(uint32_t(stage), tex);
        stageTextures[stage] = tex;
    }
    // Sent even when the texture is unchanged, because stage 1 reads coordinate set 0 under
    // SetMaterial and set 1 under SetMaterialPair.
    lastResult =
        device->SetTextureStageState(uint32_t(stage), StageState::TexCoordIndex, coordinateSet);
    lastResult = device->SetTextureStageState(uint32_t(stage), StageState::TextureTransformFlags,
                                              uint32_t(platform::TextureTransform::Disable));
}

// A handle of 0 returns the device to the fixed texture stages, so the stage words take effect
// again.
void GraphicsD3D8Impl::SetPixelShader(uint32_t shader)
{
    lastResult = device->SetPixelShader(shader);
}

void GraphicsD3D8Impl::SetMaterial(Material* texture)
{
    // The same texture is skipped only while the flag is clear. A setter for anything else read
    // below, such as the blend mode, colour mode or mask, has to raise materialOutOfDate as
    // SetAlphaTest does, or the old state stays in use.
    if (!materialOutOfDate && texture == currentMaterial)
        return;
    currentMaterial = texture;
    currentEntry = FindMaterial(texture);
    // The depth and culling bits belong to the draw, which adds them next; they
    // are kept here so that they are not sent off and on again.
    ApplyRenderStates(alphaTestBits | QuadBlendFunction(blendMode) | (renderStateWord & 0x7000));
    // SetNoMaterial also clears currentMaterial, so a texture without an entry is looked up again
    // on the next call instead of being skipped.
    if (!texture || !currentEntry)
    {
        SetNoMaterial();
        materialOutOfDate = false;
        return;
    }
    TextureCacheEntry* entry = currentEntry;
    BindTexture(0, entry->texture, 0);
    uint32_t shader = 0;
    // A mask takes precedence over the colour mode, which is not consulted in this branch. The
    // mask shares the texture's coordinate set 0.
    if (maskTexture)
    {
        TextureCacheEntry* maskEntry = FindMaterial(maskTexture);
        if (maskEntry)
        {
            BindTexture(1, maskEntry->texture, 0);
            shader = pixelShaders[4];
        }
    }
    else
    {
        // A local copy, so that dropping the grey bit leaves colorMode as the caller set it. For
        // example, 0x8001 becomes 1 and takes the fixed-stage case below, with the grey copy on
        // stage 0.
        int mode = colorMode;
        if ((mode & 0x8000) && !pixelShaders[0])
        {
            // No pixel shaders: the grey comes from a grey copy of the texture.
            mode &= ~0x8000;
            if (textureCache)
                textureCache->CreateGreyCopy(*entry);
            // If no grey copy exists, the coloured texture bound above stays in place.
            if (entry->greyTexture)
                BindTexture(0, entry->greyTexture, 0);
        }
        switch (mode)
        {
        // The shader cases send no stage words, since a pixel shader takes the place of the stage
        // operations.
        case 0x8000:
            shader = pixelShaders[0];
            break;
        case 0x8001:
            shader = pixelShaders[1];
            break;
        case 0x8002:
            shader = pixelShaders[2];
            break;
        case 0x8004:
            shader = pixelShaders[3];
            break;
        case 0:
            ApplyStageStates(0, 0x7373);
            // Direct3D stops at the first disabled stage, so each fixed-stage case disables the
            // stage after its last one. Otherwise a stage left from an earlier mode would still be
            // mixed in.
            ApplyStageStates(1, Disabled(stageWords[1]));
            break;
        case 1:
            // Stage 0 makes texture times diffuse but puts the secondary alpha into its alpha
            // result. Stage 1 (0x732D) uses that alpha to blend towards the secondary colour. It
            // then computes texture alpha times diffuse alpha afresh, which is why the same
            // texture must be bound there too.
            ApplyStageStates(0, 0x2173);
            BindTexture(1, entry->texture, 0);
            ApplyStageStates(1, 0x732D);
            ApplyStageStates(2, Disabled(stageWords[2]));
            break;
        case 2:
            ApplyStageStates(0, 0x7373);
            // Operation 5 adds specular (2) to current (0), and alpha operation 1 passes the
            // current alpha through. 0x0123 in the next case differs only in multiplying instead
            // of adding.
            ApplyStageStates(1, 0x0125);
            ApplyStageStates(2, Disabled(stageWords[2]));
            break;
        case 4:
            ApplyStageStates(0, 0x7373);
            ApplyStageStates(1, 0x0123);
            ApplyStageStates(2, Disabled(stageWords[2]));
            break;
        default:
            break;
        }
    }
    // Sent for the fixed-stage cases as well, where 0 removes a shader left by an earlier
    // material.
    SetPixelShader(shader);
    materialOutOfDate = false;
}

void GraphicsD3D8Impl::SetMaterialPair(int mode, Material* texture, Material* mask)
{
    // Unlike SetMaterial there is no early return, so every call looks up both textures. The depth
    // and culling bits 0x7000 are carried over from the last word here too.
    ApplyRenderStates(alphaTestBits | PairBlendFunction(blendMode) | (renderStateWord & 0x7000));
    currentMaterial = texture;
    TextureCacheEntry* entry = FindMaterial(texture);
    TextureCacheEntry* maskEntry = FindMaterial(mask);
    currentEntry = entry;
    if (!entry || !maskEntry)
    {
        materialOutOfDate = false;
        return;
    }
    if (!pixelShaders[4])
    {
        // Without pixel shaders the mask cannot be applied: the first texture
        // draws alone, its alpha from the texture.
        BindTexture(0, entry->texture, 0);
        // Colour is texture times diffuse, while alpha operation 1 selects the texture alone. The
        // diffuse alpha is left out because the cross-fade shaders use it as the fade weight, not
        // as opacity.
        ApplyStageStates(0, 0x7173);
        ApplyStageStates(1, Disabled(stageWords[1]));
        materialOutOfDate = false;
        return;
    }
    BindTexture(0, entry->texture, 0);
    BindTexture(1, maskEntry->texture, 1);
    // Mode 0 cross-fades, and colour mode 2 picks the variant that adds the secondary colour. Mode
    // 1 multiplies the alpha by the mask's. Other modes leave the current shader set.
    if (mode == 0)
        SetPixelShader(colorMode == 2 ? pixelShaders[5] : pixelShaders[4]);
    else if (mode == 1)
        SetPixelShader(pixelShaders[6]);
    materialOutOfDate = false;
}

void GraphicsD3D8Impl::SetNoMaterial()
{
    currentMaterial = nullptr;
    currentEntry = nullptr;
    SetPixelShader(0);
    // Operation 2 selects the second argument, here diffuse, for colour and alpha, so shapes draw
    // in plain vertex colour. The texture on stage 0 can stay bound because nothing reads it.
    ApplyStageStates(0, 0x4242);
    ApplyStageStates(1, Disabled(stageWords[1]));
}

uint32_t GraphicsD3D8Impl::CompilePixelShader(const char* text)
{
    TRACE_BEGIN
    platform::ShaderCode code;
    Result r = platform::AssembleShader(text, text ? std::strlen(text) : 0, 0, code);
    uint32_t handle = 0;
    if (r == Result::Ok)
        r = device->CreatePixelShader(code.tokens.data(), handle);
    lastResult = r;
    // A zero handle counts as failure even when the call succeeded, because 0 stands for no shader
    // everywhere else here. It is reported as InvalidCall. lastResult is stored before the throw,
    // so it keeps the original result.
    if (r != Result::Ok || handle == 0)
        throw Exception(ResultMessage(r == Result::Ok ? Result::InvalidCall : r));
    return handle;
    TRACE_END("GraphicsD3D8Impl::CompilePixelShader")
}

const char* GraphicsD3D8Impl::ResultMessage(Result result)
{
    // Compared as unsigned because these codes have the top bit set. The texts are literals, so
    // callers may keep the pointer and must not free it.
    switch (uint32_t(result))
    {
    case 0x8876017C:
        return "Direct3D does not have enough display memory to perform the operation.";
    case 0x88760818:
        return "The pixel format of the texture surface is not valid.";
    case 0x88760827:
        return "Internal driver error.";
    case 0x88760866:
        return "The requested item was not found.";
    case 0x88760867:
        return "More data is available than the specified buffer size can hold.";
    case 0x88760868:
        return "The device is lost but cannot be reset at this time. Therefore, rendering is "
               "not possible.";
    case 0x88760869:
        return "The device has been lost but can be reset at this time.";
    case 0x8876086A:
        return "This device does not support the queried technique.";
    case 0x8876086B:
        return "The requested device type is not valid.";
    case 0x8876086C:
        return "The method call is invalid. For example, a method's parameter might not be "
               "valid.";
    case 0x8876086D:
        return "The driver reports that the current method call is invalid.";
    case 0x88760B54:
        return "The index buffer cannot be modified.";
    case 0x88760B55:
        return "The mesh is invalid.";
    case 0x88760B56:
        return "Attribute sort is not supported as an optimization technique.";
    case 0x88760B57:
        return "Skinning is not supported.";
    case 0x88760B58:
        return "Too many influences specified.";
    case 0x88760B59:
        return "The data is invalid.";
    case 0x88760B5A:
        return "The mesh has no data.";
    case 0x8007000E:
        return "Direct3D could not allocate sufficient memory to complete the call.";
    case 0x80070057:
        return "One or more arguments are invalid.";
    default:
        return "Unspecified error.";
    }
}
