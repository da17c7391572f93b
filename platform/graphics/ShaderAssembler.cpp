/*
 * Translates ps.1.1 pixel shader text into a flat stream of 32-bit words, and turns such a stream
 * back into a program with its instructions, constants and a record of the textures it samples.
 * AssembleShader works line by line, with Parser splitting operands, reading registers and holding
 * the first error, and hands over its tokens only when the whole text has passed. DecodeShader
 * reads the words in the order they were pushed and checks ranges again, since its input is a bare
 * pointer. The two share the operand packing, the register limits and the marker words, so a
 * change to the layout has to be made on both sides.
 */
#include "platform/graphics/ShaderAssembler.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{

// Token stream: magic, version, then per instruction a header word
// (op | coissue << 8 | source count << 12), the destination word and the source
// words; def is (kDefToken, register, four float words); kEndToken closes it.
constexpr uint32_t kMagic = 0x31535054; // "TPS1"
// The markers have 0xFFFF in their upper half, while an instruction header uses only its low 16
// bits, so the three kinds of leading word can't be confused.
constexpr uint32_t kEndToken = 0xFFFFFFFFu;
constexpr uint32_t kDefToken = 0xFFFF0001u;
// Bounds the stream on both sides: the assembler refuses to grow past it and the decoder stops
// looking for an end marker there.
constexpr int kMaxTokens = 4096;

// One byte each for register kind, index and write mask, then the alpha flag in bit 24. Source
// c3.a, for example, gives index 0x300, mask 0xF0000 and flag 0x1000000, or 0x010F0300 with the
// register kind added in the low byte.
uint32_t EncodeOperand(const ShaderOperand& o)
{
    return static_cast<uint32_t>(o.reg) | (uint32_t(o.index) << 8) | (uint32_t(o.mask) << 16) |
           (uint32_t(o.replicateAlpha) << 24);
}

// Unpacks without judging: the kind and index may be any byte value here, so callers pass the
// result to RegisterInRange.
ShaderOperand DecodeOperand(uint32_t w)
{
    ShaderOperand o;
    o.reg = static_cast<ShaderReg>(w & 0xFF);
    o.index = static_cast<uint8_t>((w >> 8) & 0xFF);
    o.mask = static_cast<uint8_t>((w >> 16) & 0xFF);
    o.replicateAlpha = ((w >> 24) & 1) != 0;
    return o;
}

// The limits hold for text and tokens alike. DecodeShader indexes its two-entry `written` array by
// a temporary's number, so raising the limit for Temp means enlarging that array too. A kind
// outside the four cases falls through to false.
bool RegisterInRange(ShaderReg reg, int index)
{
    switch (reg)
    {
    case ShaderReg::Temp:
        return index >= 0 && index < 2;
    case ShaderReg::Texture:
        return index >= 0 && index < 4;
    case ShaderReg::Color:
        return index >= 0 && index < 2;
    case ShaderReg::Constant:
        return index >= 0 && index < 8;
    }
    return false;
}

struct Parser
{
    std::string error;

    // Keeps the first message, so a precise complaint from ParseRegister survives the more general
    // one its caller may add. Returning false lets parsing functions fail in one statement.
    bool Fail(const std::string& message)
    {
        if (error.empty())
            error = message;
        return false;
    }

    static std::string Trim(const std::string& s)
    {
        size_t b = 0;
        size_t e = s.size();
        while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
            ++b;
        while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
            --e;
        return s.substr(b, e - b);
    }

    // Reads a register letter in either case, a decimal index and an optional suffix. The suffix
    // means a write mask on a destination but a selector on a source: "r0.a" writes only alpha in
    // the first case and spreads alpha over all channels in the second.
    bool ParseRegister(const std::string& text, ShaderOperand& out, bool destination)
    {
        std::string t = Trim(text);
        if (t.empty())
            return Fail("missing operand");
        std::string name = t;
        std::string suffix;
        size_t dot = t.find('.');
        if (dot != std::string::npos)
        {
            name = t.substr(0, dot);
            suffix = t.substr(dot + 1);
        }
        if (name.size() < 2)
            return Fail("bad register '" + t + "'");
        switch (std::tolower(static_cast<unsigned char>(name[0])))
        {
        case 'r':
            out.reg = ShaderReg::Temp;
            break;
        case 't':
            out.reg = ShaderReg::Texture;
            break;
        case 'v':
            out.reg = ShaderReg::Color;
            break;
        case 'c':
            out.reg = ShaderReg::Constant;
            break;
        default:
            return Fail("bad register '" + t + "'");
        }
        for (size_t i = 1; i < name.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(name[i])))
                return Fail("bad register '" + t + "'");
        int index = std::atoi(name.c_str() + 1);
        // At most two digits pass, so "r01" is accepted as r1 while "r001" is refused.
        if (name.size() > 3 || !RegisterInRange(out.reg, index))
            return Fail("register out of range '" + t + "'");
        out.index = static_cast<uint8_t>(index);
        out.mask = 0xF;
        out.replicateAlpha = false;
        if (suffix.empty())
            return true;
        if (destination)
        {
            if (suffix == "rgb")
                out.mask = 0x7;
            else if (suffix == "a")
                out.mask = 0x8;
            else if (suffix == "rgba")
                out.mask = 0xF;
            else
                return Fail("bad write mask '" + t + "'");
        }
        else
        {
            if (suffix == "a")
                out.replicateAlpha = true;
            else if (suffix != "rgba")
                return Fail("bad source selector '" + t + "'");
        }
        return true;
    }

    // An empty piece between or after commas is kept as an empty operand, so "r0," yields two
    // parts and fails the operand count or the register parse instead of being overlooked. Blank
    // text without commas yields none.
    static std::vector<std::string> SplitOperands(const std::string& s)
    {
        std::vector<std::string> parts;
        std::string cur;
        for (char ch : s)
        {
            if (ch == ',')
            {
                parts.push_back(Trim(cur));
                cur.clear();
            }
            else
            {
                cur += ch;
            }
        }
        if (!Trim(cur).empty() || !parts.empty())
            parts.push_back(Trim(cur));
        return parts;
    }

    // Accepts one trailing f as in "0.5f". The number must then use up the whole text: "1.0x"
    // stops at x and is refused.
    static bool ParseFloat(const std::string& text, float& out)
    {
        std::string t = Trim(text);
        if (!t.empty() && (t.back() == 'f' || t.back() == 'F'))
            t.pop_back();
        if (t.empty())
            return false;
        char* end = nullptr;
        out = std::strtof(t.c_str(), &end);
        return end && *end == 0;
    }
};

struct OpInfo
{
    const char* name;
    ShaderOp op;
    // Source operands only; the destination comes on top, so mad with 3 takes four operands in the
    // text.
    int sources;
};

constexpr OpInfo kOps[] = {
    {"tex", ShaderOp::Tex, 0}, {"mov", ShaderOp::Mov, 1}, {"add", ShaderOp::Add, 2},
    {"mul", ShaderOp::Mul, 2}, {"mad", ShaderOp::Mad, 3}, {"lrp", ShaderOp::Lrp, 3},
    {"dp3", ShaderOp::Dp3, 2}, {"cnd", ShaderOp::Cnd, 3},
};

} // namespace

Result AssembleShader(const char* text, size_t length, uint32_t, ShaderCode& out,
                      std::string* errors)
{
    // Cleared before anything can fail, so a failed call leaves no tokens from an earlier shader.
    out.tokens.clear();
    Parser p;
    if (!text)
    {
        if (errors)
            *errors = "no shader text";
        return Result::InvalidCall;
    }
    // Ends at a zero byte or at `length`, whichever comes first, so the text needn't be
    // terminated.
    std::string src(text, strnlen(text, length));
    std::vector<uint32_t> tokens{kMagic, 0x0101};
    bool sawVersion = false;
    bool previousWasArithmetic = false;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= src.size() && p.error.empty())
    {
        size_t nl = src.find('\n', pos);
        std::string line = src.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? src.size() + 1 : nl + 1;
        ++lineNo;
        size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.resize(comment);
        // Trimming also removes the carriage return of CRLF line ends, which would otherwise spoil
        // the exact comparison with "ps.1.1".
        line = Parser::Trim(line);
        if (line.empty())
            continue;
        if (!sawVersion)
        {
            if (line != "ps.1.1")
                p.Fail("expected ps.1.1");
            sawVersion = true;
            continue;
        }
        bool coIssue = false;
        if (line[0] == '+')
        {
            coIssue = true;
            line = Parser::Trim(line.substr(1));
        }
        size_t sp = 0;
        while (sp < line.size() && !std::isspace(static_cast<unsigned char>(line[sp])))
            ++sp;
        std::string mnemonic = line.substr(0, sp);
        for (char& ch : mnemonic)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::vector<std::string> operands = Parser::SplitOperands(line.substr(sp));
        if (mnemonic == "def")
        {
            ShaderOperand reg;
            if (coIssue || operands.size() != 5)
            {
                p.Fail("def takes a register and four values");
                break;
            }
            // Only the register's index goes into the stream, since the kind is fixed by the
            // check.
            if (!p.ParseRegister(operands[0], reg, true) || reg.reg != ShaderReg::Constant)
            {
                p.Fail("def needs a constant register");
                break;
            }
            tokens.push_back(kDefToken);
            tokens.push_back(reg.index);
            for (int i = 0; i < 4; ++i)
            {
                float v = 0;
                if (!Parser::ParseFloat(operands[1 + i], v))
                {
                    // This break leaves only the loop over the four values; the recorded error
                    // then ends the outer loop, and the half-written def is discarded with the
                    // local tokens.
                    p.Fail("bad value '" + operands[1 + i] + "'");
                    break;
                }
                // The float's bit pattern is stored unchanged, 1.0 as 0x3F800000, and DecodeShader
                // copies the same bits back, so no precision is lost.
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                tokens.push_back(bits);
            }
            continue;
        }
        const OpInfo* info = nullptr;
        for (const OpInfo& o : kOps)
            if (mnemonic == o.name)
                info = &o;
        if (!info)
        {
            p.Fail("unknown instruction '" + mnemonic + "'");
            break;
        }
        if (operands.size() != size_t(info->sources + 1))
        {
            p.Fail("wrong operand count for " + mnemonic);
            break;
        }
        // A '+' line pairs with the arithmetic instruction just before it; tex can be neither half
        // of a pair.
        if (coIssue && (!previousWasArithmetic || info->op == ShaderOp::Tex))
        {
            p.Fail("co-issue without an instruction to pair with");
            break;
        }
        ShaderInstruction ins;
        ins.op = info->op;
        ins.coIssue = coIssue;
        ins.srcCount = info->sources;
        if (!p.ParseRegister(operands[0], ins.dst, true))
            break;
        if (ins.op == ShaderOp::Tex)
        {
            if (ins.dst.reg != ShaderReg::Texture || ins.dst.mask != 0xF)
            {
                p.Fail("tex writes a whole texture register");
                break;
            }
        }
        else if (ins.dst.reg != ShaderReg::Temp)
        {
            p.Fail("only temporary registers can be written");
            break;
        }
        for (int i = 0; i < ins.srcCount; ++i)
            if (!p.ParseRegister(operands[1 + i], ins.src[i], false))
                break;
        // The break in the source loop leaves only that loop, so the error is tested again before
        // any word of this instruction is pushed.
        if (!p.error.empty())
            break;
        // False after a co-issued instruction as well, so a second '+' line in a row is refused:
        // pairs can't grow into triples. A def in between leaves the flag as it was.
        previousWasArithmetic = ins.op != ShaderOp::Tex && !coIssue;
        // A co-issued mad sets 0x3100 beside its op number: 3 sources in bits 12 to 15, the
        // pairing flag in bit 8.
        tokens.push_back(uint32_t(ins.op) | (uint32_t(ins.coIssue) << 8) |
                         (uint32_t(ins.srcCount) << 12));
        tokens.push_back(EncodeOperand(ins.dst));
        for (int i = 0; i < ins.srcCount; ++i)
            tokens.push_back(EncodeOperand(ins.src[i]));
        if (tokens.size() > kMaxTokens)
            p.Fail("shader too long");
    }
    if (p.error.empty() && !sawVersion)
        p.Fail("empty shader");
    if (!p.error.empty())
    {
        if (errors)
            *errors = "line " + std::to_string(lineNo) + ": " + p.error;
        return Result::InvalidData;
    }
    tokens.push_back(kEndToken);
    out.tokens = std::move(tokens);
    return Result::Ok;
}

// No length is passed, so the caller must supply a stream closed by kEndToken. On failure `out`
// may hold the part decoded so far; use it only after Ok.
Result DecodeShader(const uint32_t* tokens, ShaderProgram& out)
{
    out = ShaderProgram{};
    if (!tokens || tokens[0] != kMagic || tokens[1] != 0x0101)
        return Result::InvalidCall;
    size_t i = 2;
    bool written[2] = {false, false};
    while (i < kMaxTokens)
    {
        uint32_t w = tokens[i++];
        // ps.1.1 delivers its colour in r0, so a program that never writes it is refused here,
        // although AssembleShader accepts such text. A write to some channels only, such as r0.a,
        // is enough.
        if (w == kEndToken)
            return written[0] ? Result::Ok : Result::InvalidCall;
        if (w == kDefToken)
        {
            uint32_t reg = tokens[i++];
            if (reg >= 8)
                return Result::InvalidCall;
            // The four values are consumed here, so a float whose bits equal a marker is not
            // mistaken for one.
            for (int k = 0; k < 4; ++k)
                std::memcpy(&out.constants[reg][k], &tokens[i++], 4);
            continue;
        }
        ShaderInstruction ins;
        ins.op = static_cast<ShaderOp>(w & 0xFF);
        ins.coIssue = ((w >> 8) & 1) != 0;
        ins.srcCount = int((w >> 12) & 0xF);
        // Relies on Cnd having the highest value in ShaderOp; an op added after it would be
        // refused until this test changes.
        if (ins.op > ShaderOp::Cnd || ins.srcCount > 3)
            return Result::InvalidCall;
        ins.dst = DecodeOperand(tokens[i++]);
        if (!RegisterInRange(ins.dst.reg, ins.dst.index))
            return Result::InvalidCall;
        for (int k = 0; k < ins.srcCount; ++k)
        {
            ins.src[k] = DecodeOperand(tokens[i++]);
            if (!RegisterInRange(ins.src[k].reg, ins.src[k].index))
                return Result::InvalidCall;
        }
        if (ins.op == ShaderOp::Tex)
            out.usesTexture[ins.dst.index] = true;
        else if (ins.dst.reg == ShaderReg::Temp)
            written[ins.dst.index] = true;
        out.code.push_back(ins);
    }
    return Result::InvalidCall;
}

} // namespace platform
