#pragma once

// The vocabulary of the software graphics device: result codes, formats, state
// names and the records that cross the device's calls. The device is shaped like
// the fixed-function 3-D interface the framework's renderer was written against;
// the names and numbers are our own except the result codes, which the renderer
// turns into messages and so keep their historical values.

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

enum class Result : uint32_t
{
    Ok = 0,
    OutOfVideoMemory = 0x8876017C,
    WrongTextureFormat = 0x88760818,
    DriverInternalError = 0x88760827,
    NotFound = 0x88760866,
    MoreData = 0x88760867,
    DeviceLost = 0x88760868,
    DeviceNotReset = 0x88760869,
    NotAvailable = 0x8876086A,
    InvalidDevice = 0x8876086B,
    InvalidCall = 0x8876086C,
    DriverInvalidCall = 0x8876086D,
    InvalidData = 0x88760B59,
    OutOfMemory = 0x8007000E,
    InvalidArg = 0x80070057,
};

inline bool Failed(Result r)
{
    return static_cast<uint32_t>(r) & 0x80000000u;
}

enum class Format : uint32_t
{
    Unknown = 0,
    R8G8B8,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    R3G3B2,
    A8,
    A8R3G3B2,
    X4R4G4B4,
    Dxt1,
    Dxt2,
    Dxt3,
    Dxt4,
    Dxt5,
    Index16,
};

const char* FormatName(Format f);
// Bytes per pixel of a format as the device stores it (0 for block formats).
int FormatBytesPerPixel(Format f);
bool IsBlockFormat(Format f);
// Bytes of a w x h surface of the format (blocks rounded up to 4 x 4).
uint32_t FormatSurfaceBytes(Format f, int w, int h);

struct DisplayModeInfo
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    Format format = Format::Unknown;
};

struct AdapterIdentifier
{
    std::string description;
    std::string driver;
    // Four 16-bit parts, most significant first: product, version, sub-version, build.
    uint64_t driverVersion = 0;
};

struct DeviceCaps
{
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
    bool texturePow2Only = false;
    bool textureSquareOnly = false;
    bool canMipmap = true;
    bool immediatePresent = true;
    uint32_t maxTextureBlendStages = 8;
    uint32_t maxSimultaneousTextures = 4;
    uint32_t vertexShaderVersion = 0x0101; // major * 256 + minor
    uint32_t pixelShaderVersion = 0x0101;
};

enum class SwapEffect : uint32_t
{
    Discard = 1,
    Copy = 3,
};

enum class PresentInterval : uint32_t
{
    Default = 0,
    Immediate = 1,
};

enum class VertexProcessing : uint32_t
{
    PureHardware,
    Mixed,
    Software,
};

struct PresentParameters
{
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    void* deviceWindow = nullptr; // the SDL window (platform::Window::NativeHandle), or null
    bool windowed = true;
    bool autoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    PresentInterval presentationInterval = PresentInterval::Default;
};

struct IntRectLTRB
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum class RenderState : uint32_t
{
    ZEnable,
    FillMode,
    ZWriteEnable,
    AlphaTestEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    ZFunc,
    AlphaRef,
    AlphaFunc,
    AlphaBlendEnable,
    SpecularEnable,
    FogTableMode,
    ZBias,
    Lighting,
    BlendOp,
    Count
};

enum class FillMode : uint32_t
{
    Point = 1,
    Wireframe = 2,
    Solid = 3
};
enum class CullMode : uint32_t
{
    None = 1,
    Clockwise = 2,
    CounterClockwise = 3
};
enum class CompareFunc : uint32_t
{
    Never = 1,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
enum class BlendFactor : uint32_t
{
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
};
enum class BlendOp : uint32_t
{
    Add = 1,
    Subtract,
    RevSubtract,
    Min,
    Max
};
enum class FogMode : uint32_t
{
    None = 0,
    Exp,
    Exp2,
    Linear
};

enum class StageState : uint32_t
{
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    TexCoordIndex,
    AddressU,
    AddressV,
    MagFilter,
    MinFilter,
    MipFilter,
    MipMapLodBias,
    MaxMipLevel,
    TextureTransformFlags,
    Count
};

enum class StageOp : uint32_t
{
    Disable = 1,
    SelectArg1,
    SelectArg2,
    Modulate,
    Modulate2x,
    Modulate4x,
    Add,
    AddSigned,
    AddSigned2x,
    Subtract,
    AddSmooth,
    BlendDiffuseAlpha,
    BlendTextureAlpha,
    BlendFactorAlpha,
    BlendTextureAlphaPm,
    BlendCurrentAlpha,
    PreModulate,
    ModulateAlphaAddColor,
    ModulateColorAddAlpha,
};

enum class StageArg : uint32_t
{
    Diffuse = 0,
    Current = 1,
    Texture = 2,
    TFactor = 3,
    Specular = 4,
};

enum class TextureAddress : uint32_t
{
    Wrap = 1,
    Mirror,
    Clamp,
};
enum class TextureFilter : uint32_t
{
    None = 0,
    Point,
    Linear,
};
enum class TextureTransform : uint32_t
{
    Disable = 0,
    Count1,
    Count2,
};

enum class PrimitiveType : uint32_t
{
    LineList = 2,
    TriangleList = 4,
};

// Flags of buffer and texture locks.
enum LockFlags : uint32_t
{
    LockReadOnly = 0x10,
    LockNoSysLock = 0x800,
    LockNoOverwrite = 0x1000,
    LockDiscard = 0x2000,
};

enum Usage : uint32_t
{
    UsageNone = 0,
    UsageWriteOnly = 0x8,
    UsageDynamic = 0x200,
};

enum class Pool : uint32_t
{
    Default = 0,
    Managed,
    SystemMem,
};

// Vertex layout codes: position with reciprocal w, diffuse, specular, texture sets.
constexpr uint32_t kFvfXyzRhw = 0x004;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfSpecular = 0x080;
constexpr uint32_t kFvfTex1 = 0x100;
constexpr uint32_t kFvfTex2 = 0x200;

// Sampling and mip filters used by the surface helpers.
enum class ImageFilter : uint32_t
{
    None = 1,
    Point = 2,
    Linear = 3,
    Triangle = 4,
    Box = 5,
};

struct SurfaceDesc
{
    Format format = Format::Unknown;
    Pool pool = Pool::Managed;
    uint32_t size = 0; // bytes as the format counts them
    uint32_t width = 0;
    uint32_t height = 0;
};

struct LockedRect
{
    int pitch = 0;
    void* bits = nullptr;
};

struct MaterialColors
{
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float specular[4] = {0, 0, 0, 0};
    float emissive[4] = {0, 0, 0, 0};
    float power = 0;
};

} // namespace platform
