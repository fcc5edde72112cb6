#pragma once
#include "core/ProgressCallback.h"

// The loading bar: after each archive object is read, a whole frame with a
// white bar that grows with the fraction read, shown at once.
class ReadProgress : public Core::ProgressCallback {
public:
    void progress(float fraction) override;
};
