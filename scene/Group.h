#pragma once
// A node that only groups its children; it draws nothing itself.
#include "scene/Node.h"

namespace SG {

class Group : public Node {};

} // namespace SG
