#pragma once
// A depth-component 2-D texture for shadow comparison. Its filter field is
// streamed but not used: sampling is always linear.
#include "render/Texture.h"

namespace Rend {

class DepthTexture : public Texture {
public:
    DepthTexture();
    ~DepthTexture() override = default;

    // Filter, name, width, height; the sizes are skipped once the GL object
    // exists.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

    bool matches(const std::string& key) const override { return key == name; }
    // Binds with comparison against the depth values (intensity results).
    void bind() override;
    void unbind() override;
    void create() override;
    const std::string& getName() const override { return name; }

    void setName(const std::string& n) { name = n; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    void setSize(int32_t w, int32_t h)
    {
        width = w;
        height = h;
    }

private:
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace Rend
