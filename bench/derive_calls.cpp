// Calls the core's C entry N times, for counting its instructions from
// outside: `perf stat` of a run with N calls minus one with none is N
// derives (scripts/bench-instructions.sh).
//
//   derive_calls SHAPE FIELDS N    one struct (shape lifetime_free, automatic
//                                  or marker) of FIELDS fields
//   derive_calls DIR N             every .rs file of DIR, once per round
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "bench_definitions.h"
#include "wire/c_api.h"
#include "tooling/lexer.h"
#include "wire/wire.h"
#include "tooling/wire_encoders.h"

namespace {

std::string wire_of(const std::string& source, const std::string& what) {
  auto lexed = varn::lex(source);
  if (!std::holds_alternative<varn::Lexed>(lexed)) {
    fprintf(stderr, "derive_calls: cannot lex %s\n", what.c_str());
    std::exit(2);
  }
  return varn::encode_input(std::get<varn::Lexed>(lexed).tokens);
}

std::vector<std::string> inputs_of(int argc, char** argv) {
  using varn::bench::Shape;
  if (argc == 4) {
    const Shape shapes[] = {Shape::LifetimeFree, Shape::Automatic, Shape::Marker};
    for (Shape shape : shapes) {
      if (std::strcmp(argv[1], varn::bench::shape_name(shape)) != 0) continue;
      const size_t fields = std::strtoul(argv[2], nullptr, 10);
      return {wire_of(varn::bench::definition(shape, fields), argv[1])};
    }
  }
  std::vector<std::string> out;
  if (argc == 3) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
      if (entry.path().extension() == ".rs") paths.push_back(entry.path());
    for (const auto& path : paths) {
      std::ifstream in(path, std::ios::binary);
      out.push_back(wire_of(std::string(std::istreambuf_iterator<char>(in), {}), path.string()));
    }
  }
  if (out.empty()) {
    fprintf(stderr, "usage: derive_calls SHAPE FIELDS N | derive_calls DIR N\n");
    std::exit(2);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> inputs = inputs_of(argc, argv);
  const long rounds = std::strtol(argv[argc - 1], nullptr, 10);
  size_t bytes = 0;
  for (long r = 0; r < rounds; ++r) {
    for (const std::string& in : inputs) {
      VarnBuffer out = varn_derive_expand(reinterpret_cast<const uint8_t*>(in.data()), in.size(), 0);
      bytes += out.len;
      varn_buffer_free(out);
    }
  }
  printf("%zu definitions, %zu output bytes\n", inputs.size(), bytes);
}
