/*
 * Draws one whole loading frame for each progress call. It clears to red, covers the 640 x 480
 * view with a black quad, then draws a white bar and its white outline, and swaps. Matrices and
 * enable bits are pushed and popped, so the loader's GL state survives the call.
 */
#include "app/ReadProgress.h"

#include "render/Renderer.h"

#include <GL/glew.h>

void ReadProgress::progress(float fraction)
{
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPushAttrib(GL_ENABLE_BIT);

    // 640 x 480 units, origin at the bottom left, y up.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 640.0, 0.0, 480.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // The depth mask is not part of GL_ENABLE_BIT, so it is set back to true by hand before the
    // pops.
    glDepthMask(GL_FALSE);

    glBegin(GL_QUADS);
    glColor3ub(0, 0, 0);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(640.0f, 0.0f);
    glVertex2f(640.0f, 480.0f);
    glVertex2f(0.0f, 480.0f);
    glEnd();

    // The bar's right edge is measured from the screen's left edge.
    const float x = 608.0f * fraction;
    // With a fraction of 0.5 the right edge is at 304. A fraction of 1 puts it at 608, just inside
    // the outline at 610.
    glBegin(GL_QUAD_STRIP);
    glColor3f(1.0f, 1.0f, 1.0f);
    glVertex2f(32.0f, 232.0f);
    glVertex2f(32.0f, 248.0f);
    glVertex2f(x, 232.0f);
    glVertex2f(x, 248.0f);
    glEnd();

    glBegin(GL_LINE_LOOP);
    glColor3f(1.0f, 1.0f, 1.0f);
    glVertex2f(30.0f, 230.0f);
    glVertex2f(610.0f, 230.0f);
    glVertex2f(610.0f, 250.0f);
    glVertex2f(30.0f, 250.0f);
    glEnd();

    glDepthMask(GL_TRUE);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();

    glFlush();
    // Without a current renderer there is no swap, and the frame is only flushed.
    if (Rend::Renderer::current)
        Rend::Renderer::current->swapBuffers();
}
