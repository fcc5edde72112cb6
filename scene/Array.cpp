/*
 * Array nodes derive their bounds from counts times spacing and store the mesh by name between the
 * Node block and the grid values.
 */
#include "scene/Array.h"

#include "core/Stream.h"
#include "scene/MeshLibrary.h"

namespace SG {

Array::Array()
{
    collectable = 1;
}

void Array::update(float)
{
    // Example: counts 3, 1, 2 with spacing 2, 5, 1 give extents 6, 5, 2, so the radius is 3.
    float largest = static_cast<float>(counts[0]) * spacing[0];
    for (size_t axis = 1; axis < 3; ++axis) {
        const float extent = static_cast<float>(counts[axis]) * spacing[axis];
        if (largest < extent)
            largest = extent;
    }
    setLocalBounds(Vis::BoundingSphere(getPivotPoint(), largest * 0.5f));
}

void Array::read(std::istream& in)
{
    Node::read(in);
    // The mesh library has to hold the mesh already when the node is read.
    mesh = MeshLibrary::instance().find(Core::readString(in));
    for (float& s : spacing)
        s = Core::readF32(in);
    for (int32_t& c : counts)
        c = Core::readI32(in);
}

void Array::write(std::ostream& out)
{
    Node::write(out);
    Core::writeString(out, mesh ? mesh->getName() : std::string());
    for (float s : spacing)
        Core::writeValue(out, s);
    for (int32_t c : counts)
        Core::writeValue(out, c);
}

} // namespace SG
