#pragma once
// A particle system: a scene node that owns a growing array of particles
// and binds, by name after the scene is read, the emitter nodes that bear
// and move them and the operator nodes that act on all of them. It steps by
// the renderer's frame time, not by the time it is given.
#include "core/Ref.h"
#include "math/Plane.h"
#include "render/Shader.h"
#include "scene/Mesh.h"
#include "scene/Node.h"
#include "scene/Particle.h"
#include "scene/ParticleEmitter.h"
#include "scene/ParticleOperators.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SG {

class Particles : public Node {
public:
    // Render mode bits: what the renderer draws of the living particles
    // when the system has no mesh.
    enum RenderMode : uint16_t {
        Points = 1,
        Lines = 2,
        Quads = 4,
        LineLoop = 8,
        LineStrip = 16,
    };
    // Records of one system; emission stops there (re-births go on).
    static constexpr size_t kParticleLimit = size_t(1) << 20;
    // Births of one system in one update. What the emitters still owe
    // beyond it is dropped, so an absurd rate costs one bounded update a
    // frame instead of building up.
    static constexpr int64_t kEmissionLimit = int64_t{1} << 16;
    // Copies of the system's mesh drawn in one frame, the first records in
    // drawing order.
    static constexpr size_t kMaxMeshCopies = size_t(1) << 16;

    Particles();

    // Binds the named emitters and operators found under the root (nodes
    // of another kind are skipped) and forgets the names.
    void resolve(const Core::Ref<Core::Node>& root) override;
    // Drops the bound emitters and operators, which may be ancestors of the
    // system, and the particles that name those emitters.
    void unresolve() override;
    // Operators, then every particle's step by its emitter, then emission
    // (at most kEmissionLimit births); the local bounds enclose the particles.
    void update(float time) override;
    // Sorts the particles by the renderer's near plane, then has the
    // renderer draw the system.
    void render(Rend::Renderer* renderer) override;
    // Sorts the particles by their distance from the plane, farthest first;
    // particles whose distance is not a number go last.
    void sortByDepth(const Math::Plane& near);

    // Appends a non-null emitter.
    void addEmitter(Core::Ref<ParticleEmitter> emitter);
    // Force-to-velocity operators go to the end, any other kind to the
    // front, so that forces are all gathered before they become velocity.
    void addOperator(Core::Ref<ParticleOperator> op);

    const std::vector<Particle>& getParticles() const { return particles; }
    std::vector<Particle>& getParticles() { return particles; }
    const std::vector<Core::Ref<ParticleEmitter>>& getEmitters() const { return emitters; }
    const std::vector<Core::Ref<ParticleOperator>>& getOperators() const { return operators; }
    const std::vector<std::string>& getEmitterNames() const { return emitterNames; }
    const std::vector<std::string>& getOperatorNames() const { return operatorNames; }
    Core::Ref<Rend::Shader> getShader() const { return shader; }
    Core::Ref<Mesh> getMesh() const { return mesh; }
    uint16_t getRenderMode() const { return renderMode; }
    void setRenderMode(uint16_t mode) { renderMode = mode; }

    // Node block; shader and mesh names (found by exact name in their
    // libraries; unknown names give none); the emitter names and the
    // operator names, each a count and that many strings. Writing stores
    // the bound emitters' and operators' current names.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    void dropLinks();

    uint16_t renderMode = Quads;
    std::vector<Core::Ref<ParticleEmitter>> emitters;
    std::vector<std::string> emitterNames;
    std::vector<Core::Ref<ParticleOperator>> operators;
    std::vector<std::string> operatorNames;
    std::vector<Particle> particles;
    // The depth sort's keys and sorted copy, kept between frames.
    std::array<std::vector<uint64_t>, 2> sortKeys;
    std::vector<Particle> sortedRecords;
    Core::Ref<Rend::Shader> shader;
    Core::Ref<Mesh> mesh;
};

} // namespace SG
