#include "host/text/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kUnmapped = '?';

// One conversion descriptor per thread, opened on first use; iconv keeps
// shift state in it, so threads do not share one.
class Cp932Decoder {
public:
    Cp932Decoder() : m_cd(iconv_open("UCS-2LE", "CP932")) {}
    ~Cp932Decoder()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(m_cd);
        }
    }
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

// The first byte of a two-byte character in CP932.
bool IsCp932Lead(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The bytes of the UTF-8 sequence at `text`: its lead byte and the
// continuation bytes that follow, as many as the lead byte announces.
size_t Utf8Length(const char* text, size_t left)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    size_t n = 1;
    while (n < length && n < left && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        ++n;
    }
    return n;
}

// A conversion descriptor between two code pages, one per thread and
// direction, opened on first use.
class TextConverter {
public:
    TextConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~TextConverter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(m_cd);
        }
    }
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    // Converts up to the terminator of `text` into `out`; a sequence iconv
    // refuses is skipped and written as '?'.
    size_t Convert(const char* text, char* out, size_t capacity, bool fromCp932)
    {
        if (out == nullptr || capacity == 0) {
            return 0;
        }
        out[0] = '\0';
        if (text == nullptr || m_cd == reinterpret_cast<iconv_t>(-1)) {
            return 0;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text);
        size_t inLeft = std::strlen(text);
        char* to = out;
        size_t toLeft = capacity - 1;
        while (inLeft > 0 && toLeft > 0) {
            if (iconv(m_cd, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1) ||
                errno == E2BIG) {
                break;
            }
            const auto lead = static_cast<unsigned char>(*in);
            size_t skip = 1;
            if (errno == EILSEQ) {
                skip = fromCp932 ? (IsCp932Lead(lead) ? 2 : 1) : Utf8Length(in, inLeft);
            }
            skip = std::min(skip, inLeft);
            *to++ = '?';
            --toLeft;
            in += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        *to = '\0';
        return static_cast<size_t>(to - out);
    }

private:
    iconv_t m_cd;
};

} // namespace

size_t HostCp932ToUcs2(const char* text, size_t bytes, uint16_t* out, size_t capacity)
{
    thread_local Cp932Decoder decoder;
    if (text == nullptr || out == nullptr || capacity == 0 || !decoder.IsOpen()) {
        return 0;
    }
    iconv(decoder.Handle(), nullptr, nullptr, nullptr, nullptr);
    std::vector<char> units(capacity * 2);
    char* in = const_cast<char*>(text);
    size_t inLeft = bytes;
    char* to = units.data();
    size_t toLeft = units.size();
    size_t written = 0;
    auto take = [&] { written = (units.size() - toLeft) / 2; };
    while (inLeft > 0 && toLeft >= 2) {
        if (iconv(decoder.Handle(), &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            break;
        }
        // An unmapped character, or a lead byte without its trail byte.
        const auto lead = static_cast<unsigned char>(*in);
        const size_t skip = errno == EILSEQ && IsCp932Lead(lead) && inLeft >= 2 ? 2 : 1;
        to[0] = static_cast<char>(kUnmapped);
        to[1] = 0;
        to += 2;
        toLeft -= 2;
        in += skip;
        inLeft -= skip;
        iconv(decoder.Handle(), nullptr, nullptr, nullptr, nullptr);
    }
    take();
    for (size_t i = 0; i < written; ++i) {
        out[i] = static_cast<uint16_t>(static_cast<unsigned char>(units[2 * i]) |
                                       static_cast<unsigned char>(units[2 * i + 1]) << 8);
    }
    return written;
}

size_t HostCp932ToUtf8(const char* text, char* out, size_t capacity)
{
    thread_local TextConverter converter("UTF-8", "CP932");
    return converter.Convert(text, out, capacity, true);
}

size_t HostUtf8ToCp932(const char* text, char* out, size_t capacity)
{
    thread_local TextConverter converter("CP932", "UTF-8");
    return converter.Convert(text, out, capacity, false);
}
