// Draws one frame of the grid demo, for the vertex-order test to trace.
#include "GridDemo.h"
#include "math/Random.h"
#include "support/TrackHarness.h"

int main()
{
    TestSupport::TrackHarness harness(GridDemo::archive());
    Math::seedRandom(1);
    harness.frame(GridDemo::kFrameTime);
    return 0;
}
