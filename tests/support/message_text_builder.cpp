/*
 * Builds a message by appending to one string, each call returning the builder so that calls
 * chain. Control codes go through Byte and '#' codes through Code; the only other state is the
 * counter that varies the wide characters.
 */
#include "support/message_text_builder.h"

MessageText& MessageText::Text(std::string_view bytes)
{
    m_bytes.append(bytes);
    return *this;
}

MessageText& MessageText::Wide(int count)
{
    for (int i = 0; i < count; ++i) {
        m_bytes.push_back(static_cast<char>(0x82));
        // The counter runs on across calls, so neighbouring characters differ; trail bytes go from
        // 0xA0 to 0xEF and the 81st character is 0xA0 again.
        m_bytes.push_back(static_cast<char>(0xA0 + (m_wide++ % 80)));
    }
    return *this;
}

MessageText& MessageText::WideSpace()
{
    return Text("\x81\x40");
}

MessageText& MessageText::NewLine()
{
    return Byte(0x01);
}

MessageText& MessageText::Wait()
{
    return Byte(0x02);
}

MessageText& MessageText::Page()
{
    return Byte(0x03);
}

MessageText& MessageText::PageOver()
{
    return Byte(0x04);
}

MessageText& MessageText::AutoOn()
{
    return Byte(0x05);
}

MessageText& MessageText::TypedOff()
{
    return Byte(0x06);
}

MessageText& MessageText::TypedOn()
{
    return Byte(0x08);
}

MessageText& MessageText::Colour(uint8_t n)
{
    return Byte(0x07).Byte(n);
}

MessageText& MessageText::Size(int sizeClass)
{
    switch (sizeClass) {
    case 0:
        return Byte(0x10);
    case 1:
        return Byte(0x11);
    case 4:
        return Byte(0x13);
    case 5:
        return Byte(0x14);
    // Size class 3 is written here, as is any class without a case of its own.
    default:
        return Byte(0x12);
    }
}

MessageText& MessageText::NoMarker()
{
    return Byte(0x18);
}

MessageText& MessageText::Item(uint16_t id)
{
    // Low byte first: id 0x0123 becomes 1F 23 01. An id below 256 puts a zero byte inside the
    // text, so its length must come from size().
    return Byte(0x1F).Byte(static_cast<uint8_t>(id & 0xFF)).Byte(static_cast<uint8_t>(id >> 8));
}

MessageText& MessageText::Code(char letter, int n)
{
    m_bytes += '#';
    m_bytes += std::to_string(n);
    m_bytes += letter;
    return *this;
}

MessageText& MessageText::Code(char letter)
{
    m_bytes += '#';
    m_bytes += letter;
    return *this;
}

MessageText& MessageText::Ruby(int columns, std::string_view ruby)
{
    // Ruby(4, "ab") appends "#4Rab#".
    Code('R', columns);
    m_bytes.append(ruby);
    m_bytes += '#';
    return *this;
}

MessageText& MessageText::Byte(uint8_t byte)
{
    m_bytes.push_back(static_cast<char>(byte));
    return *this;
}
