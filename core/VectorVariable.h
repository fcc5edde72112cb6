/*
 * Vector parameters of two, three and four components, all from one template over the vector type,
 * its envelope, its value class and the component count. The members are defined and instantiated
 * in VectorVariable.cpp, and the extern declarations stop other files from instantiating them
 * again. The three subclasses fix the defaults.
 */
#pragma once
#include "core/AnimatedVariable.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "math/VectorEnvelope.h"

#include <cstddef>

namespace Core {

// A vector parameter of N components with a vector envelope and one
// function per component; evaluates into the value class of its size.
template <class Vector, class Envelope, class VectorValue, size_t N>
class VectorVariable : public AnimatedVariable<Envelope, N> {
public:
    // The initial vector is only stored; no owner is notified.
    explicit VectorVariable(const Vector& initial = Vector()) : value(initial) {}

    void evaluate(float time, Value* out) override;

    const Vector& getValue() const { return value; }
    void setValue(const Vector& v);

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    Vector value;
};

using Vector2VariableBase = VectorVariable<Math::Vector2, Math::Vector2Envelope, Vector2Value, 2>;
using Vector3VariableBase = VectorVariable<Math::Vector3, Math::Vector3Envelope, Vector3Value, 3>;
using Vector4VariableBase = VectorVariable<Math::Vector4, Math::Vector4Envelope, Vector4Value, 4>;
extern template class VectorVariable<Math::Vector2, Math::Vector2Envelope, Vector2Value, 2>;
extern template class VectorVariable<Math::Vector3, Math::Vector3Envelope, Vector3Value, 3>;
extern template class VectorVariable<Math::Vector4, Math::Vector4Envelope, Vector4Value, 4>;

// Default (0, 0).
class Vector2Variable : public Vector2VariableBase {};
// Default (0, 0, 0).
class Vector3Variable : public Vector3VariableBase {};
// Default (0, 0, 0, 1).
class Vector4Variable : public Vector4VariableBase {
public:
    // w starts at 1, matching Vector4Value's default.
    Vector4Variable() : Vector4VariableBase({0.0f, 0.0f, 0.0f, 1.0f}) {}
};

} // namespace Core
