#pragma once
#include "effects/Node.h"

namespace EFX {

// The root of the effect tree. Its interval is the running time of the show.
// "BPM" is stored and streamed, never read.
class Track : public virtual Node {
public:
    Track();

    void prepare() override {}
    void unprepare() override {}
};

} // namespace EFX
