/*
 * Members of the vector variables, instantiated here for 2, 3 and 4 components. The component
 * helper picks a field by index at compile time, so one loop serves every size.
 */
#include "core/VectorVariable.h"

namespace Core {

namespace {

// Component i of a vector or a vector value; x, y, z, w in that order.
template <class T>
float& component(T& v, size_t i)
{
    // Loops run only up to N, so a vector without z or w is never asked for index 2 or 3.
    if constexpr (requires { v.w; })
        if (i == 3)
            return v.w;
    if constexpr (requires { v.z; })
        if (i == 2)
            return v.z;
    return i == 0 ? v.x : v.y;
}

} // namespace

template <class Vector, class Envelope, class VectorValue, size_t N>
void VectorVariable<Vector, Envelope, VectorValue, N>::evaluate(float time, Value* out)
{
    // The envelope's result overwrites the stored value, so getValue afterwards returns the last
    // evaluated one.
    if (this->envelope)
        value = this->envelope->evaluate(time);
    Vector result = value;
    for (size_t i = 0; i < N; ++i)
        component(result, i) = this->combine(i, component(result, i), time);
    if (auto* v = valueAs<VectorValue>(out))
        for (size_t i = 0; i < N; ++i)
            component(*v, i) = component(result, i);
}

template <class Vector, class Envelope, class VectorValue, size_t N>
void VectorVariable<Vector, Envelope, VectorValue, N>::setValue(const Vector& v)
{
    value = v;
    this->notifyOwner();
}

template <class Vector, class Envelope, class VectorValue, size_t N>
void VectorVariable<Vector, Envelope, VectorValue, N>::read(std::istream& in)
{
    Variable::read(in);
    for (size_t i = 0; i < N; ++i)
        component(value, i) = readF32(in);
    this->readAnimation(in);
}

template <class Vector, class Envelope, class VectorValue, size_t N>
void VectorVariable<Vector, Envelope, VectorValue, N>::write(std::ostream& out)
{
    Variable::write(out);
    for (size_t i = 0; i < N; ++i)
        writeValue(out, component(value, i));
    this->writeAnimation(out);
}

template class VectorVariable<Math::Vector2, Math::Vector2Envelope, Vector2Value, 2>;
template class VectorVariable<Math::Vector3, Math::Vector3Envelope, Vector3Value, 3>;
template class VectorVariable<Math::Vector4, Math::Vector4Envelope, Vector4Value, 4>;

} // namespace Core
