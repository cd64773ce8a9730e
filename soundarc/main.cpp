#include "host/system/debug_output.h"
#include "host/sound/sound_socket.h"
#include "soundarc/command_log.h"
#include "soundarc/effect_player.h"
#include "soundarc/music_player.h"
#include "soundarc/sound_server.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

// The sound process: started by the game, it plays music, effects and voices
// on the game's request until the game tells it to close or goes away.
//
//   soundarc [--socket PATH]
int main(int argc, char** argv)
{
    std::string socketPath;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--socket") == 0) {
            socketPath = argv[++i];
        }
    }
    if (socketPath.empty()) {
        socketPath = HostSoundSocketPath();
    }
    if (socketPath.empty()) {
        return 1;
    }
    ::signal(SIGPIPE, SIG_IGN);
    int owner = static_cast<int>(::getppid());

    CommandLog log;
    // SDL would turn SIGINT and SIGTERM into quit events that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool audioOpen = SDL_Init(SDL_INIT_AUDIO) == 0 &&
                     Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
    if (!audioOpen) {
        std::string line =
            std::string("soundarc: no audio device, running silent: ") + SDL_GetError();
        HostDebugOutput(line.c_str());
        log.Line("no audio device");
    }
    int result = 0;
    {
        EffectPlayer effects(log, audioOpen);
        MusicPlayer music(log, audioOpen);
        SoundServer server(log, effects, music);
        result = server.Run(socketPath, owner);
    }
    if (audioOpen) {
        Mix_CloseAudio();
    }
    SDL_Quit();
    return result;
}
