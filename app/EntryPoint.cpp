/*
 * Runs the application the factory builds and turns any exception thrown while building or running
 * it into a fatal message box and exit code 1. The factory's unique_ptr is released into a raw
 * pointer, so a throwing run skips the delete. Because fatal never returns, the final return of 0
 * is reached only after a clean run.
 */
#include "app/EntryPoint.h"

#include "platform/MessageBox.h"

#include <cstdlib>
#include <ios>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace App {

namespace {

// Shows the caption and text in the platform's fatal-error box, then ends the process with status
// 1.
[[noreturn]] void fatal(const char* caption, const char* text)
{
    Platform::showFatalError(caption, text);
    std::exit(1);
}

} // namespace

int runApplication(const ApplicationFactory& createApplication)
{
    // Each more derived type comes before its base, so every standard
    // exception is reported under its own name.
    try {
        // From here the raw pointer owns the application; an exception from run leaves it
        // undeleted.
        Rend::RendererWIN* application = createApplication().release();
        application->run();
        delete application;
    } catch (const std::bad_alloc& e) {
        fatal("std::bad_alloc", e.what());
    } catch (const std::bad_cast& e) {
        fatal("std::bad_cast", e.what());
    } catch (const std::bad_exception& e) {
        fatal("std::bad_exception", e.what());
    } catch (const std::bad_typeid& e) {
        fatal("std::bad_typeid", e.what());
    } catch (const std::ios_base::failure& e) {
        fatal("std::ios_base::failure", e.what());
    } catch (const std::domain_error& e) {
        fatal("std::domain_error", e.what());
    } catch (const std::invalid_argument& e) {
        fatal("std::invalid_argument", e.what());
    } catch (const std::length_error& e) {
        fatal("std::length_error", e.what());
    } catch (const std::out_of_range& e) {
        fatal("std::out_of_range", e.what());
    } catch (const std::logic_error& e) {
        fatal("std::logic_error", e.what());
    } catch (const std::overflow_error& e) {
        fatal("std::overflow_error", e.what());
    } catch (const std::range_error& e) {
        fatal("std::range_error", e.what());
    } catch (const std::underflow_error& e) {
        fatal("std::underflow_error", e.what());
    } catch (const std::runtime_error& e) {
        fatal("std::runtime_error", e.what());
    } catch (const std::exception& e) {
        fatal("std::exception", e.what());
    } catch (...) {
        // Thrown values of non-standard types, such as an int or a string, end up here.
        fatal("FATAL", "UNKNOWN EXCEPTION");
    }
    return 0;
}

} // namespace App
