// SHA-1 (RFC 3174), for name-based UUIDs (RFC 4122 version 5), which are
// defined on it. Not for anything that needs a secure hash.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

using Sha1Digest = std::array<uint8_t, 20>;

Sha1Digest sha1(std::string_view bytes);
