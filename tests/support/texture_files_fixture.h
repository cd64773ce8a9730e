#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/cclm_builder.h"
#include "support/temp_root.h"
#include "support/texmgr_window.h"

class CCLmImage;

// A texture manager whose device object runs on a device of the test's
// choice, with the file system started in a temp root whose texture folder
// is "data/tex".
class TextureFilesTest : public TexMgrWindowTest {
protected:
    // Enters the temp root and starts the device object (null device: a
    // NullDevice) and the file system.
    void StartFiles(int32_t width, int32_t height, std::unique_ptr<HostDevice> device = nullptr);
    void TearDown() override;

    // Writes a loose file into the texture folder.
    void Write(const std::string& name, const std::string& bytes);
    // Writes the pack as "data/tex.bcc" and mounts it whole in pack slot 0.
    void MountPack(const CCLmBuilder& pack);

    TempRoot m_temp;
    std::vector<CCLmImage*> m_images;
};
