#pragma once
#include "core/Streamable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Math {

// A keyframed curve of one float over time, with the key shapes and the
// pre- and post-behaviours of the archive format. Keys are kept in time
// order; evaluation finds the span by binary search.
class Envelope : public Core::Streamable {
public:
    // Shape codes: the shape of key k governs the span that ends at k.
    enum Shape : int32_t { TCB = 0, Hermite = 1, Bezier = 2, Linear = 3, Stepped = 4, Bezier2D = 5, Hermite6 = 6 };
    // Behaviour codes before the first and after the last key. Codes outside
    // 0 to 5 act as Constant.
    enum Behaviour : int32_t { Reset = 0, Constant = 1, Repeat = 2, Oscillate = 3, OffsetRepeat = 4, Extrapolate = 5 };

    struct Key {
        float value = 0.0f;
        float time = 0.0f;
        int32_t shape = Stepped;
        float tension = 0.0f;
        float continuity = 0.0f;
        float bias = 0.0f;
        // Hermite/Bezier: 0 incoming, 1 outgoing tangent. 2-D Bezier: 0 incoming
        // handle time, 1 its value, 2 outgoing handle time, 3 its value.
        float param[4] = {};
    };

    float evaluate(float time) const;

    // Takes the key and puts it after every key whose time is not greater
    // than its own; false (and nothing changes) for a null key.
    bool addKey(std::unique_ptr<Key> key);
    // The n-th key counting from 1 (n <= 1 gives the first); null when there
    // is no such key.
    const Key* getKey(int32_t n) const;
    int32_t getCount() const { return static_cast<int32_t>(keys.size()); }

    void setBehaviours(int32_t pre, int32_t post);
    int32_t getPre() const { return pre; }
    int32_t getPost() const { return post; }

    void shiftTimes(float offset);
    // Every key time t becomes (t - origin) * factor + t0, t0 being the first
    // key's time before the change.
    void rescaleTimes(float origin, float factor);

    static std::unique_ptr<Key> makeKey(int32_t shape, float value, float time, float tension, float continuity,
                                        float bias, float param0, float param1, float param2, float param3);
    static std::unique_ptr<Key> makeLinearKey(float value, float time);
    static std::unique_ptr<Key> makeSteppedKey(float value, float time);

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float outgoing(size_t i0, size_t i1) const;
    float incoming(size_t i0, size_t i1) const;
    float bezier2(const Key& k0, const Key& k1, float time) const;
    float extrapolate(bool beforeFirst, float time) const;
    float fold(Behaviour behaviour, float time, float& offset) const;
    void sortKeys();

    int32_t extra = 0;
    int32_t pre = Constant;
    int32_t post = Constant;
    std::vector<Key> keys;
};

} // namespace Math
