// Shared by the fuzz targets: a failed property aborts with its reason (the
// fuzzer keeps the input), and a scratch directory for targets whose code
// under test reads or writes real files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

// A directory of this process, in memory where the machine has /dev/shm (the
// code under test syncs what it writes, which on a disk costs milliseconds
// a run). Removed when the process ends normally.
class FuzzScratch {
 public:
  FuzzScratch() {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = base / ("corvane-fuzz-" + std::to_string(random()));
      if (std::filesystem::create_directory(path_, error)) return;
    }
    std::fprintf(stderr, "no scratch directory could be made under %s\n", base.c_str());
    std::abort();
  }
  ~FuzzScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzScratch(const FuzzScratch&) = delete;
  FuzzScratch& operator=(const FuzzScratch&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string at(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline const FuzzScratch& fuzz_scratch() {
  static const FuzzScratch scratch;
  return scratch;
}

inline void fuzz_write_file(const std::string& path, const uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);
}

inline std::vector<uint8_t> fuzz_read_file(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  FUZZ_CHECK(file != nullptr);
  uint8_t block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
  FUZZ_CHECK(!std::ferror(file));
  std::fclose(file);
  return bytes;
}

// Takes an input a byte at a time, zeros after its end, so that a seed can
// be written down by hand.
struct FuzzBytes {
  const uint8_t* data;
  std::size_t size;
  std::size_t next = 0;

  bool more() const { return next < size; }
  uint8_t byte() { return next < size ? data[next++] : 0; }
  uint16_t word() {
    const uint8_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
  }
};
