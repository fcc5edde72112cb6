#pragma once
#include "core/Countable.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Core {

// Intrusive counted pointer. Assignment takes the new reference before it
// releases the old one, so `a = a->next` is safe.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr(p) { acquire(ptr); }
    Ref(const Ref& other) : ptr(other.ptr) { acquire(ptr); }
    Ref(Ref&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr(other.get()) { acquire(ptr); }
    ~Ref() { reset(); }

    Ref& operator=(const Ref& other)
    {
        T* taken = other.ptr;
        acquire(taken);
        drop(std::exchange(ptr, taken));
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other)
            drop(std::exchange(ptr, std::exchange(other.ptr, nullptr)));
        return *this;
    }

    void reset() { drop(std::exchange(ptr, nullptr)); }

    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }

    template <class U>
    bool operator==(const Ref<U>& other) const { return ptr == other.get(); }
    bool operator==(std::nullptr_t) const { return ptr == nullptr; }

private:
    static void acquire(T* p)
    {
        if (p)
            static_cast<Countable*>(p)->addRef();
    }
    static void drop(T* p)
    {
        if (p)
            static_cast<Countable*>(p)->release();
    }

    T* ptr = nullptr;
};

// A counted pointer to the same object as another type, or null when the
// object is not a T.
template <class T, class U>
Ref<T> dynamicCast(const Ref<U>& r)
{
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

} // namespace Core
