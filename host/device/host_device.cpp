/*
 * Chooses the drawing back end and builds it. Only the exact, case-sensitive text "null" in the
 * environment variable selects the recording device; unset or other text gives OpenGL.
 */
#include "host/device/host_device.h"

#include <cstdlib>
#include <cstring>

#include "host/device/gl/gl_device.h"
#include "host/device/null/null_device.h"

HostDeviceBackend HostDefaultDeviceBackend()
{
    const char* name = std::getenv("VARNEL_DEVICE");
    if (name != nullptr && std::strcmp(name, "null") == 0) {
        return HostDeviceBackend::Null;
    }
    return HostDeviceBackend::Gl;
}

std::unique_ptr<HostDevice> HostMakeDevice(HostDeviceBackend backend)
{
    if (backend == HostDeviceBackend::Null) {
        return std::make_unique<NullDevice>();
    }
    return std::make_unique<GlDevice>();
}
