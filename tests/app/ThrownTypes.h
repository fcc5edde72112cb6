#pragma once
// What the entry point's tests throw out of an application, and how each is
// to be reported.
#include <any>
#include <functional>
#include <future>
#include <ios>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>

namespace EntryTest {

struct ThrownType {
    const char* name; // the child program's argument
    const char* caption;
    void (*raise)();
};

inline const ThrownType thrownTypes[] = {
    {"bad_alloc", "std::bad_alloc", [] { throw std::bad_alloc(); }},
    {"bad_cast", "std::bad_cast", [] { throw std::bad_cast(); }},
    {"bad_exception", "std::bad_exception", [] { throw std::bad_exception(); }},
    {"bad_typeid", "std::bad_typeid", [] { throw std::bad_typeid(); }},
    {"ios_base_failure", "std::ios_base::failure", [] { throw std::ios_base::failure("stream broke"); }},
    {"domain_error", "std::domain_error", [] { throw std::domain_error("outside the domain"); }},
    {"invalid_argument", "std::invalid_argument", [] { throw std::invalid_argument("bad argument"); }},
    {"length_error", "std::length_error", [] { throw std::length_error("too long"); }},
    {"out_of_range", "std::out_of_range", [] { throw std::out_of_range("index 7 of 3"); }},
    {"logic_error", "std::logic_error", [] { throw std::logic_error("wrong logic"); }},
    {"overflow_error", "std::overflow_error", [] { throw std::overflow_error("overflow"); }},
    {"range_error", "std::range_error", [] { throw std::range_error("out of range"); }},
    {"underflow_error", "std::underflow_error", [] { throw std::underflow_error("underflow"); }},
    {"runtime_error", "std::runtime_error", [] { throw std::runtime_error("Unable to open PPZ file"); }},
    {"exception", "std::exception", [] { throw std::exception(); }},
    // Standard types without a clause of their own fall to their nearest base.
    {"system_error", "std::runtime_error", [] { throw std::system_error(std::make_error_code(std::errc::io_error)); }},
    {"future_error", "std::logic_error", [] { throw std::future_error(std::future_errc::no_state); }},
    {"bad_function_call", "std::exception", [] { throw std::bad_function_call(); }},
    {"bad_any_cast", "std::bad_cast", [] { throw std::bad_any_cast(); }},
    {"int", "FATAL", [] { throw 42; }},
    {"string", "FATAL", [] { throw std::string("not an exception"); }},
};

// The message the entry point must show for a thrown type.
inline std::string expectedText(const ThrownType& type)
{
    try {
        type.raise();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "UNKNOWN EXCEPTION";
}

} // namespace EntryTest
