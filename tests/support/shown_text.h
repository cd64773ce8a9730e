#pragma once

#include <string>

// What the player sees of a text the game draws. The game's texts are in its
// code page (CP932); the text drawer reads them as such and draws each
// character with the glyph of the TrueType face it opened.
namespace shown_text {

// The text as the drawer reads it, in UTF-8.
std::string Utf8(const char* cp932);
// The characters of the text that the drawer's face has no glyph for (each
// shows as the face's empty box), in UTF-8; empty when every one shows.
std::string Missing(const char* cp932);

} // namespace shown_text
