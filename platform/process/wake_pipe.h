// The self-pipe that wakes a wait in poll when a signal handler has noted
// something (a stop request, a resize): one pipe for the terminal face's key
// wait and for booklift's waiting reads, so that neither can miss a signal
// that lands between its check and its block.
#pragma once

// Makes the pipe once (both ends non-blocking, closed on exec); false when
// the host gives none, and the waits then rely on the interrupted call alone.
[[nodiscard]] bool wake_pipe_open();
// The end to poll for POLLIN; -1 when there is no pipe.
int wake_pipe_fd();
// Async-signal-safe: one byte into the pipe (a full pipe is awake enough).
void wake_pipe_signal();
// Empties the pipe, so that the next wait blocks again.
void wake_pipe_drain();
