#pragma once
// The GL enum tables that the indices of state objects and texture
// environments select from. Indices come from archive data: a lookup outside
// a table yields nothing, and the caller then skips the GL call.
#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace Rend::Tables {

// The entry at `index`, or nothing when the index lies outside the table.
inline std::optional<GLenum> lookup(std::span<const GLenum> table, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= table.size())
        return std::nullopt;
    return table[static_cast<size_t>(index)];
}

// Alpha functions in GL's own order.
inline constexpr GLenum alphaFunction[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Stencil and depth functions: LEQUAL at 2, EQUAL at 5, unlike the alpha table.
inline constexpr GLenum comparison[] = {GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER,
                                        GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS};
inline constexpr GLenum blendSource[] = {
    GL_ZERO, GL_ONE, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_CONSTANT_COLOR,
    GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA};
inline constexpr GLenum blendDestination[] = {
    GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR,
    GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA};
// Entry 0 is no equation at all.
inline constexpr GLenum blendEquation[] = {0, GL_FUNC_ADD, GL_MIN, GL_MAX,
                                           GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT};
inline constexpr GLenum cullFace[] = {GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};
inline constexpr GLenum frontFace[] = {GL_CW, GL_CCW};
inline constexpr GLenum hint[] = {GL_FASTEST, GL_NICEST};
inline constexpr GLenum fogMode[] = {GL_LINEAR, GL_EXP, GL_EXP2};
inline constexpr GLenum logicOp[] = {
    GL_CLEAR, GL_SET, GL_COPY, GL_COPY_INVERTED, GL_NOOP, GL_INVERT, GL_AND, GL_NAND,
    GL_OR, GL_NOR, GL_XOR, GL_EQUIV, GL_AND_REVERSE, GL_AND_INVERTED, GL_OR_REVERSE, GL_OR_INVERTED};
// Entry 0 is no colour material.
inline constexpr GLenum colorMaterial[] = {0, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_AMBIENT_AND_DIFFUSE};
inline constexpr GLenum shade[] = {GL_FLAT, GL_SMOOTH};
inline constexpr GLenum face[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
inline constexpr GLenum polygonMode[] = {GL_POINT, GL_LINE, GL_FILL};
inline constexpr GLenum stencilOperation[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                              GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
// Plain factors, not enums.
inline constexpr GLenum scale[] = {1, 2, 4};
inline constexpr GLenum operand[] = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr GLenum source[] = {GL_TEXTURE, GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3,
                                    GL_TEXTURE4, GL_TEXTURE5, GL_TEXTURE6, GL_TEXTURE7,
                                    GL_PRIMARY_COLOR, GL_CONSTANT, GL_PREVIOUS};
inline constexpr GLenum combine[] = {GL_REPLACE, GL_MODULATE, GL_ADD, GL_ADD_SIGNED,
                                     GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB_EXT, GL_DOT3_RGBA_EXT};
inline constexpr GLenum envMode[] = {GL_REPLACE, GL_DECAL, GL_MODULATE, GL_BLEND, GL_ADD, GL_COMBINE};

} // namespace Rend::Tables
