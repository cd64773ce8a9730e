#include "platform/csoundarc.h"

#include "host/system/debug_output.h"
#include "host/system/host_time.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The start-up poll looks for the new process every 20 ms.
constexpr uint32_t kStartPollMs = 20;
// How long Init waits for a sound process left from an earlier run to close.
constexpr int kLeftoverCloseMs = 1000;

} // namespace

// The messages of one operation, sent as one request. Slot 0 of the request
// is kept for the lookup message that opens every operation.
class CSoundArc::Operation {
public:
    Operation() { m_request.count = 1; }

    void Slot(uint32_t slot, int32_t word) { Add(SoundSlotMessage(slot, word)); }
    void Slot(uint32_t slot, float value) { Add(SoundSlotMessage(slot, SoundFloatWord(value))); }
    void Command(uint32_t code, int32_t argument) { Add(SoundCommandMessage(code, argument)); }
    void Message(const stSoundMessage& message) { Add(message); }
    void Name(const char* name)
    {
        stSoundMessage message;
        if (!SoundNameMessage(name, &message)) {
            char line[160];
            std::snprintf(line, sizeof(line),
                          "CSoundArc: file name of %zu bytes refused (over 255): %.64s...",
                          std::strlen(name), name);
            HostDebugOutput(line);
            m_refused = true;
            return;
        }
        Add(message);
    }

    bool Refused() const { return m_refused; }
    const stSoundRequest& Request() const { return m_request; }

private:
    void Add(const stSoundMessage& message)
    {
        if (m_request.count < kSoundMaxMessages) {
            m_request.messages[m_request.count++] = message;
        }
    }

    stSoundRequest m_request{};
    bool m_refused = false;
};

bool CSoundArc::SetCommandLine(const char* folder)
{
    int length = folder != nullptr
                     ? std::snprintf(m_commandLine, sizeof(m_commandLine), "%s/soundarc", folder)
                     : std::snprintf(m_commandLine, sizeof(m_commandLine), "./soundarc");
    if (length >= static_cast<int>(sizeof(m_commandLine))) {
        HostDebugOutput("CSoundArc: the sound program's path is over 255 characters");
        return false;
    }
    return true;
}

void CSoundArc::StartEarly(const char* folder)
{
    if (m_hWnd != 0 || m_earlyStart || !SetCommandLine(folder) || m_link.Find()) {
        return;
    }
    std::string error;
    m_earlyStart = m_link.Start(m_commandLine, &error);
}

CSoundArc::~CSoundArc()
{
    EndEarlyStart();
}

void CSoundArc::EndEarlyStart()
{
    if (m_earlyStart) {
        m_earlyStart = false;
        m_link.EndChild();
    }
}

int CSoundArc::Init(uint32_t hWnd, const char* folder)
{
    // The process StartEarly started serves when it was started from the
    // same folder and still runs; any other is closed as one left from an
    // earlier run.
    const std::string earlyCommandLine = m_commandLine;
    const bool early = m_earlyStart && m_link.ChildProcessId() != 0;
    if (!early && m_link.Find()) {
        SendClose();
    }
    SetCommandLine(folder);
    if (!early || earlyCommandLine != m_commandLine) {
        EndEarlyStart();
    }
    m_hWnd = hWnd;
    m_startFailed = false;
    m_retryMs = kStartRetryMs;
    if (m_earlyStart ? !StartProcess() : !GetWindow()) {
        return 0;
    }
    SendSetUp();
    return 1;
}

int CSoundArc::Exit()
{
    if (m_hWnd == 0) {
        EndEarlyStart();
        return 1;
    }
    if (GetWindow()) {
        SendClose();
    }
    m_link.Disconnect();
    m_hWnd = 0;
    for (int channel = 0; channel < kMusicChannels; ++channel) {
        ForgetMusic(channel);
    }
    return 1;
}

// Tells the connected process to close and waits a moment for it to go.
void CSoundArc::SendClose()
{
    stSoundRequest close{};
    close.count = 1;
    close.messages[0].message = kSoundMsgClose;
    stSoundReply reply;
    if (m_link.Send(close, &reply)) {
        m_link.WaitClosed(kLeftoverCloseMs);
    }
}

// After a failed start the next one waits for the retry time, which doubles
// with each further failure; the failure is logged once until a start
// succeeds.
bool CSoundArc::StartProcess()
{
    uint32_t now = m_clock->Now();
    if (m_startFailed && now - m_failedAt < m_retryMs) {
        return false;
    }
    if (m_startFailed) {
        m_retryMs = m_retryMs < kStartRetryMaxMs / 2 ? m_retryMs * 2 : kStartRetryMaxMs;
    }
    std::string error;
    if (LaunchProcess(&error)) {
        if (m_startFailed) {
            HostDebugOutput("CSoundArc: the sound process came up; sound is back");
        }
        m_startFailed = false;
        m_retryMs = kStartRetryMs;
        return true;
    }
    if (!m_startFailed) {
        char line[512];
        std::snprintf(line, sizeof(line),
                      "CSoundArc: no sound: %s; requests answer \"no sound\" until a start "
                      "succeeds, tried again after %u ms and less often after each failure",
                      error.c_str(), kStartRetryMs);
        HostDebugOutput(line);
    }
    m_startFailed = true;
    m_failedAt = m_clock->Now();
    return false;
}

// Starts the program (unless StartEarly did) and waits for it to come up,
// then greets it (1025).
// A program that does not come up in time is ended, so that no stray
// process is left to answer later.
bool CSoundArc::LaunchProcess(std::string* error)
{
    const bool early = m_earlyStart;
    m_earlyStart = false;
    if (!early && !m_link.Start(m_commandLine, error)) {
        return false;
    }
    for (int attempt = 0; attempt < m_startPolls; ++attempt) {
        if (!m_link.Find()) {
            HostSleepMs(kStartPollMs);
        } else {
            stSoundRequest started{};
            started.count = 1;
            started.messages[0] =
                SoundCommandMessage(kSoundCmdStarted, static_cast<int32_t>(m_hWnd));
            stSoundReply reply;
            if (!m_link.Send(started, &reply)) {
                *error = "the new sound process did not answer its greeting";
                return false;
            }
            return true;
        }
    }
    m_link.EndChild();
    *error = std::string("\"") + m_commandLine + "\" did not come up in " +
             std::to_string(m_startPolls * static_cast<int>(kStartPollMs)) + " ms";
    return false;
}

// What a newly started process needs before it serves the game's requests:
// the set-up, the volumes sent so far, and the music of each channel.
void CSoundArc::SendSetUp()
{
    Operation setup;
    setup.Slot(0, int32_t{65536});
    setup.Command(kSoundCmdSetup, 0);
    if (m_seVolume) {
        setup.Command(kSoundCmdSetSeVolume, *m_seVolume);
    }
    if (m_bgmVolume) {
        setup.Command(kSoundCmdSetBgmVolume, *m_bgmVolume);
    }
    Deliver(setup.Request(), false);
    for (const std::optional<stSoundRequest>& music : m_music) {
        if (music) {
            Deliver(*music, false);
        }
    }
}

bool CSoundArc::GetWindow()
{
    if (m_link.Find()) {
        stSoundRequest hello{};
        hello.count = 1;
        hello.messages[0] = SoundCommandMessage(kSoundCmdHello, static_cast<int32_t>(m_hWnd));
        stSoundReply reply;
        return m_link.Send(hello, &reply) && reply.results[0] != 0;
    }
    return StartProcess();
}

// Every operation looks the process up first: an existing one is asked
// (1024) whether it may be used, and answering 0 there leaves the rest of the
// operation unhandled; a new one has already been greeted by StartProcess
// and is set up again before it gets the operation. Answers the reply of
// the operation's last message.
int CSoundArc::Send(const Operation& operation)
{
    if (m_hWnd == 0 || operation.Refused()) {
        return 0;
    }
    if (m_link.Find()) {
        return Deliver(operation.Request(), true);
    }
    if (!StartProcess()) {
        return 0;
    }
    char line[160];
    std::snprintf(line, sizeof(line),
                  "CSoundArc: started the sound process again (%d); sending its set-up, volumes "
                  "and music again",
                  m_link.PeerProcessId());
    HostDebugOutput(line);
    SendSetUp();
    return Deliver(operation.Request(), false);
}

// Sends one request whose slot 0 is kept for the lookup message: gated,
// slot 0 asks 1024 first; otherwise the request goes without it.
int CSoundArc::Deliver(const stSoundRequest& operation, bool gated)
{
    stSoundRequest request = operation;
    if (gated) {
        request.messages[0] = SoundCommandMessage(kSoundCmdHello, static_cast<int32_t>(m_hWnd));
        request.flags = kSoundFlagGate;
    } else {
        for (size_t i = 1; i < request.count; ++i) {
            request.messages[i - 1] = request.messages[i];
        }
        --request.count;
        request.flags = 0;
    }
    if (request.count == 0) {
        return 0;
    }
    stSoundReply reply;
    if (!m_link.Send(request, &reply)) {
        return 0;
    }
    if (gated && reply.results[0] == 0) {
        return 0;
    }
    return reply.results[reply.count - 1];
}

// The operations that send a command alone.
int CSoundArc::SendCommand(uint32_t code, int32_t argument)
{
    Operation operation;
    operation.Command(code, argument);
    return Send(operation);
}

void CSoundArc::ForgetMusic(int channel)
{
    if (channel >= 0 && channel < kMusicChannels) {
        m_music[channel].reset();
    }
}

int CSoundArc::LoadData(const char* name, int mode)
{
    if (mode <= -3) {
        return 0;
    }
    Operation operation;
    operation.Name(name);
    operation.Command(kSoundCmdLoadData, 0);
    Send(operation);
    return 0;
}

int CSoundArc::IsLoaded(const char*)
{
    return 1;
}

int CSoundArc::QueryName(const char* name)
{
    Operation operation;
    operation.Name(name);
    operation.Command(kSoundCmdQueryName, 0);
    return Send(operation);
}

int CSoundArc::StopSeByName(const char* name, int a, int b, int c)
{
    Operation operation;
    operation.Name(name);
    operation.Slot(0, int32_t{a});
    operation.Slot(1, int32_t{b});
    operation.Slot(2, int32_t{c});
    operation.Command(kSoundCmdStopSeByName, 0);
    Send(operation);
    return 0;
}

int CSoundArc::StopSeByNames(const std::vector<std::string>& names)
{
    size_t next = 0;
    while (next < names.size()) {
        stSoundMessage message = SoundStopNamesMessage();
        while (next < names.size() && SoundAddStopName(names[next].c_str(), &message)) {
            ++next;
        }
        if (message.wParam == 0) {
            char line[160];
            std::snprintf(line, sizeof(line),
                          "CSoundArc: effect name of %zu bytes left out of a stop of names: %.64s",
                          names[next].size(), names[next].c_str());
            HostDebugOutput(line);
            ++next;
            continue;
        }
        Operation operation;
        operation.Message(message);
        Send(operation);
    }
    return 0;
}

int CSoundArc::PlaySeCommand(uint32_t code, const char* name, const float* position, int mode,
                             int loop, float volume, int extra, float range, int key, float pitch)
{
    Operation operation;
    operation.Slot(0, int32_t{loop});
    operation.Slot(1, position != nullptr ? position[0] : 0.0f);
    operation.Slot(2, position != nullptr ? position[1] : 0.0f);
    operation.Slot(3, position != nullptr ? position[2] : 0.0f);
    operation.Slot(4, int32_t{position != nullptr ? mode : 0});
    operation.Slot(5, volume);
    operation.Slot(6, int32_t{extra});
    operation.Slot(7, range);
    operation.Slot(8, int32_t{key});
    operation.Slot(9, pitch);
    operation.Name(name);
    operation.Command(code, 0);
    Send(operation);
    return 0;
}

int CSoundArc::PlaySe(const char* name, const float* position, int mode, int loop, float volume,
                      int extra, float range, int key, float pitch)
{
    return PlaySeCommand(kSoundCmdPlaySe, name, position, mode, loop, volume, extra, range, key,
                         pitch);
}

int CSoundArc::PlaySeStream(const char* name, const float* position, int mode, int loop,
                            float volume, int extra, float range, int key, float pitch)
{
    return PlaySeCommand(kSoundCmdPlaySeStream, name, position, mode, loop, volume, extra, range,
                         key, pitch);
}

int CSoundArc::StopSe(int key)
{
    SendCommand(kSoundCmdStopSe, key);
    return 0;
}

int CSoundArc::SetSePitch(int key, float pitch)
{
    Operation operation;
    operation.Slot(0, std::pow(pitch, 0.25f));
    operation.Command(kSoundCmdSetSePitch, key);
    Send(operation);
    return 0;
}

int CSoundArc::SetSePosition(int key, const float* x, const float* y, const float* z,
                             const float* a, const float* b, const float* c)
{
    const float* values[6] = {x, y, z, a, b, c};
    Operation operation;
    for (uint32_t i = 0; i < 6; ++i) {
        operation.Slot(i, values[i] != nullptr ? *values[i] : 0.0f);
    }
    operation.Command(kSoundCmdSetSePosition, key);
    Send(operation);
    return 0;
}

int CSoundArc::IsSePlaying(int key)
{
    return SendCommand(kSoundCmdIsSePlaying, key);
}

int CSoundArc::StopAllSe()
{
    SendCommand(kSoundCmdStopAllSe, 0);
    return 0;
}

int CSoundArc::SetListener(float slot9, const float values[9])
{
    Operation operation;
    for (uint32_t i = 0; i < 9; ++i) {
        operation.Slot(i, values[i]);
    }
    operation.Slot(9, slot9);
    operation.Command(kSoundCmdSetListener, 0);
    Send(operation);
    return 0;
}

int CSoundArc::ConvertSeVolume(int volume)
{
    if (volume >= 10000) {
        return volume + 1000;
    }
    float v = static_cast<float>(volume > 0 ? volume : 0);
    float a = std::sqrt(v / 10000.0f) * 10000.0f - 5000.0f;
    float b = a / 8000.0f;
    float c = b * std::fabs(b);
    float d = (c * 8000.0f + 5000.0f) / 10000.0f;
    return static_cast<int>(d * d * 10000.0f);
}

int CSoundArc::ConvertBgmVolume(int volume)
{
    if (volume >= 10000) {
        return volume + 1000;
    }
    float b = (static_cast<float>(volume) - 5000.0f) / 8000.0f;
    return static_cast<int>(b * std::fabs(b) * 8000.0f + 5000.0f);
}

int CSoundArc::SetSeVolume(int volume)
{
    m_seVolume = ConvertSeVolume(volume);
    SendCommand(kSoundCmdSetSeVolume, *m_seVolume);
    return 0;
}

int CSoundArc::SetBgmVolume(int volume)
{
    m_bgmVolume = ConvertBgmVolume(volume);
    SendCommand(kSoundCmdSetBgmVolume, *m_bgmVolume);
    return 0;
}

int CSoundArc::PlayBgmCommand(uint32_t code, int channel, const char* path, int start,
                              int loopStart, int loopEnd, int loopFlag, const int* fadeMs)
{
    Operation operation;
    operation.Slot(0, int32_t{channel});
    operation.Slot(1, int32_t{start});
    operation.Slot(2, int32_t{loopStart});
    operation.Slot(3, int32_t{loopEnd});
    operation.Slot(4, int32_t{loopFlag});
    if (fadeMs != nullptr) {
        operation.Slot(5, int32_t{*fadeMs});
    }
    operation.Name(path);
    operation.Command(code, 0);
    // Forgotten first, so that a process this request starts is not given
    // the channel's old music before the new.
    ForgetMusic(channel);
    Send(operation);
    if (m_hWnd != 0 && channel >= 0 && channel < kMusicChannels && !operation.Refused()) {
        m_music[channel] = operation.Request();
    }
    return 0;
}

int CSoundArc::PlayBgm(int channel, const char* path, int start, int loopStart, int loopEnd,
                       int loopFlag)
{
    return PlayBgmCommand(kSoundCmdPlayBgm, channel, path, start, loopStart, loopEnd, loopFlag,
                          nullptr);
}

int CSoundArc::PlayBgmVariant(int channel, const char* path, int start, int loopStart, int loopEnd,
                              int loopFlag)
{
    return PlayBgmCommand(kSoundCmdPlayBgmVariant, channel, path, start, loopStart, loopEnd,
                          loopFlag, nullptr);
}

int CSoundArc::PlayBgmFadeIn(int channel, const char* path, int start, int loopStart, int loopEnd,
                             int loopFlag, int fadeMs)
{
    return PlayBgmCommand(kSoundCmdPlayBgmFadeIn, channel, path, start, loopStart, loopEnd,
                          loopFlag, &fadeMs);
}

int CSoundArc::PlayBgmVariantFadeIn(int channel, const char* path, int start, int loopStart,
                                    int loopEnd, int loopFlag, int fadeMs)
{
    return PlayBgmCommand(kSoundCmdPlayBgmVariantFadeIn, channel, path, start, loopStart, loopEnd,
                          loopFlag, &fadeMs);
}

int CSoundArc::FadeOutBgm(int channel, int ms)
{
    Operation operation;
    operation.Slot(0, int32_t{channel});
    operation.Slot(1, int32_t{ms});
    operation.Command(kSoundCmdFadeOutBgm, 0);
    ForgetMusic(channel);
    Send(operation);
    return 0;
}

int CSoundArc::StopBgm(int channel)
{
    Operation operation;
    operation.Slot(0, int32_t{channel});
    operation.Command(kSoundCmdStopBgm, 0);
    ForgetMusic(channel);
    Send(operation);
    return 0;
}

int CSoundArc::QueryBgm(int channel)
{
    return SendCommand(kSoundCmdQueryBgm, channel);
}

// The battle asks whether its victory music has started; the process keeps
// no such state, so the answer is always 0 and the battle counts on its own.
int CSoundArc::QueryBgmState(int, int)
{
    return 0;
}
