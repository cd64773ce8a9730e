// "config.bin" as the save screen's input reads it, then every assignment
// tested against a controller and keyboard that hold everything down.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_temp_file.h"
#include "platform/cinput.h"

namespace {

class EverythingDown : public HostInputSource {
public:
    bool Start() override { return true; }
    bool OpenController() override { return true; }
    HostDeviceResult PollController() override { return HostDeviceResult::Ok; }
    HostDeviceResult AcquireController() override { return HostDeviceResult::Ok; }
    bool ReadController(HostPadState& state) override
    {
        std::memset(&state, 0x80, sizeof(state));
        state.pov[0] = 4500;
        return true;
    }
    bool ReadJoystick(HostPadState& state) override { return ReadController(state); }
    bool ReadMouse(HostMouseState& state) override
    {
        std::memset(&state, 0x80, sizeof(state));
        return true;
    }
    bool ReadKeyboard(uint8_t* keys) override
    {
        std::memset(keys, 0x80, kHostKeyCount);
        return true;
    }
};


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = FuzzTempPath("fuzz-config-bin");
    static EverythingDown source;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CInput input;
    input.SetSource(&source);
    // A file that does not load leaves the codes as they were; the polls
    // below run either way.
    (void)input.LoadConfig(path.c_str());
    (void)input.Init();
    for (int kind = 0; kind < 3; ++kind) {
        input.Poll(kind);
    }
    return 0;
}
