#pragma once
// A count of bytes held against a limit, and the claims that hold them: what
// one archive may keep of a kind of memory. A claim returns its bytes when
// it is released or goes.
#include <cstdint>

namespace Core {

class ByteBudget {
public:
    explicit constexpr ByteBudget(uint64_t bytes) : limit(bytes) {}
    ByteBudget(const ByteBudget&) = delete;
    ByteBudget& operator=(const ByteBudget&) = delete;

    uint64_t getLimit() const { return limit; }
    uint64_t getUsed() const { return used; }

private:
    friend class ByteClaim;
    uint64_t limit;
    uint64_t used = 0;
};

class ByteClaim {
public:
    explicit ByteClaim(ByteBudget& of) : budget(of) {}
    ~ByteClaim() { release(); }
    ByteClaim(const ByteClaim&) = delete;
    ByteClaim& operator=(const ByteClaim&) = delete;

    // Holds `bytes` in place of what the claim held; false, holding what it
    // held, when they would take the budget past its limit.
    bool take(uint64_t bytes);
    void release();
    uint64_t getBytes() const { return bytes; }
    // The bytes that the budget's other claims hold.
    uint64_t others() const { return budget.used - bytes; }

private:
    ByteBudget& budget;
    uint64_t bytes = 0;
};

} // namespace Core
