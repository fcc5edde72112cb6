#pragma once
#include "effects/Node.h"

namespace EFX {

// Groups its children under one interval, which hides all of them outside it.
class Sequence : public virtual Node {
public:
    Sequence() { setName("Sequence"); }

    void prepare() override {}
    void unprepare() override {}
};

} // namespace EFX
