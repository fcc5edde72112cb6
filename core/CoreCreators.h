#pragma once

namespace Core {

// Registers the foundation's archive classes with the registry.
void registerCoreCreators();

} // namespace Core
