// The question asked when the file an editor is about to write was changed by
// another program since the editor read it.
#include "ui/input/dialogs/changed_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "ui/input/dialogs/message_box.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/video.h"

namespace {

constexpr int kMargin = 5;
// As much of a name as a box line shows; longer names keep their end.
constexpr std::size_t kShownName = 60;

// The name as a box line: the window text toggles (0x01, 0x02) would change
// the colours instead of showing.
std::string shown_name(const char* name) {
  std::string text = name;
  if (text.size() > kShownName) text = "..." + text.substr(text.size() - (kShownName - 3));
  for (char& c : text) {
    if (c == '\1' || c == '\2') c = '?';
  }
  return text;
}

}  // namespace

ChangedFileChoice changed_file_choose(const char* dos_name, const HostFileStamp& stamp, const char* what, bool ask,
                                      char* beside, std::size_t beside_size) {
  int error = 0;
  switch (host_file_check(dos_name, stamp, &error)) {
    case HOST_FILE_SAME:
      return CHANGED_FILE_WRITE;
    case HOST_FILE_UNREACHABLE:
      errno = error;
      return CHANGED_FILE_UNREACHABLE;
    case HOST_FILE_CHANGED:
      break;
  }
  // A file removed since holds no other version to keep.
  if (!host_exists(dos_name)) return CHANGED_FILE_WRITE;
  // A name made before the question would be asked again (a stop request
  // while it is open) is used again.
  if (beside[0] == '\0' && !host_create_numbered(dos_name, beside, beside_size)) {
    beside[0] = '\0';
    return CHANGED_FILE_NOWHERE;
  }
  if (!ask) return CHANGED_FILE_BESIDE;

  MessageBox box;
  msgbox_init(&box);
  const uint16_t bright = static_cast<uint16_t>(attr_bright | ATTR_CENTRE);
  const uint16_t normal = static_cast<uint16_t>(attr_normal | ATTR_CENTRE);
  msgbox_add_line(&box, bright, what);
  msgbox_add_line(&box, normal, "Replace the other version with yours?");
  msgbox_add_line(&box, normal, "No keeps it and saves yours as");
  msgbox_add_line(&box, bright, shown_name(beside).c_str());
  msgbox_add_line(&box, normal, "Please press \1Y\1 or \1N\1");
  if (!msgbox_run(&box, nullptr, MSGBOX_QUESTION | MSGBOX_STYLE_MAGENTA, kMargin)) return CHANGED_FILE_BESIDE;
  (void)host_remove(beside);  // the name was only held for the answer no; an empty file left there harms nothing
  beside[0] = '\0';
  return CHANGED_FILE_WRITE;
}
