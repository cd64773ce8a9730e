#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Builds a disc image for fixtures: the index "data.lst" (length word,
// extension table, depth-first tree of 16-byte records) and the data
// "data.psa" (files in 2,048-byte sectors). Paths are relative to the image's
// root and written as given (the index compares names byte for byte).
class DiscImageBuilder {
public:
    // Adds a file; without a sector it goes after the files placed so far.
    DiscImageBuilder& File(const std::string& path, const std::string& bytes, int64_t sector = -1);

    struct Image {
        std::string index;
        std::string data;
    };
    Image Build() const;

    // Word 2 (subtree count or size) of tree record `record`, for tests that
    // damage an index on purpose.
    static size_t RecordWordAt(size_t record, int word) { return 1024 + 16 * record + 4 * word; }

private:
    struct Node {
        std::string name;
        bool isFile = false;
        std::string bytes;
        int64_t sector = -1;
        std::vector<std::unique_ptr<Node>> children;
    };
    Node* Folder(Node& parent, const std::string& name);
    Node m_root;
    std::vector<std::string> m_extensions;
    int64_t m_nextSector = 0;
};
