// The file chooser: the directory entries matching a path and pattern,
// picked from a small list window and written back into the field text.
#include <cstring>

#include "platform/host.h"
#include "ui/input/dialogs/file_chooser.h"
#include "ui/input/keys/key_case.h"
#include "ui/input/keys/key_codes.h"
#include "ui/input/keys/speaker.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

constexpr uint16_t FIND_ARCHIVE = 0x20;
constexpr int CHOOSER_WIDTH = 17;
constexpr int CHOOSER_MAX_ROWS = 10;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int fold_ascii_upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace

// Case-insensitive for a to z, other bytes by their unsigned values.
int16_t chooser_compare_names(const void* first, const void* second) {
  const auto* a = static_cast<const unsigned char*>(first);
  const auto* b = static_cast<const unsigned char*>(second);
  for (;; ++a, ++b) {
    int ca = fold_ascii_upper(*a), cb = fold_ascii_upper(*b);
    if (ca != cb) return ca > cb ? 1 : -1;
    if (ca == 0) return 0;
  }
}

namespace {

LinkedList chooser_list{};

// One column short of the interior's end, so a long name is cut before the
// right frame; the rows are set to the names found before each browse.
ListBrowser chooser_browser{.list = &chooser_list,
                            .format_line = chooser_item_text,
                            .handle_key = chooser_type_ahead,
                            .col = 2,
                            .row = 1,
                            .width = CHOOSER_WIDTH - 3,
                            .rows = 1};

// The path with its last part replaced, copied into the field: at most
// width characters, the rest of the width zeroed, always terminated.
void write_back(char* text, int width, const char* path) {
  std::size_t n = strnlen(path, static_cast<std::size_t>(width));
  std::memcpy(text, path, n);
  std::memset(text + n, 0, static_cast<std::size_t>(width) - n + 1);
}

// The separator a directory name gets: the one the path already uses.
char path_separator(const char* path) {
  for (const char* p = path + std::strlen(path); p > path; --p) {
    if (is_separator(p[-1])) return p[-1];
  }
  return '\\';
}

}  // namespace

const char* chooser_item_text(LinkedList*, ListNode* node, uint16_t) { return static_cast<const char*>(node->data); }

int16_t chooser_type_ahead(KeyCode key, int16_t, ListBrowser* browser, ListNode** cursor) {
  if (key == KEY_ENTER) return KEY_CTRL_ENTER;
  const int wanted = key_upcase(key);
  ListNode* start = *cursor;
  for (ListNode* n = start->next ? start->next : browser->list->head; n && n != start;
       n = n->next ? n->next : browser->list->head) {
    const auto* name = static_cast<const unsigned char*>(n->data);
    if (key_upcase(name[0]) == wanted) {
      *cursor = n;
      return 0;
    }
  }
  beep();
  return 0;
}

void path_replace_name(const char* name, char* path) {
  int pos = static_cast<int>(std::strlen(path)) - 1;
  if (pos < 0) pos = 0;
  while (pos > 0 && !is_separator(path[pos - 1]) && path[pos - 1] != ':') --pos;
  std::memmove(path + pos, name, std::strlen(name) + 1);
}

int file_choose(char* text, int width) {
  if (width <= 0) width = CHOOSER_DEFAULT_WIDTH;
  char path[CHOOSER_PATH_SIZE] = {};
  const std::size_t text_len = std::strlen(text);
  // Room for "*.*" and for a whole name in place of the pattern; a longer
  // text is refused rather than cut.
  if (text_len + 4 + CHOOSER_NAME_SIZE > sizeof path) {
    beep();
    return 0;
  }
  std::memcpy(path, text, text_len);  // NOLINT(bugprone-not-null-terminated-result): path is zeroed and longer

  // The case of the first letter typed sets the case of the list: lower
  // case, or upper case as DOS gives names; with no letter, as found.
  bool lower = false, upper = false;
  for (const char* p = path; *p; ++p) {
    if (is_ascii_letter(*p)) {
      lower = *p >= 'a' && *p <= 'z';
      upper = !lower;
      break;
    }
  }

  if (!std::strpbrk(path, "*?")) {
    const char* last = path;
    for (const char* p = path; *p; ++p) {
      if (is_separator(*p)) last = p + 1;
    }
    std::strcat(path, std::strchr(last, '.') ? "*" : "*.*");
  }

  list_init(&chooser_list, CHOOSER_NAME_SIZE, LIST_COPY, 0);
  const char separator = path_separator(path);
  HostFindData found;
  for (bool more = host_find_first(path, HOST_ATTR_DIRECTORY | FIND_ARCHIVE, &found); more;
       more = host_find_next(&found)) {
    char name[CHOOSER_NAME_SIZE] = {};
    std::size_t n = strnlen(found.name, sizeof found.name - 1);
    std::memcpy(name, found.name, n);
    if (found.attributes & HOST_ATTR_DIRECTORY) name[n] = separator;
    if (lower) {
      for (char* p = name; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
      }
    } else if (upper) {
      text_upcase(name);
    }
    // The list only offers names: one that finds no memory is not offered,
    // and the search goes on with the rest.
    (void)list_append(&chooser_list, name);
  }

  const int count = chooser_list.count;
  if (count == 0) {
    beep();
    return 0;
  }
  if (count == 1) {
    path_replace_name(static_cast<const char*>(chooser_list.head->data), path);
    list_clear(&chooser_list);
    write_back(text, width, path);
    return 1;
  }

  int result = 0;
  const int height = count <= 9 ? count + 2 : CHOOSER_MAX_ROWS + 2;
  if (window_create_std(1, 1, CHOOSER_WIDTH, height, attr_bright | WIN_NO_ANIMATION | WIN_AT_CURSOR)) {
    window_set_title(" Choose: ");
    chooser_browser.rows = static_cast<int16_t>(count < CHOOSER_MAX_ROWS ? count : CHOOSER_MAX_ROWS);
    list_sort(&chooser_list, chooser_compare_names);
    list_browse(&chooser_browser);
    window_close();
    if (chooser_browser.result != LIST_RESULT_ESC && chooser_browser.result_ptr) {
      path_replace_name(static_cast<const char*>(chooser_browser.result_ptr), path);
      write_back(text, width, path);
      result = 1;
    }
  }
  list_clear(&chooser_list);
  return result;
}
