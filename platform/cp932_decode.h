// Text in code page 932 (Shift-JIS as Windows writes it) read as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text in UTF-8; nullopt when a byte sequence in it is not code page 932,
// so that no bad byte passes unseen.
std::optional<std::string> cp932ToUtf8(std::string_view text);

// The text in UTF-8 with each byte sequence that is not code page 932 read
// as "・", the character Windows puts for one; `replaced` tells whether any
// was.
std::string cp932ToUtf8Replacing(std::string_view text, bool* replaced = nullptr);

// Whether the bytes are code page 932 text: every sequence is one, and they
// are not UTF-8 text with characters of three bytes or more (kana and kanji
// written in UTF-8, which code page 932 often reads as other characters).
bool readsAsCp932(std::string_view bytes);
