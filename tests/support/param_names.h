// Names for the cases of parameterised tests (the last argument of
// INSTANTIATE_TEST_SUITE_P), so that a test is listed and reported by what
// its case is, never by the bytes of its parameter.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace param_names_detail {

inline bool is_name_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Appends `word` as the next part of `name`, joined by '_'.
inline void add_part(std::string& name, std::string_view word) {
  if (!name.empty() && name.back() != '_') name += '_';
  name += word;
}

}  // namespace param_names_detail

// A description as a test name: letters and digits kept, every run of other
// characters one '_'.
inline std::string param_name(std::string_view text) {
  std::string name;
  bool gap = false;
  for (unsigned char c : text) {
    if (!param_names_detail::is_name_char(c)) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    name += static_cast<char>(c);
    gap = false;
  }
  return name.empty() ? "empty" : name;
}

// A data text (a pattern, a file name, a typed value) as a test name: letters
// and digits kept, spaces between words, punctuation by its name and other
// bytes in hex, so that "A*" and "A?" get names of their own.
inline std::string param_spelling(std::string_view text) {
  struct Spelt {
    char c;
    const char* word;
  };
  static constexpr Spelt kWords[] = {
      {'*', "star"},  {'?', "query"},  {'[', "open"},  {']', "close"},      {'^', "caret"},
      {'-', "dash"},  {'+', "plus"},   {'.', "dot"},   {',', "comma"},      {'@', "at"},
      {'/', "slash"}, {'\\', "back"},  {':', "colon"}, {'_', "underscore"}, {'!', "bang"},
      {'#', "hash"},  {'$', "dollar"}, {'%', "pct"},   {'=', "eq"},
  };
  if (text.empty()) return "empty";
  std::string name;
  std::string run;  // letters and digits not yet added
  const auto flush = [&] {
    if (!run.empty()) param_names_detail::add_part(name, run);
    run.clear();
  };
  for (unsigned char c : text) {
    if (param_names_detail::is_name_char(c)) {
      run += static_cast<char>(c);
      continue;
    }
    flush();
    if (c == ' ') continue;  // words stay apart by the '_' between them
    const char* word = nullptr;
    for (const Spelt& s : kWords) {
      if (static_cast<unsigned char>(s.c) == c) word = s.word;
    }
    char hex[4];
    if (!word) {
      std::snprintf(hex, sizeof hex, "x%02X", c);
      word = hex;
    }
    param_names_detail::add_part(name, word);
  }
  flush();
  return name;
}

// A name cut to a length a listing can show; the case's index, added to a
// name that was cut, keeps two long cases with one beginning apart.
inline std::string param_fit(std::string name, std::size_t index) {
  constexpr std::size_t kMost = 60;
  if (name.size() <= kMost) return name;
  name.resize(kMost);
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name + "_case_" + std::to_string(index);
}

// The name generator for a table whose cases say what they are in `member`.
template <class Case, class Text>
auto param_name_by(Text Case::*member) {
  return [member](const ::testing::TestParamInfo<Case>& tested) { return param_name(tested.param.*member); };
}
