#pragma once
#include "core/Ref.h"
#include "core/Resource.h"
#include "platform/AudioOutput.h"
#include "platform/MusicStream.h"

#include <memory>

// The music module: one music stream played from the bytes of an archive
// resource. Its play position in seconds is the demo clock, and its spectrum
// buffer, refreshed by `update`, feeds audio-reactive parameters. Nothing
// here reports an error: without a sound card the silent output plays, and
// without a playable stream the clock runs all the same.
class Music {
public:
    // Starts the sound output; true when a device (or the silent one) runs.
    static bool init();
    // Makes the stream from the resource's bytes (MP3 or Ogg Vorbis, told
    // apart by the bytes) and keeps the resource. Replaces an earlier stream.
    // Returns true whether or not the bytes decode.
    static bool load(Core::Ref<Core::Resource> resource);
    // Plays the stream from its start.
    static void play();
    static void seek(float seconds);
    // The position the listener hears, in seconds: the demo time.
    static float getPosition();
    // Refreshes bins 0 to 255 of the spectrum from the heard position; bins
    // 256 to 511 are never written. Without a stream nothing changes.
    static void update();
    static const float* getSpectrum() { return spectrum; }
    // Stops the output and forgets the stream; the resource stays held.
    static void shutdown();

    // 512 values, all zero until the music fills them.
    static float spectrum[512];
    // The music stream; null when there is none.
    static std::unique_ptr<Platform::MusicStream> stream;
    // The resource whose bytes the stream decodes.
    static Core::Ref<Core::Resource> resource;

private:
    static Platform::AudioOutput output;
};
