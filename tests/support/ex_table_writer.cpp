#include "support/ex_table_writer.h"

namespace {

void Put16(std::string& out, size_t at, uint16_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

// The four size fields that open the picture records.
template <typename Row> void PutSizes(std::string& out, size_t at, const Row& r)
{
    Put16(out, at, r.texWidth);
    Put16(out, at + 2, r.texHeight);
    Put16(out, at + 4, r.width);
    Put16(out, at + 6, r.height);
}

// Appends `text` with its NUL; answers its offset.
uint16_t AddText(std::string& out, const std::string& text)
{
    const auto offset = static_cast<uint16_t>(out.size());
    out += text;
    out.push_back('\0');
    return offset;
}

// Lays out `count` records of `size` bytes and the end record (zeroed, then
// `end` fills it), then calls `fill`(record offset, i) for each record.
template <typename Fill, typename End>
std::string Build(size_t count, size_t size, End end, Fill fill)
{
    std::string out((count + 1) * size, '\0');
    end(out, count * size);
    for (size_t i = 0; i < count; ++i) {
        fill(out, i * size, i);
    }
    return out;
}

} // namespace

std::string WriteExCharTable(const std::vector<ExCharRow>& rows)
{
    return Build(
        rows.size(), 16, [](std::string&, size_t) {},
        [&](std::string& out, size_t at, size_t i) {
            const ExCharRow& r = rows[i];
            PutSizes(out, at, r);
            Put16(out, at + 8, static_cast<uint16_t>(r.parent));
            Put16(out, at + 10, 0x7777); // the version field is numbered on load
            Put16(out, at + 12, AddText(out, r.name));
            Put16(out, at + 14, AddText(out, r.help));
        });
}

std::string WriteExVisualTable(const std::vector<ExVisualRow>& rows)
{
    return Build(
        rows.size(), 12, [](std::string&, size_t) {},
        [&](std::string& out, size_t at, size_t i) {
            const ExVisualRow& r = rows[i];
            PutSizes(out, at, r);
            Put16(out, at + 8, AddText(out, r.name));
            Put16(out, at + 10, AddText(out, r.help));
        });
}

std::string WriteExMovieTable(const std::vector<ExMovieRow>& rows)
{
    return Build(
        rows.size(), 8, [](std::string& out, size_t at) { Put16(out, at + 4, 0xFFFF); },
        [&](std::string& out, size_t at, size_t i) {
            const ExMovieRow& r = rows[i];
            Put16(out, at, AddText(out, r.name));
            Put16(out, at + 2, AddText(out, r.help));
            Put16(out, at + 4, static_cast<uint16_t>(r.music));
        });
}
