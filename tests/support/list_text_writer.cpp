/*
 * Collects lines in call order and ends every one, the last included, with the chosen line break.
 */
#include "support/list_text_writer.h"

ListTextWriter& ListTextWriter::Line(const std::string& text)
{
    m_lines.push_back(text);
    return *this;
}

std::string ListTextWriter::Bytes(bool crlf) const
{
    std::string out;
    for (const std::string& line : m_lines) {
        out += line;
        out += crlf ? "\r\n" : "\n";
    }
    return out;
}
