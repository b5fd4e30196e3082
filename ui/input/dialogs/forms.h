// Forms: moving between the numbered fields of a dialog by the key that
// ended an edit, the accept and cancel confirmations, and the yes/no marker
// they and the message boxes ask with.
#pragma once

#include "ui/input/keys/key_codes.h"

// Fields run from 1 to count - 1; count means accept, count + 1 cancel.
void form_step(KeyCode key, int* current, int count);
// "Please confirm cancel/quit": 1 quit, 0 go on.
int confirm_quit();
// "Accept this data?" in a box at (col, row) of the current window;
// default 'Y' preselects yes, anything else no. 1 accept, 0 not.
int confirm_accept(int col, int row, int default_letter);
// The [Y]/[N] marker at the hardware cursor, starting with `answer`
// (yes_letter or no_letter). 1 yes, 0 no.
int ask_yes_no(int answer);
