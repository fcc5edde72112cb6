#pragma once
// Checks of the driver's own state, read back with glGet*, described as data
// so that tests can list them in tables.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace StateTest {

enum class How {
    Enabled,   // glIsEnabled(name)
    Integer,   // glGetIntegerv(name)
    Float,     // glGetFloatv(name)
    TexEnvI,   // glGetTexEnviv(GL_TEXTURE_ENV, name)
    TexEnvF,   // glGetTexEnvfv(GL_TEXTURE_ENV, name)
    TexParamI, // glGetTexParameteriv(GL_TEXTURE_2D, name)
    TexGenI,   // glGetTexGeniv(coordinate, name)
    TexGenF,   // glGetTexGenfv(coordinate, name)
    MaterialF, // glGetMaterialfv(face, name)
};

struct Check {
    How how;
    GLenum name;
    std::vector<float> expected; // for `same` checks only the count matters
    GLenum second = 0;           // coordinate or face
    bool same = false;           // expects the value from before the operation
};

inline Check enabled(GLenum capability, bool on) { return {How::Enabled, capability, {on ? 1.0f : 0.0f}}; }
inline Check integer(GLenum name, std::vector<float> v) { return {How::Integer, name, std::move(v)}; }
inline Check real(GLenum name, std::vector<float> v) { return {How::Float, name, std::move(v)}; }
// A value that the operation must leave as it found it.
inline Check same(How how, GLenum name, size_t count = 1, GLenum second = 0)
{
    return {how, name, std::vector<float>(count), second, true};
}

inline std::vector<float> query(const Check& c)
{
    float f[16] = {};
    GLint i[16] = {};
    const size_t n = c.expected.size();
    std::vector<float> out(n);
    switch (c.how) {
    case How::Enabled:
        return {glIsEnabled(c.name) ? 1.0f : 0.0f};
    case How::Integer:
        glGetIntegerv(c.name, i);
        break;
    case How::Float:
        glGetFloatv(c.name, f);
        break;
    case How::TexEnvI:
        glGetTexEnviv(GL_TEXTURE_ENV, c.name, i);
        break;
    case How::TexEnvF:
        glGetTexEnvfv(GL_TEXTURE_ENV, c.name, f);
        break;
    case How::TexParamI:
        glGetTexParameteriv(GL_TEXTURE_2D, c.name, i);
        break;
    case How::TexGenI:
        glGetTexGeniv(c.second, c.name, i);
        break;
    case How::TexGenF:
        glGetTexGenfv(c.second, c.name, f);
        break;
    case How::MaterialF:
        glGetMaterialfv(c.second, c.name, f);
        break;
    }
    const bool integral = c.how == How::Integer || c.how == How::TexEnvI || c.how == How::TexParamI ||
                          c.how == How::TexGenI;
    for (size_t k = 0; k < n; ++k)
        out[k] = integral ? static_cast<float>(i[k]) : f[k];
    return out;
}

inline std::string describe(const Check& c)
{
    std::ostringstream s;
    s << "query kind " << static_cast<int>(c.how) << " of 0x" << std::hex << c.name;
    if (c.second)
        s << " (0x" << c.second << ")";
    return s.str();
}

// Fills in the expected values of the `same` checks from the driver now.
inline void captureSame(std::vector<Check>& checks)
{
    for (Check& c : checks)
        if (c.same)
            c.expected = query(c);
}

inline void expectAll(const std::vector<Check>& checks, const std::string& label)
{
    for (const Check& c : checks) {
        const std::vector<float> got = query(c);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], c.expected[k], 1e-5f) << label << ": " << describe(c) << " value " << k;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << label;
}

inline void drainErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace StateTest
