#pragma once
// The program's entry: creates the application, runs it and reports every
// error that ends it.
#include "render/RendererWIN.h"

#include <functional>
#include <memory>

namespace App {

using ApplicationFactory = std::function<std::unique_ptr<Rend::RendererWIN>()>;

// Creates the application, runs its main loop and deletes it; returns 0.
// Any exception from creating or running it is reported with the type name
// of the exception as caption and its text as message ("FATAL" and
// "UNKNOWN EXCEPTION" for a value of any other type), and the process exits
// with code 1 without deleting the application.
int runApplication(const ApplicationFactory& createApplication);

} // namespace App
