/*
 * Builds a book file in memory: Add collects the texts, and Bytes writes their index followed by
 * the texts themselves.
 */
#include "support/book_file_writer.h"

#include <cstdio>

int BookFileWriter::Add(const std::string& text)
{
    m_texts.push_back(text);
    return static_cast<int>(m_texts.size()) - 1;
}

std::string BookFileWriter::Bytes() const
{
    std::string index;
    std::string texts;
    // The first text follows the index: for "ab" and "c" the offsets are 8 and 8 + 3 = 11.
    size_t offset = 4 * m_texts.size();
    for (const std::string& text : m_texts) {
        index.push_back('\0');
        index.push_back('\0');
        index.push_back(static_cast<char>(offset & 0xFF));
        index.push_back(static_cast<char>((offset >> 8) & 0xFF));
        texts += text;
        texts.push_back('\0');
        offset += text.size() + 1;
    }
    return index + texts;
}

std::string BookFileWriter::PathOf(int fileNumber)
{
    char name[32];
    std::snprintf(name, sizeof(name), "data/text/t_book%02d._dt", fileNumber);
    return name;
}
