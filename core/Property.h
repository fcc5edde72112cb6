/*
 * Declares a named setting and three kinds that each add one value after the name: a 32-bit
 * integer, a float and a string.
 */
#pragma once
#include "core/Streamable.h"

#include <cstdint>
#include <string>

namespace Core {

// A named setting of a resource.
class Property : public Streamable {
public:
    // After construction the name changes only through read.
    explicit Property(std::string name) : name(std::move(name)) {}

    const std::string& getName() const { return name; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::string name;
};

class IntegerProperty : public Property {
public:
    // Default constructors name the property after its kind; read then replaces that name with the
    // streamed one.
    IntegerProperty() : Property("Integer") {}
    IntegerProperty(std::string name, int32_t value) : Property(std::move(name)), value(value) {}

    int32_t getValue() const { return value; }
    void setValue(int32_t v) { value = v; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    int32_t value = 0;
};

class FloatProperty : public Property {
public:
    // FloatProperty has no setter and no value constructor, so its value comes only from read or
    // stays 0.
    FloatProperty() : Property("Float") {}

    float getValue() const { return value; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float value = 0.0f;
};

class StringProperty : public Property {
public:
    StringProperty() : Property("String") {}
    StringProperty(std::string name, std::string value) : Property(std::move(name)), value(std::move(value)) {}

    const std::string& getValue() const { return value; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::string value;
};

} // namespace Core
