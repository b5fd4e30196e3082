// The stop request as the signal handlers note it, apart from its service
// (stop_request.cpp), so that a program without a face (booklift) can ask
// for it too.
#pragma once

// Forgets the noted request.
void stop_note_clear();
