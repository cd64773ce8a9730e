#pragma once

#include <string>
#include <vector>

// Writes a book file "text/t_book%02d._dt": one 4-byte index record per
// entry (two unused bytes, then the 16-bit little-endian offset of the
// entry's text), then the NUL-terminated texts.
class BookFileWriter {
public:
    // Adds an entry; answers its number.
    int Add(const std::string& text);
    std::string Bytes() const;
    // "text/t_book%02d._dt" of a file number, under the data folder.
    static std::string PathOf(int fileNumber);

private:
    std::vector<std::string> m_texts;
};
