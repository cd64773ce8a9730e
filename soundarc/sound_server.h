#pragma once

#include "host/sound/sound_message.h"
#include "soundarc/command_log.h"
#include "soundarc/effect_player.h"
#include "soundarc/music_player.h"

#include <cstdint>
#include <string>
#include <vector>

// The sound process's message loop: accepts the game's connections on the
// socket, answers every message of every request in order, and ends when it
// is told to close or when the game's process has gone.
class SoundServer {
public:
    SoundServer(CommandLog& log, EffectPlayer& effects, MusicPlayer& music);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Serves until told to close or the game has gone; answers the exit code.
    int Run(const std::string& socketPath, int ownerPid);

private:
    struct Connection {
        int fd;
        int32_t slots[kSoundSlotCount];
        std::string name;
    };

    bool Serve(Connection& connection);
    int32_t Handle(Connection& connection, const stSoundMessage& message);
    int32_t Command(Connection& connection, uint32_t code, int32_t argument);
    void SetOwner(int32_t pid);
    bool OwnerGone();

    CommandLog& m_log;
    EffectPlayer& m_effects;
    MusicPlayer& m_music;
    std::vector<Connection> m_connections;
    int m_ownerPid = 0;
    int m_ownerFd = -1;
    bool m_quit = false;
};
