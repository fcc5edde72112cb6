/*
 * Checks that errorText turns each GL error code into its name plus a trailing space, zero into an
 * empty string, and any other code, such as 0x0506 or 0x0001, into one unknown-error text.
 */
#include "app/Kelvar.h"

#include <gtest/gtest.h>

#include <string>

TEST(ErrorText, OneTextPerCodeEachEndingInASpace)
{
    const struct {
        unsigned int code;
        const char* text;
    } cases[] = {
        {0x0000, ""},
        {0x0500, "GL_INVALID_ENUM "},
        {0x0501, "GL_INVALID_VALUE "},
        {0x0502, "GL_INVALID_OPERATION "},
        {0x0503, "GL_STACK_OVERFLOW "},
        {0x0504, "GL_STACK_UNDERFLOW "},
        {0x0505, "GL_OUT_OF_MEMORY "},
        {0x0506, "(Unknown Error Detected) "},
        {0x0001, "(Unknown Error Detected) "},
    };
    // The code is streamed after each check, so a failure names the case, printed in decimal.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(errorText(c.code)), c.text) << c.code;
}
