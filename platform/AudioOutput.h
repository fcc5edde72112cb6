#pragma once
#include <cstdint>
#include <memory>

namespace Platform {

class MusicStream;

// The sound output: one device at 44100 Hz that plays one music stream and
// keeps the clock of what the listener hears. When no sound device opens,
// SDL's silent dummy driver stands in and the clock still runs in real time.
//
// Positions are in bytes of the stream's 16-bit frames (frames x channels x
// 2); with no stream they count 44100 Hz stereo frames. The clock keeps
// running with silence after the stream's end.
class AudioOutput {
public:
    static constexpr int kRate = 44100;

    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device, else the dummy one, and starts output; true
    // when either runs. The sound libraries print nothing meanwhile.
    bool open();
    // Stops output, closes the device and forgets the stream.
    void close();
    bool isOpen() const;
    // The audio driver in use ("dummy" for the silent one); empty when closed.
    const char* driverName() const;

    // Stops playing and takes `stream` (may be null) as the one to play; the
    // caller keeps it alive until it is replaced or the output closes.
    void setStream(MusicStream* stream);
    // Plays the stream from its start. Without a device or a stream the clock
    // runs all the same.
    void play();

    // The position the listener hears, never going back within a play.
    int64_t getPosition();
    // Moves the stream and the clock; a place past the end plays silence.
    void setPosition(int64_t bytes);
    int64_t secondsToBytes(double seconds) const;
    double bytesToSeconds(int64_t bytes) const;

    // The spectrum of the 512 samples at the heard position, mixed to mono,
    // into bins 0 to 255 of `bins`; nothing is written while the output is
    // closed.
    void getSpectrum(float* bins);

private:
    struct State;
    class Lock;
    std::unique_ptr<State> state;
};

} // namespace Platform
