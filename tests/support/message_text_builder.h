#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes message texts as the scenario scripts, battle messages and books
// hold them: characters, control bytes and '#' codes, then the end byte.
//
//     MessageText().Text("Hello").Wait().Code('A', 10).Text("World").Build()
class MessageText {
public:
    // Characters as bytes: one-byte ones, or two-byte pairs such as
    // "\x82\xA0".
    MessageText& Text(std::string_view bytes);
    // A two-byte character, `count` times (the lead byte 0x82 with trail
    // bytes from 0xA0 on).
    MessageText& Wide(int count);
    MessageText& WideSpace();
    MessageText& NewLine();
    MessageText& Wait();
    MessageText& Page();
    MessageText& PageOver(); // a new page drawn over the old one
    MessageText& AutoOn();
    MessageText& TypedOff();
    MessageText& TypedOn();
    MessageText& Colour(uint8_t n);
    // Size classes 0, 1, 3, 4 and 5 through their control bytes.
    MessageText& Size(int sizeClass);
    MessageText& NoMarker();
    // The item's icon and name.
    MessageText& Item(uint16_t id);
    // "#nX"; `Code(letter)` writes the code without a number.
    MessageText& Code(char letter, int n);
    MessageText& Code(char letter);
    // "#nR" and the ruby text with its closing '#', over the `columns`
    // half-width columns before it.
    MessageText& Ruby(int columns, std::string_view ruby);
    // Any byte, as it is.
    MessageText& Byte(uint8_t byte);

    // The text without its end byte: c_str() adds it.
    const std::string& Build() const { return m_bytes; }

private:
    std::string m_bytes;
    int m_wide = 0;
};
