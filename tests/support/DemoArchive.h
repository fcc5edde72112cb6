#pragma once
// Demo archives built in a test through the system's own writers.
#include "core/CoreCreators.h"
#include "core/PPCFormat.h"
#include "core/Resource.h"
#include "effects/EffectCreators.h"
#include "effects/Track.h"
#include "effects/TrackResource.h"
#include "math/MathCreators.h"
#include "scene/SceneCreators.h"

#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

// Registers what the writers name by class.
inline void registerArchiveClasses()
{
    Core::registerCoreCreators();
    Math::registerCreators();
    SG::registerCreators();
    EFX::registerCreators();
}

// The bytes of an archive holding the resources (written in ascending priority).
inline std::string archiveOf(const std::vector<Core::Ref<Core::Resource>>& resources)
{
    registerArchiveClasses();
    Core::Ref<Core::PPCFormat> format(new Core::PPCFormat);
    for (const auto& resource : resources)
        format->addEntry(resource);
    std::ostringstream out;
    format->write(out);
    return out.str();
}

inline Core::Ref<EFX::Track> trackOf(float start, float end, const std::vector<Core::Ref<EFX::Node>>& children = {})
{
    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({start, end});
    for (const auto& child : children)
        track->addChild(child);
    return track;
}

inline Core::Ref<Core::Resource> trackResourceOf(Core::Ref<EFX::Track> track)
{
    Core::Ref<EFX::TrackResource> resource(new EFX::TrackResource);
    resource->setTrack(std::move(track));
    return resource;
}

// A plain resource holding the bytes under the name.
inline Core::Ref<Core::Resource> plainResource(const std::string& name, const std::string& bytes)
{
    Core::Ref<Core::Resource> resource(new Core::Resource);
    resource->setName(name);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return resource;
}

} // namespace TestSupport
