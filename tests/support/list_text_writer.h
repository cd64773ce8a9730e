#pragma once

#include <string>
#include <vector>

// Writes pack list texts for the pack tool's tests: one line each, joined
// with LF or CR LF.
class ListTextWriter {
public:
    // A line as given (a path, blanks, a comment after it, anything).
    ListTextWriter& Line(const std::string& text);
    ListTextWriter& Comment(const std::string& text) { return Line("// " + text); }
    // A cut: the files listed so far become the pack `name`.
    ListTextWriter& Output(const std::string& name) { return Line("#output:" + name); }
    ListTextWriter& Exit() { return Line("#exit"); }

    std::string Bytes(bool crlf = false) const;

private:
    std::vector<std::string> m_lines;
};
