/*
 * Evaluates a keyed animation curve: keys kept in time order, each with a shape code, plus pre and
 * post behaviour codes for times outside the keys. evaluate finds the bracketing pair by binary
 * search; the later key's shape picks the span's formula, while each key's own shape picks the
 * tangent it gives through outgoing and incoming. Every path that changes or reads key times ends
 * by restoring time order, which the searches need.
 */
#include "math/Envelope.h"

#include "core/Stream.h"

#include <algorithm>
#include <cmath>

namespace Math {

namespace {

Envelope::Behaviour behaviourOf(int32_t code)
{
    // Any code outside the range from Reset to Extrapolate is treated as Constant.
    return code >= Envelope::Reset && code <= Envelope::Extrapolate ? static_cast<Envelope::Behaviour>(code)
                                                                     : Envelope::Constant;
}

// Time order with keys whose time is not a number after all others, so that
// sorting and searching stay well defined whatever the data holds.
bool earlier(const Envelope::Key& a, const Envelope::Key& b)
{
    // NaN compares false both ways, so without the second clause a NaN key would be equivalent to
    // every key and break the ordering that sorting needs; here NaN sorts after every number.
    return a.time < b.time || (!std::isnan(a.time) && std::isnan(b.time));
}

float cubicBezier(float x0, float x1, float x2, float x3, float s)
{
    // Power-basis form of the cubic Bezier: at s = 0 it gives x0, and at s = 1 a + b + c + x0
    // equals x3.
    const float c = 3.0f * (x1 - x0);
    const float b = 3.0f * (x2 - x1) - c;
    const float a = x3 - x0 - c - b;
    return a * s * s * s + b * s * s + c * s + x0;
}

} // namespace

// The tangent leaving k0 toward k1; with a previous key it is scaled by the span from k0 to k1
// over the span from the previous key to k1, so unequal key spacing keeps the slope.
float Envelope::outgoing(size_t i0, size_t i1) const
{
    const Key& k0 = keys[i0];
    const Key& k1 = keys[i1];
    const Key* kp = i0 > 0 ? &keys[i0 - 1] : nullptr;
    switch (k0.shape) {
    case TCB: {
        // Kochanek-Bartels weights; with tension, continuity and bias all 0, a = b = 1 and both
        // neighbouring differences count fully.
        const float a = (1.0f - k0.tension) * (1.0f + k0.continuity) * (1.0f + k0.bias);
        const float b = (1.0f - k0.tension) * (1.0f - k0.continuity) * (1.0f - k0.bias);
        const float d = k1.value - k0.value;
        if (kp)
            return (k1.time - k0.time) / (k1.time - kp->time) * (a * (k0.value - kp->value) + b * d);
        return b * d;
    }
    case Hermite:
    case Bezier:
    case Hermite6:
        // Hermite-family keys carry their own tangents: param[1] is the outgoing one, param[0] the
        // incoming one.
        if (kp)
            return k0.param[1] * ((k1.time - k0.time) / (k1.time - kp->time));
        return k0.param[1];
    case Linear: {
        const float d = k1.value - k0.value;
        // With keys (time 0, value 0), (1, 1), (3, 5) and i0 = 1, this gives 2/3 × (1 + 4) = 10/3.
        if (kp)
            return (k1.time - k0.time) / (k1.time - kp->time) * (k0.value - kp->value + d);
        return d;
    }
    case Bezier2D: {
        const float t = k0.param[3] * (k1.time - k0.time);
        // The handle's value offset per unit of its time offset, scaled to the span; a time offset
        // no larger than 0.00001 multiplies by 100000 instead of dividing.
        return std::fabs(k0.param[2]) > 0.00001f ? t / k0.param[2] : t * 100000.0f;
    }
    default:
        return 0.0f;
    }
}

// Mirror of outgoing for the tangent arriving at k1, chosen by k1's shape and using the key after
// k1 where there is one; in TCB the continuity signs swap.
float Envelope::incoming(size_t i0, size_t i1) const
{
    const Key& k0 = keys[i0];
    const Key& k1 = keys[i1];
    const Key* kn = i1 + 1 < keys.size() ? &keys[i1 + 1] : nullptr;
    switch (k1.shape) {
    case TCB: {
        const float a = (1.0f - k1.tension) * (1.0f - k1.continuity) * (1.0f + k1.bias);
        const float b = (1.0f - k1.tension) * (1.0f + k1.continuity) * (1.0f - k1.bias);
        const float d = k1.value - k0.value;
        if (kn)
            return (k1.time - k0.time) / (kn->time - k0.time) * (b * (kn->value - k1.value) + a * d);
        return a * d;
    }
    case Hermite:
    case Bezier:
    case Hermite6:
        if (kn)
            return k1.param[0] * ((k1.time - k0.time) / (kn->time - k0.time));
        return k1.param[0];
    case Linear: {
        const float d = k1.value - k0.value;
        if (kn)
            return (k1.time - k0.time) / (kn->time - k0.time) * (kn->value - k1.value + d);
        return d;
    }
    case Bezier2D: {
        const float t = k1.param[1] * (k1.time - k0.time);
        return std::fabs(k1.param[0]) > 0.00001f ? t / k1.param[0] : t * 100000.0f;
    }
    default:
        return 0.0f;
    }
}

// Treats a Bezier2D span as a 2-D curve: times and handle times are the x control points, values
// and handle values the y ones. When k0 is not Bezier2D its handle sits a third of the span along
// in time, with value offset param[1]/3.
float Envelope::bezier2(const Key& k0, const Key& k1, float time) const
{
    const float x1 = k0.shape == Bezier2D ? k0.time + k0.param[2] : k0.time + (k1.time - k0.time) / 3.0f;
    const float x2 = k1.time + k1.param[0];
    // Bisection for the curve parameter whose control-time curve meets the
    // time; at most 256 curve evaluations.
    float lo = 0.0f, hi = 1.0f;
    float s = 0.5f;
    bool found = false;
    for (int i = 0; i < 256 && !found; ++i) {
        // Each step halves the interval, keeping the half whose curve time brackets the target,
        // until the curve time is within 0.0001.
        s = lo + (hi - lo) * 0.5f;
        const float x = cubicBezier(k0.time, x1, x2, k1.time, s);
        if (std::fabs(time - x) <= 0.0001f)
            found = true;
        else if (x <= time)
            lo = s;
        else
            hi = s;
    }
    // With no hit within the tolerance, the midpoint of the last interval is used.
    if (!found)
        s = lo + (hi - lo) * 0.5f;
    const float y1 = k0.shape == Bezier2D ? k0.value + k0.param[3] : k0.value + k0.param[1] / 3.0f;
    return cubicBezier(k0.value, y1, k1.value + k1.param[1], k1.value, s);
}

// Continues the curve beyond the first or the last key along that key's
// tangent; two end keys at one time give the end key's value.
float Envelope::extrapolate(bool beforeFirst, float time) const
{
    // Called only with at least two keys, since evaluate returns earlier for fewer.
    const size_t n = keys.size();
    const Key& end = beforeFirst ? keys[0] : keys[n - 1];
    const Key& inner = beforeFirst ? keys[1] : keys[n - 2];
    const float span = beforeFirst ? inner.time - end.time : end.time - inner.time;
    if (span == 0.0f)
        return end.value;
    // Last keys (1, 1) and (3, 5), Linear with no later key: incoming gives 4, slope 4/2 = 2, so
    // time 4 gives 5 + 2 = 7.
    const float slope = (beforeFirst ? outgoing(0, 1) : incoming(n - 2, n - 1)) / span;
    return end.value + slope * (time - end.time);
}

// Folds a time outside the keys into their span for the repeating
// behaviours; sets the value offset of offset repeat.
float Envelope::fold(Behaviour behaviour, float time, float& offset) const
{
    const Key& first = keys.front();
    const Key& last = keys.back();
    const float period = last.time - first.time;
    float n = 0.0f;
    // Keys that share one time have no period: every time folds onto it and n stays 0.
    if (period == 0.0f) {
        time = first.time;
    } else {
        // n counts whole periods from the first key: keys at 0 and 2 with time 5 give n = 2 and
        // time 1; time -1 gives n = -1 and time 1.
        n = std::floor((time - first.time) / period);
        time = time - n * period;
    }
    // Odd periods, negative ones too, run backwards: time 2.5 gives n = 1, folds to 0.5 and
    // mirrors to 1.5.
    if (behaviour == Oscillate && std::fmod(n, 2.0f) != 0.0f)
        time = first.time + last.time - time;
    // Each period is shifted by the net change across the keys: values 0 and 3 with n = 2 add 6.
    if (behaviour == OffsetRepeat)
        offset = n * (last.value - first.value);
    // Rounding may leave the folded time a hair outside the keys.
    if (time < first.time)
        return first.time;
    if (time > last.time)
        return last.time;
    return time;
}

float Envelope::evaluate(float time) const
{
    // No keys give 0 and one key gives its value at every time, whatever the behaviours.
    if (keys.empty())
        return 0.0f;
    const Key& first = keys.front();
    const Key& last = keys.back();
    if (keys.size() == 1)
        return first.value;

    float offset = 0.0f;
    const bool before = time < first.time;
    if (before || time > last.time) {
        // pre applies before the first key and post after the last; a time equal to an end key's
        // time is inside.
        const Behaviour behaviour = behaviourOf(before ? pre : post);
        switch (behaviour) {
        case Reset:
            return 0.0f;
        case Constant:
            return before ? first.value : last.value;
        case Extrapolate:
            return extrapolate(before, time);
        case Repeat:
        case Oscillate:
        case OffsetRepeat:
            time = fold(behaviour, time, offset);
            break;
        }
    }

    // k0 is the last key before the time (or the first key), k1 the next one.
    // The time is not after the last key here, so k1 exists.
    const auto after = std::partition_point(keys.begin(), keys.end(), [time](const Key& k) { return k.time < time; });
    // partition_point gives the first key not before the time: times 0, 1, 3 and time 2 give index
    // 2, so i0 = 1; a time equal to the first key's time gives i0 = 0.
    const size_t i0 = after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin()) - 1;
    const size_t i1 = i0 + 1;
    const Key& k0 = keys[i0];
    const Key& k1 = keys[i1];
    // Exact hits return the key's value, which also means k1.time - k0.time is positive below,
    // even where keys share a time.
    if (time == k0.time)
        return k0.value + offset;
    if (time == k1.time)
        return k1.value + offset;

    const float u = (time - k0.time) / (k1.time - k0.time);
    switch (k1.shape) {
    case TCB:
    case Hermite:
    case Bezier:
    case Hermite6: {
        const float u2 = u * u, u3 = u2 * u;
        // Cubic Hermite basis: h1 and h2 weight the end values, h3 and h4 the tangents; at u = 0.5
        // they are 0.5, 0.5, 0.125 and -0.125.
        const float h2 = 3.0f * u2 - 2.0f * u3;
        const float h1 = 1.0f - h2;
        const float h3 = u3 - 2.0f * u2 + u;
        const float h4 = u3 - u2;
        return h1 * k0.value + h2 * k1.value + h3 * outgoing(i0, i1) + h4 * incoming(i0, i1) + offset;
    }
    case Linear:
        return k0.value + u * (k1.value - k0.value) + offset;
    case Stepped:
        // Stepped holds k0's value over the whole span.
        return k0.value + offset;
    case Bezier2D:
        return bezier2(k0, k1, time) + offset;
    default:
        // An unknown shape gives only the offset, which is 0 outside OffsetRepeat.
        return offset;
    }
}

bool Envelope::addKey(std::unique_ptr<Key> key)
{
    if (!key)
        return false;
    // upper_bound places the key after any key of equal time, where a stable sort of appended keys
    // would also put it.
    const auto at = std::upper_bound(keys.begin(), keys.end(), *key, earlier);
    keys.insert(at, *key);
    return true;
}

const Envelope::Key* Envelope::getKey(int32_t n) const
{
    // n counts from 1: n of 1 or less, negative included, gives the first key, and n above
    // getCount() gives null.
    if (keys.empty() || n > getCount())
        return nullptr;
    return &keys[n <= 1 ? 0 : static_cast<size_t>(n - 1)];
}

void Envelope::setBehaviours(int32_t preCode, int32_t postCode)
{
    // Codes are kept as given, so write stores them unchanged; evaluate maps unknown ones to
    // Constant.
    pre = preCode;
    post = postCode;
}

void Envelope::shiftTimes(float offset)
{
    for (Key& k : keys)
        k.time += offset;
    sortKeys();
}

void Envelope::rescaleTimes(float origin, float factor)
{
    if (keys.empty())
        return;
    // t0 is read before the loop moves the first key; times scale about origin and shift so origin
    // lands on t0: first key 2, origin 2, factor 3 move a key at 4 to 8.
    const float t0 = keys.front().time;
    for (Key& k : keys)
        k.time = (k.time - origin) * factor + t0;
    sortKeys();
}

// Restores time order after the times changed (a negative factor reverses
// it); keys of equal time keep their order.
void Envelope::sortKeys()
{
    if (!std::is_sorted(keys.begin(), keys.end(), earlier))
        std::stable_sort(keys.begin(), keys.end(), earlier);
}

std::unique_ptr<Envelope::Key> Envelope::makeKey(int32_t shape, float value, float time, float tension,
                                                 float continuity, float bias, float param0, float param1,
                                                 float param2, float param3)
{
    return std::make_unique<Key>(Key{value, time, shape, tension, continuity, bias, {param0, param1, param2, param3}});
}

std::unique_ptr<Envelope::Key> Envelope::makeLinearKey(float value, float time)
{
    return makeKey(Linear, value, time, 0, 0, 0, 0, 0, 0, 0);
}

std::unique_ptr<Envelope::Key> Envelope::makeSteppedKey(float value, float time)
{
    return makeKey(Stepped, value, time, 0, 0, 0, 0, 0, 0, 0);
}

void Envelope::read(std::istream& in)
{
    // The field order here must match write, key by key.
    pre = Core::readI32(in);
    post = Core::readI32(in);
    extra = Core::readI32(in);
    // A count of zero or below reads no keys.
    const int32_t count = Core::readI32(in);
    // Keys are appended as they are read (memory follows the bytes that are
    // really there) and then put in time order in one pass. A stable sort
    // gives the order that inserting them one by one would give.
    for (int32_t i = 0; i < count; ++i) {
        Key k;
        k.value = Core::readF32(in);
        k.time = Core::readF32(in);
        k.shape = Core::readI32(in);
        k.tension = Core::readF32(in);
        k.continuity = Core::readF32(in);
        k.bias = Core::readF32(in);
        for (float& p : k.param)
            p = Core::readF32(in);
        keys.push_back(k);
    }
    sortKeys();
}

void Envelope::write(std::ostream& out)
{
    Core::writeValue(out, pre);
    Core::writeValue(out, post);
    Core::writeValue(out, extra);
    // The count written here tells read how many keys follow.
    Core::writeValue(out, getCount());
    for (const Key& k : keys) {
        Core::writeValue(out, k.value);
        Core::writeValue(out, k.time);
        Core::writeValue(out, k.shape);
        Core::writeValue(out, k.tension);
        Core::writeValue(out, k.continuity);
        Core::writeValue(out, k.bias);
        for (float p : k.param)
            Core::writeValue(out, p);
    }
}

} // namespace Math
