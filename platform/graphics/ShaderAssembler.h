#pragma once

// Version 1.1 pixel shaders: an assembler for the shader text the renderer
// compiles, the token stream it produces, and the decoded program the
// rasteriser interprets. Only what the renderer's shaders use is understood
// (def tex dp3 mov mul mad add lrp cnd, co-issue, .rgb/.a write masks, .a
// replicate); anything else is an assembly error, never a crash.

#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

enum class ShaderOp : uint8_t
{
    Tex,
    Mov,
    Add,
    Mul,
    Mad,
    Lrp,
    Dp3,
    Cnd,
};

enum class ShaderReg : uint8_t
{
    Temp,     // r0, r1
    Texture,  // t0 .. t3
    Color,    // v0 (diffuse), v1 (specular)
    Constant, // c0 .. c7
};

struct ShaderOperand
{
    ShaderReg reg = ShaderReg::Temp;
    uint8_t index = 0;
    uint8_t mask = 0xF;          // destination: bits r=1 g=2 b=4 a=8
    bool replicateAlpha = false; // source: ".a"
};

struct ShaderInstruction
{
    ShaderOp op = ShaderOp::Mov;
    bool coIssue = false;
    ShaderOperand dst;
    ShaderOperand src[3];
    int srcCount = 0;
};

struct ShaderProgram
{
    std::vector<ShaderInstruction> code;
    float constants[8][4] = {};
    bool usesTexture[4] = {};
};

// Assembles shader text into tokens; errors give InvalidData and a message.
Result AssembleShader(const char* text, size_t length, uint32_t flags, ShaderCode& out,
                      std::string* errors = nullptr);
// Decodes and checks a token stream.
Result DecodeShader(const uint32_t* tokens, ShaderProgram& out);

} // namespace platform
