/*
 * Assembles motion files for tests: an identity "root" node, then for each described node its info
 * record and just the chunks it has data for, handed back as the writer itself rather than as
 * bytes.
 */
#include "support/motion_file_writer.h"

It3Writer MotionFile(const std::vector<stMotionNode>& nodes)
{
    It3Writer writer;
    WriteNodeInfo(writer, "root", CMatrix().SetIdentity());
    for (const stMotionNode& node : nodes) {
        WriteNodeInfo(writer, node.name, node.local, node.flags);
        // One track with keys is enough; the whole track set is then passed on, empty ones
        // included.
        bool keys = false;
        for (const It3Track& track : node.tracks) {
            keys = keys || !track.empty();
        }
        if (keys) {
            WriteKeyTracks(writer, "KAN6", node.tracks);
        }
        if (!node.frames.empty()) {
            WriteMatrixFrames(writer, "MANI", node.frames);
        }
        if (!node.segments.empty()) {
            WriteFrameControllerPlug(writer, node.segments, {node.segments[0].name});
        }
    }
    return writer;
}

// Frame 0 is always untranslated: count 3 with x = 2 gives 0, 2 and 4 along x. A count of zero or
// less gives no frames.
std::vector<CMatrix> TranslationFrames(int32_t count, float x, float y, float z)
{
    std::vector<CMatrix> frames;
    for (int32_t k = 0; k < count; ++k) {
        const float f = static_cast<float>(k);
        frames.push_back(MakeTranslateMatrix(x * f, y * f, z * f));
    }
    return frames;
}
