// Draws the blur trace cases for a call tracer, each between two string
// markers. Run under apitrace by the blur trace test.
#include "BlurTrace.h"
#include "support/CallTrace.h"

int main()
{
    using namespace BlurTest;
    BlurHarness h;
    for (const char* name : {"source", "destination"})
        BlurHarness::texture(name).create();
    TestSupport::markSpan(BlurTrace::kTextures, [] {
        for (const char* name : {"source", "destination"})
            glBindTexture(GL_TEXTURE_2D, BlurHarness::texture(name).getId());
        glBindTexture(GL_TEXTURE_2D, 0);
    });
    for (const BlurTrace::Case& c : BlurTrace::cases()) {
        const Core::Ref<EFX::Node> e = fresh(c.slot);
        Example::setString(*e, "Destination", c.destination);
        if (c.same)
            Example::setString(*e, "Source", c.destination);
        Example::setInteger(*e, c.slot >= Blur ? "Iterations" : "Radius", c.value);
        if (c.slot == Spiral)
            Example::setFloat(*e, "Twist", c.twist);
        TestSupport::markSpan(c.label, [&] { e->render(&h, 1.0f); });
    }
    return 0;
}
