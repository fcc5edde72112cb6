/*
 * Builds the "DrawMode" enumeration that every effect carries, its 27 names valued 0 to 26 by
 * their order in the table, and reads it back into the node's draw mode when an effect prepares.
 */
#include "effects/Effect.h"

#include "core/EnumVariable.h"

namespace EFX {

namespace {
// A name's position here is the mode number that applyDrawMode and drawModeNeedsPasses take, so
// reordering or inserting renumbers the modes.
const char* const kDrawModes[] = {
    "src", "src over", "dst over", "src in", "dst in", "multiply", "screen", "darken", "lighten",
    "additive", "subtractive", "invert", "inverse subtract", "opaque", "dst", "src out", "dst out",
    "src atop", "dst atop", "xor", "overlay", "color dodge", "color burn", "hard light", "soft light",
    "difference", "exclusion",
};
} // namespace

Effect::Effect()
{
    Core::Ref<Core::EnumVariable> mode(new Core::EnumVariable);
    int32_t value = 0;
    for (const char* name : kDrawModes)
        mode->addEnumerator(name, value++);
    mode->setValue("src over");
    mode->setFlag1(1);
    mode->setFlag3(1);
    addVariable("DrawMode", mode, "drawing modes");
}

void Effect::prepareDrawMode()
{
    Core::IntegerValue mode;
    mode.value = 1; // "src over", the default, when the variable is of another kind
    getValue("DrawMode", 0.0f, &mode);
    setDrawMode(mode.value);
}

} // namespace EFX
