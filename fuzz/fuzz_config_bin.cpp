// "config.bin" as the save screen's input reads it, from the harness's data
// root, then every assignment tested against a controller and keyboard that
// hold everything down. A file that loads is read.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_data_root.h"
#include "fuzz_input_read.h"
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
    static const FuzzDataRoot root;
    static EverythingDown source;
    const std::string path = root.Write("config.bin", data, size);

    CInput input;
    input.SetSource(&source);
    // A file that does not load leaves the codes as they were; the polls
    // below run either way.
    MarkFuzzInputRead(input.LoadConfig(path.c_str()) == 1);
    (void)input.Init();
    for (int kind = 0; kind < 3; ++kind) {
        input.Poll(kind);
    }
    return 0;
}
