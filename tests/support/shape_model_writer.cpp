/*
 * Writes the root first with the names of all its children, then an INFO and a BBOX for each node
 * in that same order.
 */
#include "support/shape_model_writer.h"

#include "support/it3_chunk_builders.h"
#include "support/it3_motion_writer.h"
#include "system/cmatrix.h"

It3Writer ShapeModel(const std::vector<stShapeNode>& nodes)
{
    It3Writer writer;
    std::vector<std::string> names;
    for (const stShapeNode& node : nodes) {
        names.push_back(node.name);
    }
    writer.Info("root").Children(names);
    for (const stShapeNode& node : nodes) {
        // The node's matrix is a pure translation, with no rotation or scale.
        const CMatrix local = MakeTranslateMatrix(node.position.x, node.position.y, node.position.z);
        WriteNodeInfo(writer, node.name, local, node.flags, node.group);
        writer.Chunk("BBOX", it3chunk::Box(node.boxMin, node.boxMax, node.sphere));
    }
    return writer;
}
