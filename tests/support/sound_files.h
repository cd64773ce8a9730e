#pragma once

#include <string>

// Small audio files made in code for the sound process's tests: a sine tone
// of `ms` milliseconds as 16-bit PCM ".wav" and as Ogg Vorbis.
std::string MakeWavTone(int sampleRate, int channels, int ms);
std::string MakeOggTone(int sampleRate, int channels, int ms);
