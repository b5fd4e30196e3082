// The list browser: a scrolling page of one-line rows over a LinkedList in the
// current window, with a highlighted cursor moved by the arrow and page keys.
// Every other key goes to the caller's key callback; it is the main loop of
// both editors and of the file chooser.
#pragma once

#include <cstdint>

#include "ui/input/keys/key_codes.h"
#include "ui/lists/container/linked_list.h"

struct ListBrowser;

// Line callback: the text of a node's row (may hold the highlight toggles).
using ListLineFn = const char* (*)(LinkedList* list, ListNode* node, uint16_t flags);
// Key callback: key, window row of the cursor, the browser, the browser's
// cursor variable (which it may move to any node of the list). A result of 2
// or more (as a signed value) is processed as the next key.
using ListKeyFn = int16_t (*)(KeyCode key, int16_t row, ListBrowser* browser, ListNode** cursor);

struct ListBrowser {
  LinkedList* list = nullptr;  // must hold at least one node
  ListLineFn format_line = nullptr;
  ListKeyFn handle_key = nullptr;  // may be null
  int16_t col = 0;                 // window column of the rows
  int16_t row = 0;                 // window row of the first row
  int16_t width = 0;               // cells per row
  int16_t rows = 0;                // rows on a page, at least 1
  uint16_t result = 0;             // how the browse ended (LIST_RESULT_...)
  void* result_ptr = nullptr;      // element, node or null, by result
  int16_t stop_at_ends = 0;        // a one-row move past either end ends the browse
  uint16_t idle_seconds = 0;       // 0 = no idle limit
  uint16_t options = 0;            // LIST_ESC_TO_KEY, LIST_IDLE_TO_KEY, LIST_CTRL_ENTER_TO_KEY
  uint8_t normal_attr = 0;         // 0 = attr_normal
  uint8_t cursor_attr = 0;         // 0 = attr_reverse
};

// Line flags passed to format_line.
constexpr uint16_t LIST_LINE_SINGLE = 0x01;  // one row redrawn, not a page
constexpr uint16_t LIST_LINE_CURSOR = 0x20;  // drawn as the cursor row
constexpr uint16_t LIST_LINE_TOP = 0x40;     // top row of the page
constexpr uint16_t LIST_LINE_BOTTOM = 0x80;  // bottom row or last node (page draws)

// Options bits.
constexpr uint16_t LIST_ESC_TO_KEY = 0x01;   // Esc goes to handle_key
constexpr uint16_t LIST_IDLE_TO_KEY = 0x02;  // idle limit calls handle_key(0)
// Ctrl-Enter goes to handle_key like any other key instead of ending the
// browse, for a main list that Ctrl-Enter must not leave.
constexpr uint16_t LIST_CTRL_ENTER_TO_KEY = 0x04;

// Results.
constexpr uint16_t LIST_RESULT_ENTER = 13;    // result_ptr: cursor's element
constexpr uint16_t LIST_RESULT_ESC = 27;      // result_ptr: null
constexpr uint16_t LIST_RESULT_IDLE = 0x7F;   // result_ptr: cursor node
constexpr uint16_t LIST_RESULT_END = 0x4820;  // result_ptr: null

// Runs until the browse ends; the caller reads result and result_ptr.
void list_browse(ListBrowser* browser);
