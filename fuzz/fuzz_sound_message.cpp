// The sound process decodes requests from the socket and the game decodes
// the process's replies: neither may read past what it was given. A request
// or a reply that decodes is read.
#include "host/sound/sound_message.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stSoundRequest request;
    std::string error;
    if (SoundDecodeRequest(data, size, &request, &error)) {
        MarkFuzzInputRead();
        uint8_t again[kSoundMaxRequestSize];
        SoundEncodeRequest(request, again, sizeof(again));
        std::string name;
        for (size_t i = 0; i < request.count; ++i) {
            if (request.messages[i].hasCopyData) {
                SoundNameText(request.messages[i].copy, &name);
            }
        }
    }
    stSoundReply reply;
    MarkFuzzInputRead(SoundDecodeReply(data, size, &reply, &error));
    return 0;
}
