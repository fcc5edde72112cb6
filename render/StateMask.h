#pragma once
// The renderer's state mask: bit (1 << kind) lets state objects of that kind
// be applied and restored. Program states use two bits and apply when either
// is set; bit 13 belongs to the full mask only.
#include "render/State.h"

#include <cstdint>

namespace Rend::StateMask {

inline constexpr int32_t All = 0x3FFF;
inline constexpr int32_t Programs = 0x1800;

// The bits that let a kind apply.
constexpr int32_t of(StateType kind)
{
    return kind == ProgramType ? Programs : int32_t(1) << kind;
}

} // namespace Rend::StateMask
