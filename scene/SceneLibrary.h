#pragma once
// The process-wide list of scenes, filled by "scenes.sg" and found by exact
// name. Created on first use and never freed.
#include "core/Ref.h"
#include "scene/Scene.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace SG {

class SceneLibrary {
public:
    static SceneLibrary& instance();

    // The first scene named exactly the key (case-sensitive), or null.
    Core::Ref<Scene> find(const std::string& name) const;
    // Appends the scene unless that object is already listed.
    void add(Core::Ref<Scene> scene);
    const std::vector<Core::Ref<Scene>>& getScenes() const { return scenes; }
    // Releases every scene.
    void clear();

    // Empties the list, then reads a u32 count and that many scenes.
    void read(std::istream& in);
    void write(std::ostream& out) const;

private:
    SceneLibrary() = default;

    std::vector<Core::Ref<Scene>> scenes;
};

} // namespace SG
