#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexaplot {

// The low byte of every UTF-16 unit (text outside ISO 8859-1 loses its high byte). The
// returned std::string's c_str() supplies the terminating zero.
std::string NarrowLowBytes(std::u16string_view text);

// One UTF-16 unit per byte, zero-extended: the bytes read as ISO 8859-1.
std::u16string WidenBytes(std::string_view bytes);

// Decodes 8-bit text of unknown origin (CSV header names): UTF-8 when the bytes are valid
// UTF-8, otherwise ISO 8859-1. ASCII is unchanged either way.
std::u16string DecodeLocalBytes(std::string_view bytes);

// UTF-8 <-> UTF-16 for file names and messages. Invalid sequences become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

// The UTF-8 form of text that starts with a UTF-16 byte-order mark (FF FE little-endian, FE FF
// big-endian), the mark left out; nothing for any other bytes. Unpaired surrogates become
// U+FFFD; an odd last byte is dropped.
std::optional<std::string> TranscodeUtf16(std::string_view bytes);

}  // namespace vexaplot
