// The program the entry point's tests run: argv[1] names what the application
// does, argv[2] (optional) titles its window.
//   normal    opens, closes at its first update, prints "deleted" when deleted
//   load      its load throws std::runtime_error "Unable to open PPZ file"
//   <type>    creating the application throws that type (see ThrownTypes.h)
#include "ThrownTypes.h"
#include "app/EntryPoint.h"
#include "render/ApplicationAdapter.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

class ClosingApplication : public Rend::ApplicationAdapter {
public:
    explicit ClosingApplication(const char* title)
    {
        Rend::WindowSettings settings;
        settings.title = title;
        setSettings(settings);
    }
    ~ClosingApplication() override { std::printf("deleted\n"); }
    void update(float) override { close(); }
};

class FailingApplication : public ClosingApplication {
public:
    using ClosingApplication::ClosingApplication;
    void load() override { throw std::runtime_error("Unable to open PPZ file"); }
};

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const char* title = argc > 2 ? argv[2] : "Kelvar entry";
    return App::runApplication([&]() -> std::unique_ptr<Rend::RendererWIN> {
        if (mode == "normal")
            return std::make_unique<ClosingApplication>(title);
        if (mode == "load")
            return std::make_unique<FailingApplication>(title);
        for (const EntryTest::ThrownType& type : EntryTest::thrownTypes)
            if (mode == type.name)
                type.raise();
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return nullptr;
    });
}
