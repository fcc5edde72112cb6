#pragma once
// Mesh resources as the archive stores them, written from the record table:
// class name, property list (one "Flags" integer, or none), name, size, bytes.
#include "core/CoreCreators.h"
#include "core/ObjectIO.h"
#include "core/Resource.h"
#include "scene/SceneCreators.h"
#include "support/ByteWriter.h"

#include <optional>
#include <sstream>
#include <string>

namespace SceneTest {

inline std::string meshResourceRecord(const std::string& name, const std::string& bytes,
    std::optional<int32_t> flags)
{
    TestSupport::ByteWriter record;
    record.str("MeshResource");
    if (flags)
        record.u32(1).str("IntegerProperty").str("Flags").i32(*flags);
    else
        record.u32(0);
    record.str(name).u32(static_cast<uint32_t>(bytes.size())).raw(bytes);
    return record.data();
}

// Reads the record through the registry, as the archive reader does.
inline Core::Ref<Core::Resource> readMeshResource(const std::string& record)
{
    Core::registerCoreCreators();
    SG::registerCreators();
    std::istringstream in(record);
    return Core::read<Core::Resource>(in);
}

} // namespace SceneTest
