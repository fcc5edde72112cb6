/*
 * Base fields of every variable, streamed in a fixed order, and the owner rebuild.
 */
#include "core/Variable.h"

#include "core/Node.h"
#include "core/Stream.h"

namespace Core {

void Variable::notifyOwner()
{
    if (!owner || !notify)
        return;
    // Unprepare comes first so the owner drops what it built before prepare rebuilds from the new
    // value.
    owner->unprepare();
    owner->prepare();
}

void Variable::read(std::istream& in)
{
    name = readString(in);
    description = readString(in);
    flag1 = readU8(in);
    notify = readU8(in);
    flag3 = readU8(in);
}

void Variable::write(std::ostream& out)
{
    writeString(out, name);
    writeString(out, description);
    writeValue(out, flag1);
    writeValue(out, notify);
    writeValue(out, flag3);
}

} // namespace Core
