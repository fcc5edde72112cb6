#pragma once
// The draw modes: how an effect's drawing combines with the frame buffer,
// through the blend equations of GL_EXT_blend_minmax and
// GL_EXT_blend_subtract. A drawing effect calls, around its draw D:
// applyDrawMode, [firstPass, D, secondPass when the mode needs passes], D,
// resetDrawMode. `drawInMode` runs that sequence.

namespace EFX {

// The number of named modes, 0 "src" to 26 "exclusion".
inline constexpr int kDrawModeCount = 27;

// Without both blend extensions: nothing. Otherwise enables blending and,
// for modes 0 to 25, sets the mode's equation and factors where it has them.
void applyDrawMode(int mode);
// True for the two-draw modes: 6, 20, 21, 22 and 26.
bool drawModeNeedsPasses(int mode);
void applyDrawModeFirstPass(int mode);
void applyDrawModeSecondPass(int mode);
// With both extensions: add equation, blending off, factors ONE, ZERO, all
// colour channels writable. The mode is ignored.
void resetDrawMode(int mode);

// The calling sequence around a draw.
template <class Draw>
void drawInMode(int mode, Draw&& draw)
{
    applyDrawMode(mode);
    if (drawModeNeedsPasses(mode)) {
        applyDrawModeFirstPass(mode);
        draw();
        applyDrawModeSecondPass(mode);
    }
    draw();
    resetDrawMode(mode);
}

} // namespace EFX
