#include "audio/Music.h"

float Music::spectrum[512] = {};
