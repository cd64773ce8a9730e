#pragma once

#include "host/sound/sound_link.h"
#include "platform/cframeclock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The client of the sound process. The game plays no audio itself: every
// request (play an effect, set a volume, fade a music channel, ask what is
// playing) becomes a fixed sequence of messages to the sound process, which
// this class finds or starts on demand. While the game's handle is 0 every
// operation answers 0 and sends nothing.
//
// Volumes are attenuations: 0 full volume, 10000 silence (sent as 11000).
//
// A sound process that a request has to start anew (the earlier one ended)
// gets the set-up, the last volumes and the music that was playing again
// before the request. A start that fails is not tried again for a while
// (kStartRetryMs, doubling after each further failure up to
// kStartRetryMaxMs); meanwhile every operation answers 0 at once, as with no
// sound process.
class CSoundArc {
public:
    static constexpr uint32_t kStartRetryMs = 5000;
    static constexpr uint32_t kStartRetryMaxMs = 80000;

    // Starts the sound program in `folder` at once, before Init, so that it
    // comes up while the game goes on starting; the Init with the same
    // folder waits for it instead of starting one. Nothing is started when a
    // sound process already answers (Init closes and replaces it, as it
    // always does) or after Init; a program that cannot be started is left
    // for Init to try again and report.
    void StartEarly(const char* folder);
    // Ends a process StartEarly started that no Init took.
    ~CSoundArc();
    // Closes a sound process left from an earlier run, builds the command
    // line from `folder` ("./dll"; null for the current folder), stores the
    // game's handle (its process id here) and starts the process (or takes
    // the one StartEarly started). Answers 1 when the process answered.
    [[nodiscard]] int Init(uint32_t hWnd, const char* folder);
    // Tells the process to close and turns the client off. Answers 1.
    int Exit();
    // Finds (or starts) the process and asks whether it may be used.
    bool GetWindow();

    int LoadData(const char* name, int mode);
    int IsLoaded(const char* name);
    int QueryName(const char* name);
    int StopSeByName(const char* name, int a, int b, int c);
    // Stops every effect playing under any of `names`, in as few requests
    // as their length allows (one for the game's effect table).
    int StopSeByNames(const std::vector<std::string>& names);
    // `position` is three floats or null (no position: slots 1-4 send 0).
    int PlaySe(const char* name, const float* position, int mode, int loop, float volume, int extra,
               float range, int key, float pitch);
    int PlaySeStream(const char* name, const float* position, int mode, int loop, float volume,
                     int extra, float range, int key, float pitch);
    int StopSe(int key);
    int SetSePitch(int key, float pitch);
    // Each absent value sends 0.
    int SetSePosition(int key, const float* x, const float* y, const float* z,
                      const float* a = nullptr, const float* b = nullptr, const float* c = nullptr);
    int IsSePlaying(int key);
    int StopAllSe();
    int SetSeVolume(int volume);
    int SetListener(float slot9, const float values[9]);

    int PlayBgm(int channel, const char* path, int start, int loopStart, int loopEnd, int loopFlag);
    int PlayBgmVariant(int channel, const char* path, int start, int loopStart, int loopEnd,
                       int loopFlag);
    int PlayBgmFadeIn(int channel, const char* path, int start, int loopStart, int loopEnd,
                      int loopFlag, int fadeMs);
    int PlayBgmVariantFadeIn(int channel, const char* path, int start, int loopStart, int loopEnd,
                             int loopFlag, int fadeMs);
    int FadeOutBgm(int channel, int ms);
    int StopBgm(int channel);
    // The channel's play position, in the unit of the music start position.
    int QueryBgm(int channel);
    int QueryBgmState(int channel, int word);
    int SetBgmVolume(int volume);

    // The values the volume setters send.
    static int ConvertSeVolume(int volume);
    static int ConvertBgmVolume(int volume);

    const char* CommandLine() const { return m_commandLine; }
    uint32_t Handle() const { return m_hWnd; }
    // The connected sound process's id, 0 when none is connected.
    int ProcessId() const { return m_link.PeerProcessId(); }
    void SetRequestTimeoutMs(int ms) { m_link.SetTimeoutMs(ms); }
    // How long a start waits for the new process to answer, in steps of
    // 20 ms; about 2 seconds unless set.
    void SetStartTimeoutMs(int ms) { m_startPolls = ms / 20 > 0 ? ms / 20 : 1; }
    // The millisecond clock that paces the start retries; the host's clock
    // unless set (null sets it back).
    void SetClock(CFrameClock* clock) { m_clock = clock != nullptr ? clock : HostFrameClock(); }

private:
    class Operation;
    static constexpr int kMusicChannels = 2;

    // The command line of the sound program in `folder`; false (logged) when
    // it does not fit.
    bool SetCommandLine(const char* folder);
    void EndEarlyStart();
    [[nodiscard]] bool StartProcess();
    bool LaunchProcess(std::string* error);
    void SendSetUp();
    int Send(const Operation& operation);
    int Deliver(const stSoundRequest& request, bool gated);
    int SendCommand(uint32_t code, int32_t argument);
    void SendClose();
    void ForgetMusic(int channel);
    int PlaySeCommand(uint32_t code, const char* name, const float* position, int mode, int loop,
                      float volume, int extra, float range, int key, float pitch);
    int PlayBgmCommand(uint32_t code, int channel, const char* path, int start, int loopStart,
                       int loopEnd, int loopFlag, const int* fadeMs);

    uint32_t m_hWnd = 0;
    char m_commandLine[256] = {};
    int m_startPolls = 100;
    HostSoundLink m_link;
    // StartEarly started the process that the next launch waits for.
    bool m_earlyStart = false;

    CFrameClock* m_clock = HostFrameClock();
    bool m_startFailed = false;
    uint32_t m_failedAt = 0;
    uint32_t m_retryMs = kStartRetryMs;

    // What a new sound process is given again: the converted volumes last
    // sent and, per music channel, the play request of the music on it
    // (until it is stopped or faded out).
    std::optional<int32_t> m_seVolume;
    std::optional<int32_t> m_bgmVolume;
    std::optional<stSoundRequest> m_music[kMusicChannels];
};
