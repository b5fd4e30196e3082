// DOS find first / find next over a host directory.
//
// The whole directory is read at find first, filtered and sorted, so that the
// order is stable and a directory changing under a running search cannot
// confuse it; find next walks the list.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/names/host_dos_files.h"
#include "platform/names/host_letter_case.h"
#include "platform/names/host_names.h"

namespace {

struct Found {
  std::string name;
  uint8_t attributes;
  uint32_t size;
};

}  // namespace

struct HostFindSearch {
  std::vector<Found> found;
  std::size_t next = 0;
};

void HostFindSearchFree::operator()(HostFindSearch* search) const noexcept { delete search; }

namespace {

// Owned from the moment it is made: building the list may throw (a name, the
// list, the set of taken names growing), and the record gets it only whole.
using SearchPointer = std::unique_ptr<HostFindSearch, HostFindSearchFree>;

// Names are code page 437 here: the national letters have cases too.
uint8_t upper(char c) { return host_char_upcase(static_cast<uint8_t>(c)); }

// Splits a name at its last dot into name and extension; "." and ".." are
// names without an extension, as DOS stores them.
void split_name(const std::string& whole, std::string& name, std::string& extension) {
  const std::size_t dot = whole.rfind('.');
  if (whole == "." || whole == ".." || dot == std::string::npos) {
    name = whole;
    extension.clear();
  } else {
    name = whole.substr(0, dot);
    extension = whole.substr(dot + 1);
  }
}

// One part (name or extension) against its pattern part. DOS pads both to a
// fixed width with spaces and lets "?" match anything, the padding included:
// so "?" also matches the end of the part, and "*" fills the rest of the
// part with "?", which makes pattern characters after it meaningless.
bool part_matches(const std::string& pattern, const std::string& text) {
  std::size_t i = 0;
  for (; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') return true;
    if (p == '?') continue;
    if (i >= text.size() || upper(p) != upper(text[i])) return false;
  }
  return i >= text.size();
}

void fill(HostFindData* data, const Found& found) {
  data->attributes = found.attributes;
  data->size = found.size;
  const std::size_t length = std::min(found.name.size(), sizeof data->name - 1);
  std::memcpy(data->name, found.name.data(), length);
  data->name[length] = '\0';
}

struct Listed {
  std::string host;  // the name on disk
  std::string name;  // as the program sees it
  bool substituted;
};

// The code page 437 names of a directory's entries. A name shown with
// substitutes must open its own file again, so it may not read like another
// entry's name: a second one gets a tail, "~2" before the extension, as DOS
// gives long names short ones.
std::vector<Listed> listed_names(const std::vector<std::string>& host_names) {
  std::vector<Listed> listed;
  std::set<std::string> taken;
  for (const std::string& host : host_names) {
    bool substituted = false;
    std::string name = host_name_to_dos(host, &substituted);
    if (!substituted) taken.insert(host_name_folded(name));
    listed.push_back({host, std::move(name), substituted});
  }
  for (Listed& entry : listed) {
    if (!entry.substituted) continue;
    const std::size_t dot = entry.name.rfind('.');
    const std::string stem = entry.name.substr(0, dot),
                      extension = dot == std::string::npos ? "" : entry.name.substr(dot);
    std::string name = entry.name;
    for (int n = 2; taken.count(host_name_folded(name)); ++n) name = stem + "~" + std::to_string(n) + extension;
    taken.insert(host_name_folded(name));
    entry.name = name;
  }
  return listed;
}

bool is_filesystem_root(const std::string& directory) {
  struct stat here, root;
  return stat(directory.c_str(), &here) == 0 && stat("/", &root) == 0 && here.st_dev == root.st_dev &&
         here.st_ino == root.st_ino;
}

}  // namespace

bool host_dos_name_matches(const char* pattern, const char* name) {
  if (!pattern || !name) return false;
  std::string pattern_name, pattern_extension, text_name, text_extension;
  split_name(pattern, pattern_name, pattern_extension);
  split_name(name, text_name, text_extension);
  return part_matches(pattern_name, text_name) && part_matches(pattern_extension, text_extension);
}

bool host_find_first(const char* pattern, uint16_t attributes, HostFindData* data) {
  if (!data) return false;
  data->state.reset();  // one still open ends here, found or not
  if (!pattern) return false;

  // The directory part ends at the last separator, or at the colon of a
  // bare volume prefix ("SYS:*.*").
  const char* last = nullptr;
  for (const char* p = pattern; *p; ++p) {
    if (*p == '\\' || *p == '/') last = p;
  }
  if (!last) {
    const char* colon = std::strchr(pattern, ':');
    if (colon) last = colon;
  }
  const std::string directory_dos = last ? std::string(pattern, last + 1) : std::string();
  const std::string name_pattern = last ? std::string(last + 1) : std::string(pattern);

  std::string directory;
  bool volume_root = false;
  if (!host_resolve_name(directory_dos.c_str(), directory, &volume_root)) return false;
  const bool want_directories = (attributes & HOST_ATTR_DIRECTORY) != 0;

  std::vector<std::string> host_names;
  {
    // Closed however the reading ends, a name that cannot be stored included.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
    if (!dir) return false;
    while (const dirent* entry = readdir(dir.get())) {
      if (entry->d_name[0] != '.') host_names.emplace_back(entry->d_name);  // hidden; "." and ".." come below
    }
  }
  std::sort(host_names.begin(), host_names.end());

  SearchPointer search(new HostFindSearch);
  std::string base = directory;
  if (!base.empty() && base.back() != '/') base += '/';
  for (const Listed& listed : listed_names(host_names)) {
    if (!host_dos_name_matches(name_pattern.c_str(), listed.name.c_str())) continue;
    struct stat st;
    if (stat((base + listed.host).c_str(), &st) != 0) continue;  // a dangling link finds nothing
    if (listed.substituted) host_name_remember(directory, listed.name, listed.host);
    if (S_ISDIR(st.st_mode)) {
      if (want_directories) search->found.push_back({listed.name, HOST_ATTR_DIRECTORY, 0});
    } else if (S_ISREG(st.st_mode)) {
      const uint32_t size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
      search->found.push_back({listed.name, 0, size});
    }
  }
  std::sort(search->found.begin(), search->found.end(),
            [](const Found& a, const Found& b) { return host_name_before(a.name, b.name); });

  // A subdirectory lists "." and ".." first, as DOS does; a root has none,
  // nor has a volume's root, above which no name leads.
  if (want_directories && !volume_root && !is_filesystem_root(directory)) {
    std::vector<Found> dots;
    for (const char* dot : {".", ".."}) {
      if (host_dos_name_matches(name_pattern.c_str(), dot)) dots.push_back({dot, HOST_ATTR_DIRECTORY, 0});
    }
    search->found.insert(search->found.begin(), dots.begin(), dots.end());
  }

  if (search->found.empty()) return false;
  fill(data, search->found[0]);
  search->next = 1;
  data->state = std::move(search);
  return true;
}

bool host_find_next(HostFindData* data) {
  if (!data || !data->state) return false;
  HostFindSearch& search = *data->state;
  if (search.next >= search.found.size()) {
    data->state.reset();
    return false;
  }
  fill(data, search.found[search.next++]);
  return true;
}

void host_find_close(HostFindData* data) {
  if (data) data->state.reset();
}
