#pragma once

#include <string>
#include <vector>

#include "support/temp_root.h"
#include "system/csafefile.h"

struct CCLmImage;

// A temp root (see TempRootTest) with the core started on a test arena and
// the file system started.
// Afterwards the pack slots and the file cache are emptied, the images the
// test loaded deleted, the disc image released and the work buffers freed;
// an arena block left over fails the test.
class FileSystemTest : public TempRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a pack whole or by directory and keeps it for deletion afterwards.
    CCLmImage* LoadPack(const std::string& path);
    CCLmImage* LoadPackDir(const std::string& path);
    // Registers `image` in `slot`; the test fails when that is refused.
    void Register(CCLmImage* image, int slot);

public:
    // Opens `path`, reads it whole and closes it; "<not found>" when it does
    // not open.
    static std::string ReadByName(const std::string& path);
    static std::string ReadRest(CSafeFile& file);

protected:

    std::vector<CCLmImage*> m_images;

private:
    int m_blocksBefore = 0;
};
