// The host's spelling of file names and the program's (code page 437), and
// the resolution of a DOS name into a host path, for the host layer's own
// file services (dos_files.cpp, dir_search.cpp).
#pragma once

#include <string>
#include <string_view>

// The one place names cross between the program's code page 437 and the
// host's UTF-8 (a locale-aware step would sit here).
//
// A component the program gives, as the host spells it: ASCII as itself,
// every byte of the upper half as the UTF-8 form of its glyph.
std::string host_name_from_dos(std::string_view dos);
// A name found on disk, as the program shows it: valid UTF-8 as code page
// 437, a character the code page lacks as HOST_NAME_SUBSTITUTE (and
// *substituted set); a name that is not valid UTF-8 byte for byte.
constexpr char HOST_NAME_SUBSTITUTE = '_';
std::string host_name_to_dos(std::string_view host, bool* substituted = nullptr);

// Code page 437 order: byte by byte, as unsigned values.
[[nodiscard]] bool host_name_before(const std::string& a, const std::string& b);

// A name as the case-insensitive match sees it (host_char_upcase on every byte).
std::string host_name_folded(const std::string& dos);

// A name that a directory listing showed with substitutes, remembered so
// that the program's text of it opens that very file: `directory` is the
// host directory, `dos` the listed name. The latest listing's record holds.
// A name the user gave in the host's spelling (`given`: a command-line
// argument, or a file this program made) is that name itself: it wins over
// a file whose name is the substituted text, and it is created as given.
void host_name_remember(const std::string& directory, const std::string& dos, const std::string& host,
                        bool given = false);
// The host name remembered for `dos` (compared ignoring case) in `directory`;
// `given` tells a name given in the host's spelling.
[[nodiscard]] bool host_name_recall(const std::string& directory, const std::string& dos, std::string& host,
                                    bool* given = nullptr);
// The directory part of a host path as host_resolve_path builds it ("" for
// a name in the current directory), the key of the names remembered there.
std::string host_name_directory(const std::string& host_path);

// host_resolve_path with what the directory search needs besides the path:
// whether it names the root of a volume (which lists no "." and "..").
[[nodiscard]] bool host_resolve_name(const char* dos_name, std::string& host, bool* volume_root);
