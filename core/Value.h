#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>

namespace Core {

// The result of evaluating a variable. The caller builds the value of the
// variable's kind with its defaults and passes its address.
class Value {
public:
    virtual ~Value() = default;
};

class IntegerValue final : public Value {
public:
    int32_t value = 0;
};

class FloatValue final : public Value {
public:
    float value = 0.0f;
};

class Vector2Value final : public Value {
public:
    float x = 0.0f, y = 0.0f;
};

class Vector3Value final : public Value {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

class Vector4Value final : public Value {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

class StringValue final : public Value {
public:
    std::string value;
};

// An enumerator: its name and its value.
class EnumValue final : public Value {
public:
    std::string name;
    int32_t value = 0;
};

// out as a T when it is exactly one (the value classes are final), else null.
template <class T>
T* valueAs(Value* out)
{
    return out && typeid(*out) == typeid(T) ? static_cast<T*>(out) : nullptr;
}

} // namespace Core
