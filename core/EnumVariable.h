#pragma once
#include "core/AnimatedVariable.h"
#include "math/Envelope.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Core {

// A choice among named enumerators. The envelope and the function drive the
// selected index; evaluation clamps the combined index to the list and
// yields that enumerator: its value into an IntegerValue, its name and value
// into an EnumValue. Without enumerators nothing is written.
class EnumVariable : public AnimatedVariable<Math::Envelope, 1> {
public:
    using Enumerator = std::pair<std::string, int32_t>;

    void evaluate(float time, Value* out) override;

    int32_t getSelected() const { return selected; }
    const std::vector<Enumerator>& getEnumerators() const { return enumerators; }
    // Selects the first enumerator of exactly that name and notifies; an
    // unknown name changes nothing.
    void setValue(const std::string& name);
    void addEnumerator(const std::string& name, int32_t value);

    // Appends the streamed enumerators to those already there.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    int32_t selected = 0;
    std::vector<Enumerator> enumerators;
};

} // namespace Core
