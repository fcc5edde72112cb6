#pragma once
// Reporting an error that ends the program.
#include <string>

namespace Platform {

// Writes "caption: text" to stderr, then, when a display is there, shows the
// text in a message box with the caption as its title and waits until the
// user dismisses it. With no display nothing waits.
void showFatalError(const std::string& caption, const std::string& text);

} // namespace Platform
