// The terminal's terminfo description through the system's terminfo library
// (libtinfo): one entry loaded at a time, looked up by capability name.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/terminal/terminal.h"

// Last: term.h defines macros named after every capability.
#include <term.h>

namespace {

bool loaded = false;
std::string loaded_name;
// The strings handed out, without terminfo's padding ("$<2>"): the
// terminals of today need none.
std::map<std::string, std::string> strings;

}  // namespace

bool terminfo_load(const char* term) {
  if (cur_term != nullptr) del_curterm(cur_term);
  loaded = false;
  strings.clear();
  // Names with a path in them would reach outside the database.
  if (!term || !*term || term[0] == '.' || std::strchr(term, '/')) return false;
  int status = 0;
  // -1: no output here, nor window size; the status keeps it from exiting.
  loaded = setupterm(term, -1, &status) == 0 && status == 1;  // 0: OK
  if (loaded) loaded_name = term;
  return loaded;
}

bool terminfo_loaded() { return loaded; }

const char* terminfo_string(const char* name) {
  if (!loaded) return nullptr;
  const auto kept = strings.find(name);
  if (kept != strings.end()) return kept->second.c_str();
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') return nullptr;
  std::string text;
  for (const char* p = value; *p; ++p) {
    const char* end = p[0] == '$' && p[1] == '<' ? std::strchr(p, '>') : nullptr;
    if (end) {
      p = end;
    } else {
      text.push_back(*p);
    }
  }
  return strings.emplace(name, text).first->second.c_str();
}

int terminfo_number(const char* name) {
  if (!loaded) return -1;
  const int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

bool terminfo_flag(const char* name) { return loaded && tigetflag(name) > 0; }

bool terminfo_for_term() {
  const char* term = std::getenv("TERM");
  if (loaded && term && loaded_name == term) return true;
  static bool tried = false;  // a TERM without an entry is looked up once
  if (tried && !loaded) return false;
  tried = true;
  return terminfo_load(term);
}

bool text_starts_with(const char* text, const char* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
