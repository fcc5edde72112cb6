/*
 * Renders only the selected node, if there is one.
 */
#include "scene/Switch.h"

namespace SG {

void Switch::render(Rend::Renderer* renderer)
{
    if (selected)
        selected->render(renderer);
}

} // namespace SG
