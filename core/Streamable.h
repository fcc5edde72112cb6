#pragma once
#include "core/Countable.h"

#include <iosfwd>

namespace Core {

// Serialisation interface of every archive object. `read` and `write` handle
// the object's fields (base class first); the class name is the caller's.
class Streamable : public virtual Countable {
public:
    virtual void read(std::istream& in) = 0;
    virtual void write(std::ostream& out) = 0;
};

} // namespace Core
