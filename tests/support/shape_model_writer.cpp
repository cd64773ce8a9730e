#include "support/shape_model_writer.h"

namespace {

void PutVector(std::vector<uint8_t>& out, const CVector& v)
{
    It3Writer::PutFloat(out, v.x);
    It3Writer::PutFloat(out, v.y);
    It3Writer::PutFloat(out, v.z);
    It3Writer::PutFloat(out, v.w);
}

} // namespace

It3Writer ShapeModel(const std::vector<stShapeNode>& nodes)
{
    It3Writer writer;
    std::vector<std::string> names;
    for (const stShapeNode& node : nodes) {
        names.push_back(node.name);
    }
    writer.Info("root").Children(names);
    for (const stShapeNode& node : nodes) {
        std::vector<uint8_t> info;
        It3Writer::PutName(info, node.name, 64);
        for (int32_t r = 0; r < 3; ++r) {
            PutVector(info, CVector(r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f,
                                    r == 2 ? 1.0f : 0.0f));
        }
        PutVector(info, CVector(node.position.x, node.position.y, node.position.z, 1.0f));
        It3Writer::Put32(info, node.flags);
        It3Writer::PutFloat(info, 0.0f);
        It3Writer::Put32(info, static_cast<uint32_t>(node.group));
        writer.Chunk("INFO", info);
        std::vector<uint8_t> box;
        PutVector(box, node.boxMin);
        PutVector(box, node.boxMax);
        PutVector(box, node.sphere);
        writer.Chunk("BBOX", box);
    }
    return writer;
}
