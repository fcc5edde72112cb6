#pragma once
#include <cstdint>

namespace Core {

// Base of every shared object: an intrusive, single-threaded reference count.
// A new object has count 0 and belongs to nobody until the first Ref takes it.
class Countable {
public:
    Countable() = default;
    Countable(const Countable&) {}
    Countable& operator=(const Countable&) { return *this; }
    virtual ~Countable() = default;

    int32_t addRef() { return ++count; }
    // Destroys the object when the count reaches 0.
    int32_t release()
    {
        const int32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }
    int32_t getCount() const { return count; }

private:
    int32_t count = 0;
};

} // namespace Core
