/*
 * Collects files in a folder tree and turns it into an index and a data image. File settles
 * sectors and registers extensions as files are added, and Build only reads that state. The order
 * of File calls therefore decides the automatic sectors, the extension numbers and the record
 * order.
 */
#include "support/disc_image_builder.h"

#include <cstring>

#include "support/cclm_builder.h"

namespace {

void AppendName(std::string& out, const std::string& name)
{
    // Short names are padded with zeros and longer ones cut; a name of eight or more bytes has no
    // terminator.
    char field[8] = {};
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), 8));
    out.append(field, 8);
}

} // namespace

DiscImageBuilder::Node* DiscImageBuilder::Folder(Node& parent, const std::string& name)
{
    // Reuses a folder that is already there, so paths with a common start share one record. Files
    // are passed over, even with the same name.
    for (auto& child : parent.children) {
        if (!child->isFile && child->name == name) {
            return child.get();
        }
    }
    parent.children.push_back(std::make_unique<Node>());
    parent.children.back()->name = name;
    return parent.children.back().get();
}

DiscImageBuilder& DiscImageBuilder::File(const std::string& path, const std::string& bytes,
                                         int64_t sector)
{
    Node* folder = &m_root;
    size_t start = 0;
    size_t slash;
    while ((slash = path.find('/', start)) != std::string::npos) {
        folder = Folder(*folder, path.substr(start, slash - start));
        start = slash + 1;
    }
    auto file = std::make_unique<Node>();
    file->isFile = true;
    file->name = path.substr(start);
    file->bytes = bytes;
    if (sector < 0) {
        sector = m_nextSector;
    }
    file->sector = sector;
    // Rounds the size up to whole sectors and leaves one more free: 2,049 bytes at sector 0 take
    // two, and the next file goes to 3. The maximum keeps a file placed at a low sector from
    // pulling the next position back.
    m_nextSector =
        std::max(m_nextSector, sector + static_cast<int64_t>((bytes.size() + 2047) / 2048) + 1);
    std::string extension = file->name.substr(file->name.find('.') + 1);
    bool known = false;
    for (const std::string& e : m_extensions) {
        known = known || e == extension;
    }
    if (!known) {
        m_extensions.push_back(extension);
    }
    folder->children.push_back(std::move(file));
    return *this;
}

DiscImageBuilder::Image DiscImageBuilder::Build() const
{
    Image image;
    std::string tree;
    // Depth first; a folder's count covers its own record and its subtree.
    auto emit = [&](auto&& self, const Node& node) -> uint32_t {
        if (node.isFile) {
            size_t dot = node.name.find('.');
            std::string extension = node.name.substr(dot + 1);
            uint32_t number = 0;
            for (size_t i = 0; i < m_extensions.size(); ++i) {
                if (m_extensions[i] == extension) {
                    // Numbers count from 1, so table slot 0 belongs to number 1.
                    number = static_cast<uint32_t>(i + 1);
                }
            }
            AppendName(tree, node.name.substr(0, dot));
            size_t at = tree.size();
            PutLE32(tree, at, static_cast<uint32_t>(node.bytes.size()));
            // The number fills the top byte and the sector the low 24 bits: number 2 at sector 5
            // gives 0x02000005. Sectors must stay below 2^24.
            PutLE32(tree, at + 4, (number << 24) | static_cast<uint32_t>(node.sector));
            size_t end = static_cast<size_t>(node.sector) * 2048 + node.bytes.size();
            // Only ever grows, since chosen sectors can come in any order; gaps stay zero.
            if (image.data.size() < end) {
                image.data.resize(end, '\0');
            }
            std::memcpy(&image.data[static_cast<size_t>(node.sector) * 2048], node.bytes.data(),
                        node.bytes.size());
            return 1;
        }
        size_t at = tree.size();
        AppendName(tree, node.name);
        // Reserves both words before the children append their records; the count is filled in
        // once the subtree is written.
        PutLE32(tree, at + 8, 0);
        PutLE32(tree, at + 12, 0);
        uint32_t count = 1;
        for (const auto& child : node.children) {
            count += self(self, *child);
        }
        PutLE32(tree, at + 8, count);
        return count;
    };
    emit(emit, m_root);

    std::string table(255 * 4, '\0');
    for (size_t i = 0; i < m_extensions.size(); ++i) {
        std::memcpy(&table[4 * i], m_extensions[i].data(),
                    std::min<size_t>(m_extensions[i].size(), 3));
    }
    // The length leaves out its own word. Word and table take 4 + 1,020 bytes, so the tree starts
    // at 1,024, as RecordWordAt expects.
    PutLE32(image.index, 0, static_cast<uint32_t>(table.size() + tree.size()));
    image.index += table;
    image.index += tree;
    return image;
}
