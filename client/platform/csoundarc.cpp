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
    stSoundRequest& Request() { return m_request; }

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

int CSoundArc::Init(uint32_t hWnd, const char* folder)
{
    if (m_link.Find()) {
        stSoundRequest close{};
        close.count = 1;
        close.messages[0].message = kSoundMsgClose;
        stSoundReply reply;
        m_link.Send(close, &reply);
        m_link.WaitClosed(kLeftoverCloseMs);
    }
    int length = folder != nullptr
                     ? std::snprintf(m_commandLine, sizeof(m_commandLine), "%s/soundarc", folder)
                     : std::snprintf(m_commandLine, sizeof(m_commandLine), "./soundarc");
    if (length >= static_cast<int>(sizeof(m_commandLine))) {
        HostDebugOutput("CSoundArc: the sound program's path is over 255 characters");
    }
    m_hWnd = hWnd;
    if (!GetWindow()) {
        return 0;
    }
    Operation setup;
    setup.Slot(0, int32_t{65536});
    setup.Command(kSoundCmdSetup, 0);
    Send(setup);
    return 1;
}

int CSoundArc::Exit()
{
    if (m_hWnd == 0) {
        return 1;
    }
    if (GetWindow()) {
        stSoundRequest close{};
        close.count = 1;
        close.messages[0].message = kSoundMsgClose;
        stSoundReply reply;
        if (m_link.Send(close, &reply)) {
            m_link.WaitClosed(kLeftoverCloseMs);
        }
    }
    m_link.Disconnect();
    m_hWnd = 0;
    return 1;
}

bool CSoundArc::StartProcess()
{
    if (!m_link.Start(m_commandLine)) {
        return false;
    }
    for (int attempt = 0; attempt < m_startPolls; ++attempt) {
        bool found = m_link.Find();
        HostSleepMs(kStartPollMs);
        if (found) {
            stSoundRequest started{};
            started.count = 1;
            started.messages[0] =
                SoundCommandMessage(kSoundCmdStarted, static_cast<int32_t>(m_hWnd));
            stSoundReply reply;
            return m_link.Send(started, &reply);
        }
    }
    char line[320];
    std::snprintf(line, sizeof(line), "CSoundArc: \"%s\" did not come up", m_commandLine);
    HostDebugOutput(line);
    return false;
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
// operation unhandled; a new one has already been greeted by StartProcess.
// Answers the reply of the operation's last message.
int CSoundArc::Send(Operation& operation)
{
    if (m_hWnd == 0 || operation.Refused()) {
        return 0;
    }
    stSoundRequest& request = operation.Request();
    if (m_link.Find()) {
        request.messages[0] = SoundCommandMessage(kSoundCmdHello, static_cast<int32_t>(m_hWnd));
        request.flags = kSoundFlagGate;
    } else {
        if (!StartProcess()) {
            return 0;
        }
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
    if (request.flags == kSoundFlagGate && reply.results[0] == 0) {
        return 0;
    }
    return reply.results[reply.count - 1];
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
    Operation operation;
    operation.Command(kSoundCmdStopSe, key);
    Send(operation);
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
    Operation operation;
    operation.Command(kSoundCmdIsSePlaying, key);
    return Send(operation);
}

int CSoundArc::StopAllSe()
{
    Operation operation;
    operation.Command(kSoundCmdStopAllSe, 0);
    Send(operation);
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
    Operation operation;
    operation.Command(kSoundCmdSetSeVolume, ConvertSeVolume(volume));
    Send(operation);
    return 0;
}

int CSoundArc::SetBgmVolume(int volume)
{
    Operation operation;
    operation.Command(kSoundCmdSetBgmVolume, ConvertBgmVolume(volume));
    Send(operation);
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
    Send(operation);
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
    Send(operation);
    return 0;
}

int CSoundArc::StopBgm(int channel)
{
    Operation operation;
    operation.Slot(0, int32_t{channel});
    operation.Command(kSoundCmdStopBgm, 0);
    Send(operation);
    return 0;
}

int CSoundArc::QueryBgm(int channel)
{
    Operation operation;
    operation.Command(kSoundCmdQueryBgm, channel);
    return Send(operation);
}

// The battle asks whether its victory music has started; the process keeps
// no such state, so the answer is always 0 and the battle counts on its own.
int CSoundArc::QueryBgmState(int, int)
{
    return 0;
}
