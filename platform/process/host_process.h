// The process: its environment, its end, stop requests and the ending
// signals' clean-up.
#pragma once

// ---- Process -------------------------------------------------------------
// Environment variable, or null when unset.
const char* host_getenv(const char* name);
// Ends the program: restores the terminal first, runs the exit handlers.
[[noreturn]] void host_exit(int status);

// ---- Stop requests -------------------------------------------------------
// The terminal went away or the program was asked to stop (SIGHUP, SIGINT,
// SIGTERM, or end of input on the terminal). The signal handler only notes it; the
// face services it the next time the program waits for a key
// (host_key_waiting or host_key_take): it calls the stop hook once, from
// ordinary code. The hook may write files and ends the program itself with
// host_exit; when no hook is set, or the hook returns, the face ends the
// program with host_exit(128 + signal number). While the hook runs, a wait
// for a key answers at once: a key is waiting, and it is Esc, so a dialog the
// hook opens ends instead of waiting for a terminal that is gone (one that
// keeps asking is ended with the program after a few thousand keys).
using HostStopHook = void (*)(int signal_number);
void host_set_stop_hook(HostStopHook hook);  // null: no hook
// Async-signal-safe: only records the request (the first one wins).
void host_note_stop_request(int signal_number);
// Called by the faces at the start of every key wait. Returns true while the
// stop hook is running: the wait must then not block, but report Esc.
[[nodiscard]] bool host_service_stop_request();
// Forgets the request, the hook and its state (the headless face's reset).
void host_stop_request_reset();

// ---- Ending signals --------------------------------------------------------
// Async-signal-safe: removes the temporary files of every replacement still
// open. The signal handlers call it before the program ends.
void host_temp_files_remove();
// For a program without a terminal face (booklift): every signal that would
// end the program first removes the temporary files; SIGHUP, SIGINT and
// SIGTERM are only noted (host_stop_pending) and wake a wait in poll on the
// self-pipe (host_fopen_stoppable, a write to a pipe), so that the program
// can give up its work cleanly; SIGPIPE and SIGXFSZ are ignored, so that the
// write fails with its error instead. A signal ignored when the program
// started stays ignored.
void host_install_exit_cleanup();
// Ends the program by `signal_number` itself once its work is given up:
// temporary files removed, stdio flushed, the default action restored.
[[noreturn]] void host_end_by_signal(int signal_number);
// A write failed with `error`: when that is EPIPE (the reader has gone) and
// SIGPIPE was not ignored when the program started, ends the program quietly
// by SIGPIPE, as other tools end, temporary files removed. Otherwise returns,
// and the failure is told as any other.
void host_end_at_broken_pipe(int error);
// The stop signal noted so far (SIGHUP, SIGINT, SIGTERM), 0 when none.
int host_stop_pending();

// ---- Notices after the terminal is given back -----------------------------
// A line for standard error once the program has given the terminal back
// (printed when it ends, in the order given).
void host_exit_notice(const char* text);
