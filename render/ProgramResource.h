#pragma once
// The archive resources that carry program texts. Reading one builds its
// program from the resource's bytes, compiles it and registers it with the
// renderer under the resource's name. Their records are plain resources.
#include "core/Resource.h"

namespace Rend {

// One text with a "#vertexprogram" and a "#fragmentprogram" section.
class GLSLResource : public Core::Resource {
public:
    void read(std::istream& in) override;
};

// ARB vertex-program assembly text.
class VertexProgramResource : public Core::Resource {
public:
    void read(std::istream& in) override;
};

// ARB fragment-program assembly text.
class FragmentProgramResource : public Core::Resource {
public:
    void read(std::istream& in) override;
};

} // namespace Rend
