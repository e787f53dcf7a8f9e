#pragma once
// Text conversions between the forms the system uses: std::wstring in the
// exported classes (32-bit on Linux), UTF-16 code units on every wire and
// UTF-8 in JSON. Invalid input is replaced with U+FFFD, never thrown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

namespace platform {

std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);
std::u16string toUtf16(std::wstring_view text);
std::wstring fromUtf16(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// ASCII-only case folding, as the registry and image-name comparisons need.
std::string lowerAscii(std::string_view text);
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);

// The pieces of `text` between `separator`s, empty pieces dropped
// (a device id "MONITOR\KWZ2701\{...}\0001" split at backslashes gives four).
std::vector<std::string> splitNonEmpty(std::string_view text, char separator);

// Lower-case hex of bytes, and back (blanks, colons and newlines are skipped;
// nullopt on any other character or an odd count of digits).
std::string toHex(const std::vector<uint8_t>& bytes);
std::optional<std::vector<uint8_t>> fromHex(const std::string& hex);

}  // namespace platform
