/*
 * Checks Platform::translateKey, which maps an SDL keycode and modifier mask to one int. Control
 * keys give their ASCII codes, and letters follow shift and caps lock, which cancel each other.
 * Ctrl with a letter gives its control code, and a layout letter gives its code point. The arrow
 * and navigation keys give 273 to 281. Modifiers, function keys, Delete, keypad keys, codes beyond
 * 16 bits and unknown keys give 0.
 */
#include "platform/Events.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

struct KeyCase {
    SDL_Keycode keycode;
    Uint16 modifiers;
    int expected;
};

TEST(KeyTranslation, GivesCharactersNavigationCodesOrZero)
{
    const KeyCase cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, 27},
        {SDLK_RETURN, KMOD_NONE, 13},
        {SDLK_BACKSPACE, KMOD_NONE, 8},
        {SDLK_TAB, KMOD_NONE, 9},
        {SDLK_SPACE, KMOD_NONE, 32},
        {SDLK_1, KMOD_NONE, '1'},
        {SDLK_a, KMOD_NONE, 'a'},
        {SDLK_a, KMOD_LSHIFT, 'A'},
        {SDLK_z, KMOD_CAPS, 'Z'},
        {SDLK_z, KMOD_CAPS | KMOD_RSHIFT, 'z'},
        {SDLK_c, KMOD_LCTRL, 3},
        {0xE9, KMOD_NONE, 0xE9}, // a layout's own letter, as its code point
        {SDLK_UP, KMOD_NONE, 273},
        {SDLK_DOWN, KMOD_NONE, 274},
        {SDLK_RIGHT, KMOD_NONE, 275},
        {SDLK_LEFT, KMOD_LSHIFT, 276},
        {SDLK_INSERT, KMOD_NONE, 277},
        {SDLK_HOME, KMOD_NONE, 278},
        {SDLK_END, KMOD_NONE, 279},
        {SDLK_PAGEUP, KMOD_NONE, 280},
        {SDLK_PAGEDOWN, KMOD_NONE, 281},
        {SDLK_LSHIFT, KMOD_LSHIFT, 0},
        {SDLK_RCTRL, KMOD_NONE, 0},
        {SDLK_LALT, KMOD_NONE, 0},
        {SDLK_CAPSLOCK, KMOD_NONE, 0},
        {SDLK_F1, KMOD_NONE, 0},
        {SDLK_DELETE, KMOD_NONE, 0},
        {SDLK_KP_8, KMOD_NUM, 0},
        {0x1F600, KMOD_NONE, 0}, // beyond 16 bits
        {SDLK_UNKNOWN, KMOD_NONE, 0},
    };
    // The cases have no names, so each failure prints the keycode and modifier mask instead.
    for (const KeyCase& c : cases)
        EXPECT_EQ(Platform::translateKey(c.keycode, c.modifiers), c.expected)
            << "keycode " << c.keycode << " modifiers " << c.modifiers;
}

} // namespace
