// Upper case for keys and texts, with the accented letters of code page 437.
#pragma once

// Folds through the national case table (national_lower, national_upper in
// platform/host.h), which the address book search shares. Extended keys
// (256 and above) have no case.
int key_upcase(int key);
char* text_upcase(char* text);
