#include "platform/AudioOutput.h"

#include "core/Convert.h"
#include "platform/MusicStream.h"
#include "platform/Spectrum.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;

// Device buffer: about 23 ms, also the estimate of the output latency.
constexpr int kBufferFrames = 1024;
// Frames decoded per step while the device asks for more.
constexpr size_t kDecodeFrames = 4096;
// Positions beyond this (about 290 days at 44100 Hz) are clamped.
constexpr int64_t kMaxFrames = int64_t{1} << 40;

int64_t framesIn(Clock::duration d)
{
    return static_cast<int64_t>(std::chrono::duration<double>(d).count() * AudioOutput::kRate);
}

// Sends stderr to /dev/null while it lives: the sound libraries report a
// missing sound card there on their own.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

} // namespace

struct AudioOutput::State {
    SDL_AudioDeviceID device = 0;
    // Without a device, and on the silent driver, whose pace is only
    // approximate, the wall clock times playback and the stream is decoded
    // when its spectrum is asked for.
    bool wallClock = true;
    int bufferFrames = 0;
    std::unique_ptr<Spectrum> spectrum;
    // The mono mix of the latest frames handed to the device, by frame number.
    std::vector<float> ring;

    MusicStream* stream = nullptr;
    SDL_AudioStream* converter = nullptr; // stream format to 16-bit stereo at kRate
    std::vector<int16_t> decoded;
    bool playing = false;
    bool streamEnded = false;

    // Device frames handed to the device (or, on the wall clock, decoded)
    // since it opened, and when the last buffer went.
    int64_t delivered = 0;
    Clock::time_point lastFill = Clock::now();
    // The latest play or seek: the stream frame it went to, the device frame
    // that plays it first, and when it happened.
    int64_t anchorFrame = 0;
    int64_t anchorDevice = 0;
    Clock::time_point anchorTime = Clock::now();
    // The latest position reported, so that the clock never goes back.
    int64_t lastFrame = 0;

    int rate() const { return stream ? stream->getRate() : kRate; }
    int frameBytes() const { return (stream ? stream->getChannels() : 2) * 2; }

    static void fill(void* self, Uint8* out, int length);
    void produce(Uint8* out, int length);
    int pull(Uint8* out, int length);
    void record(const int16_t* samples, int frames);
    void catchUp(int64_t frame);
    int64_t heardFrame(Clock::time_point now) const;
    int64_t heardSinceAnchor(Clock::time_point now) const;
    void anchor(int64_t frame);
    void seekStream(int64_t frame);
    void dropConverter();
};

// Holds the device's lock, keeping the device's thread out of the state.
class AudioOutput::Lock {
public:
    explicit Lock(const State& state) : device(state.device)
    {
        if (device)
            SDL_LockAudioDevice(device);
    }
    ~Lock()
    {
        if (device)
            SDL_UnlockAudioDevice(device);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID device;
};

void AudioOutput::State::fill(void* self, Uint8* out, int length)
{
    State& s = *static_cast<State*>(self);
    if (s.wallClock)
        std::memset(out, 0, static_cast<size_t>(length));
    else
        s.produce(out, length);
}

// Fills `out` with the next frames of the stream, or silence, and records
// them.
void AudioOutput::State::produce(Uint8* out, int length)
{
    const int got = playing && stream ? pull(out, length) : 0;
    std::memset(out + got, 0, static_cast<size_t>(length - got));
    const int frames = length / 4;
    record(reinterpret_cast<const int16_t*>(out), frames);
    delivered += frames;
    lastFill = Clock::now();
}

// Converts decoded frames into `out` until it is full or the stream ends;
// returns the bytes written.
int AudioOutput::State::pull(Uint8* out, int length)
{
    const int bytesPerFrame = frameBytes();
    while (!streamEnded && SDL_AudioStreamAvailable(converter) < length) {
        const size_t frames = stream->read(decoded.data(), kDecodeFrames);
        if (frames > 0)
            SDL_AudioStreamPut(converter, decoded.data(), static_cast<int>(frames) * bytesPerFrame);
        if (frames < kDecodeFrames) {
            streamEnded = true;
            SDL_AudioStreamFlush(converter);
        }
    }
    return std::max(0, SDL_AudioStreamGet(converter, out, length));
}

void AudioOutput::State::record(const int16_t* samples, int frames)
{
    const size_t mask = ring.size() - 1;
    for (int i = 0; i < frames; ++i)
        ring[static_cast<size_t>(delivered + i) & mask] = (samples[2 * i] + samples[2 * i + 1]) / 65536.0f;
}

// On the wall clock: decodes up to the device frame `end`. Far behind, the
// stream skips ahead to what the spectrum can still look at.
void AudioOutput::State::catchUp(int64_t end)
{
    if (end - delivered > static_cast<int64_t>(ring.size())) {
        const int64_t resume = end - Spectrum::kSamples;
        seekStream(anchorFrame + (resume - anchorDevice) * rate() / kRate);
        delivered = resume;
    }
    std::array<int16_t, 2 * kBufferFrames> buffer;
    while (delivered < end) {
        const int frames = static_cast<int>(std::min<int64_t>(end - delivered, kBufferFrames));
        produce(reinterpret_cast<Uint8*>(buffer.data()), frames * 4);
    }
}

// The device frame the listener hears now. On a device the buffer handed
// over last plays after the one before it, which plays for one buffer's time.
int64_t AudioOutput::State::heardFrame(Clock::time_point now) const
{
    if (wallClock)
        return anchorDevice + (playing ? framesIn(now - anchorTime) : 0);
    const int64_t previous = delivered - 2 * int64_t{bufferFrames};
    return std::max<int64_t>(0, previous + std::min<int64_t>(bufferFrames, framesIn(now - lastFill)));
}

// Device frames heard since the latest play or seek.
int64_t AudioOutput::State::heardSinceAnchor(Clock::time_point now) const
{
    return std::max<int64_t>(0, heardFrame(now) - anchorDevice);
}

void AudioOutput::State::anchor(int64_t frame)
{
    anchorFrame = lastFrame = frame;
    anchorDevice = delivered;
    anchorTime = Clock::now();
}

void AudioOutput::State::seekStream(int64_t frame)
{
    if (stream) {
        streamEnded = !stream->seek(frame);
        SDL_AudioStreamClear(converter);
    }
}

void AudioOutput::State::dropConverter()
{
    if (converter)
        SDL_FreeAudioStream(converter);
    converter = nullptr;
}

AudioOutput::AudioOutput() : state(std::make_unique<State>()) {}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open()
{
    if (state->device)
        return true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = State::fill;
    want.userdata = state.get();
    SDL_AudioSpec have{};
    const auto openDevice = [&]() -> SDL_AudioDeviceID {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return 0;
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!id)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return id;
    };
    SDL_AudioDeviceID device = 0;
    {
        QuietStderr quiet;
        device = openDevice();
        if (!device) {
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            device = openDevice();
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        }
    }
    if (!device)
        return false;

    const Lock lock(*state);
    state->device = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    state->wallClock = driver && std::strcmp(driver, "dummy") == 0;
    state->bufferFrames = have.samples;
    state->ring.assign(std::bit_ceil(static_cast<size_t>(2 * have.samples + Spectrum::kSamples)), 0.0f);
    state->spectrum = std::make_unique<Spectrum>();
    state->delivered = 0;
    state->lastFill = Clock::now();
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioOutput::close()
{
    if (state->device) {
        SDL_CloseAudioDevice(state->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    state->dropConverter();
    *state = State();
}

bool AudioOutput::isOpen() const { return state->device != 0; }

const char* AudioOutput::driverName() const
{
    const char* name = state->device ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

void AudioOutput::setStream(MusicStream* stream)
{
    const Lock lock(*state);
    state->playing = false;
    state->streamEnded = false;
    state->dropConverter();
    state->stream = nullptr;
    if (stream) {
        state->converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(stream->getChannels()),
                                              stream->getRate(), AUDIO_S16SYS, 2, kRate);
        if (state->converter) {
            state->stream = stream;
            state->decoded.resize(kDecodeFrames * static_cast<size_t>(stream->getChannels()));
        }
    }
    state->anchor(0);
}

void AudioOutput::play()
{
    const Lock lock(*state);
    state->seekStream(0);
    state->anchor(0);
    state->playing = true;
}

int64_t AudioOutput::getPosition()
{
    const Lock lock(*state);
    State& s = *state;
    if (s.playing) {
        const int64_t heard = s.heardSinceAnchor(Clock::now()) * s.rate() / kRate;
        s.lastFrame = std::max(s.lastFrame, std::min(s.anchorFrame + heard, kMaxFrames));
    }
    return s.lastFrame * s.frameBytes();
}

void AudioOutput::setPosition(int64_t bytes)
{
    const Lock lock(*state);
    const int64_t frame = std::clamp<int64_t>(bytes / state->frameBytes(), 0, kMaxFrames);
    state->seekStream(frame);
    state->anchor(frame);
}

int64_t AudioOutput::secondsToBytes(double seconds) const
{
    const int64_t frames = Core::saturatingInt<int64_t>(seconds * state->rate());
    return std::clamp<int64_t>(frames, 0, kMaxFrames) * state->frameBytes();
}

double AudioOutput::bytesToSeconds(int64_t bytes) const
{
    return static_cast<double>(bytes / state->frameBytes()) / state->rate();
}

void AudioOutput::getSpectrum(float* bins)
{
    if (!state->device)
        return;
    std::array<float, Spectrum::kSamples> samples{};
    {
        const Lock lock(*state);
        State& s = *state;
        const int64_t first = s.heardFrame(Clock::now());
        if (s.wallClock)
            s.catchUp(first + Spectrum::kSamples);
        const int64_t oldest = s.delivered - static_cast<int64_t>(s.ring.size());
        const size_t mask = s.ring.size() - 1;
        for (int64_t n = 0; n < Spectrum::kSamples; ++n) {
            const int64_t frame = first + n;
            if (frame >= oldest && frame < s.delivered)
                samples[static_cast<size_t>(n)] = s.ring[static_cast<size_t>(frame) & mask];
        }
    }
    state->spectrum->analyse(samples.data(), bins);
}

} // namespace Platform
