// Screen shut-down: back to the bare screen, empty and light grey on black.
#pragma once

// Closes every window and clears the screen in attribute 7, the cursor at
// the top-left; the cursor shape and the root window stay.
void screen_shutdown();
