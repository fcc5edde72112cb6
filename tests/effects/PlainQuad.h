#pragma once
// A reference frame for the effect frame tests: a texture drawn by the test
// itself, without any effect.
#include "render/TextureLibrary.h"
#include "support/TrackHarness.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace EffectFrames {

// The texture drawn full-screen by one plain quad in the unit square (y
// down), texture coordinates equal to the positions, modulated by white,
// without blending; the frame read back, rows from the top.
inline std::vector<uint8_t> plainQuad(TestSupport::TrackHarness& h, const std::string& name)
{
    auto texture = Rend::TextureLibrary::instance().find(name);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 1.0, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    h.bindTexture(0, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}}) {
        glTexCoord2f(x, y);
        glVertex2f(x, y);
    }
    glEnd();
    h.unbindTexture(0, texture);
    return h.pixels();
}

} // namespace EffectFrames
