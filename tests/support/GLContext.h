#pragma once
// A hidden SDL window with a compatibility GL context, current while the
// object lives. For tests that compare with the driver's own state.

struct SDL_Window;

namespace TestSupport {

class GLContext {
public:
    // Fails the running test (and leaves no context) when none can be made.
    GLContext();
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    bool valid() const { return context != nullptr; }

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
};

} // namespace TestSupport
