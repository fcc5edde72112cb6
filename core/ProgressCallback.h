#pragma once

namespace Core {

// Told the fraction done after each archive resource is read or written.
class ProgressCallback {
public:
    virtual void progress(float fraction) = 0;
    virtual ~ProgressCallback() = default;
};

} // namespace Core
