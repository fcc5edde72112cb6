#pragma once
#include <string>
#include <string_view>

// The signature the compiler prints for this function names T in full. It
// stands outside every namespace so that no qualifier is left out.
template <class T>
constexpr std::string_view kelvarTypeSignature()
{
    return __PRETTY_FUNCTION__;
}

namespace Core {

// The namespace-qualified name of T ("SG::Scene"), read from a printed
// signature rather than from a mangled name.
template <class T>
constexpr std::string_view typeName()
{
    constexpr std::string_view sig = kelvarTypeSignature<T>();
    constexpr std::string_view key = "T = ";
    constexpr auto start = sig.find(key) + key.size();
    constexpr auto end = sig.find_first_of(";]", start);
    return sig.substr(start, end - start);
}

// The readable form used in messages: "class SG::Scene".
template <class T>
std::string readableTypeName()
{
    return "class " + std::string(typeName<T>());
}

} // namespace Core
