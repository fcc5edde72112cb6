#include "audio/Music.h"

float Music::spectrum[512] = {};
std::unique_ptr<Platform::MusicStream> Music::stream;
Core::Ref<Core::Resource> Music::resource;
// Defined after the stream so that it closes (and stops reading the stream)
// first when the program ends.
Platform::AudioOutput Music::output;

bool Music::init() { return output.open(); }

bool Music::load(Core::Ref<Core::Resource> r)
{
    std::unique_ptr<Platform::MusicStream> next;
    if (r)
        next = Platform::MusicStream::open(r->getData(), r->getDataSize());
    // The output lets go of the old stream before it is freed, and the old
    // stream goes before the bytes it reads.
    output.setStream(next.get());
    stream = std::move(next);
    resource = std::move(r);
    return true;
}

void Music::play() { output.play(); }

void Music::seek(float seconds) { output.setPosition(output.secondsToBytes(seconds)); }

float Music::getPosition() { return static_cast<float>(output.bytesToSeconds(output.getPosition())); }

void Music::update()
{
    if (stream)
        output.getSpectrum(spectrum);
}

void Music::shutdown()
{
    output.close();
    stream.reset();
}
