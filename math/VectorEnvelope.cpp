/*
 * Streams the component envelopes one at a time in index order, each as a complete object, and
 * compiles the class for two, three and four components.
 */
#include "math/VectorEnvelope.h"

#include "core/ObjectIO.h"

namespace Math {

template <size_t N>
void VectorEnvelope<N>::read(std::istream& in)
{
    for (auto& c : components)
        c = Core::read<Envelope>(in);
}

template <size_t N>
void VectorEnvelope<N>::write(std::ostream& out)
{
    for (auto& c : components)
        Core::write(out, c);
}

template class VectorEnvelope<2>;
template class VectorEnvelope<3>;
template class VectorEnvelope<4>;

} // namespace Math
