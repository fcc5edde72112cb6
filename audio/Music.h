#pragma once

// The music module: its play position is the demo clock, and its spectrum
// buffer feeds audio-reactive parameters.
class Music {
public:
    // 512 values, all zero until the music fills them.
    static float spectrum[512];
};
