// Text in code page 932 (Shift-JIS as Windows writes it) read as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text in UTF-8; nullopt when a byte sequence in it is not code page 932,
// so that no bad byte passes unseen.
std::optional<std::string> cp932ToUtf8(std::string_view text);
