// The stop request as the signal handlers note it, apart from its service
// (stop_request.cpp), so that a program without a face (booklift) can ask
// for it too.
#pragma once

// Forgets the noted request.
void stop_note_clear();

// For a program that gives its work up at a stop (booklift): a write that
// a stop request interrupts on a pipe or a device fails instead of going on.
// The editors finish their saves and leave this off.
void stop_note_give_up_waits();
[[nodiscard]] bool stop_note_gives_up_waits();
