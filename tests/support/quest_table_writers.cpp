/*
 * Builds the quest definition and notebook tables as byte strings: a fixed-size front part is
 * reserved first, then texts are appended and their offsets written back into it. Offsets count
 * from the start of the string, 32-bit in the quest table and 16-bit in the memo table.
 */
#include "support/quest_table_writers.h"

namespace {

constexpr size_t kRecordBytes = 28;

void Put16(std::string& out, size_t at, uint32_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, size_t at, uint32_t v)
{
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

} // namespace

std::string WriteQuestTable(const std::vector<QuestDefRow>& rows, bool endRecord)
{
    std::string out((rows.size() + (endRecord ? 1 : 0)) * kRecordBytes, '\0');
    for (size_t i = 0; i < rows.size(); ++i) {
        const QuestDefRow& row = rows[i];
        const size_t at = i * kRecordBytes;
        out[at] = static_cast<char>(row.number);
        out[at + 1] = static_cast<char>(row.kind);
        Put16(out, at + 2, row.salary);
        out[at + 4] = static_cast<char>(row.points);
        out[at + 5] = static_cast<char>(row.order);
        // Taken before the text is appended. For a single row with an end record, title "AB"
        // starts at 56 and client "C" at 58, so reading from the title up to the zero gives "ABC".
        const uint32_t title = static_cast<uint32_t>(out.size());
        out += row.title;
        const uint32_t client = static_cast<uint32_t>(out.size());
        out += row.client;
        out.push_back('\0');
        uint32_t summary = client;
        if (!row.summary.empty()) {
            summary = static_cast<uint32_t>(out.size());
            out += row.summary;
            out.push_back('\0');
        }
        uint32_t steps = client;
        if (!row.steps.empty()) {
            steps = static_cast<uint32_t>(out.size());
            // All step offsets are reserved before the first step text, which keeps them
            // contiguous at `steps`.
            out.append(row.steps.size() * 4, '\0');
            for (size_t n = 0; n < row.steps.size(); ++n) {
                Put32(out, steps + n * 4, static_cast<uint32_t>(out.size()));
                out += row.steps[n];
                out.push_back('\0');
            }
        }
        Put32(out, at + 12, title);
        Put32(out, at + 16, client);
        Put32(out, at + 20, summary);
        Put32(out, at + 24, steps);
    }
    if (endRecord) {
        // Only the number byte is set; the rest of the ending record stays zero.
        out[rows.size() * kRecordBytes] = static_cast<char>(0xFF);
    }
    return out;
}

std::string WriteMemoTable(const std::vector<std::string>& texts)
{
    std::string out(texts.size() * 2, '\0');
    for (size_t i = 0; i < texts.size(); ++i) {
        // Two texts "A" and "B" get offsets 4 and 6. An offset above 65535 would lose its high
        // bits.
        Put16(out, i * 2, static_cast<uint32_t>(out.size()));
        out += texts[i];
        out.push_back('\0');
    }
    return out;
}
