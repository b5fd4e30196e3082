// Whole writes on a descriptor.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes all `size` bytes at `offset` (pwrite), or at the current position
// for a pipe, a device or a file written in order (offset < 0); a short
// write goes on and EINTR is retried. A program that gives its work up at a
// stop waits for a pipe whose reader stalls in poll beside the self-pipe,
// and fails with EINTR once the stop is noted. False (errno says why) on
// failure.
[[nodiscard]] bool host_write_whole(int fd, const uint8_t* data, std::size_t size, int64_t offset);
