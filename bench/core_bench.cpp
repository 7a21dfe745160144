// Expansion time of the core, phase by phase, for one definition of each
// output shape at growing field counts. Each benchmark's `per_field` counter
// is its time divided by the field count: flat across sizes means linear.
//
//   build-bench/bench/core_bench --benchmark_filter=automatic
//   scripts/bench-core.sh          (all of them, as a table)
//
// With VARN_BENCH_INPUTS=DIR, one more benchmark expands every definition
// in DIR (scripts/bench-rustc.py writes its generated types there), through
// the C entry, as the bridge calls it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "derive/analysis.h"
#include "derive/item_attributes.h"
#include "bench_definitions.h"
#include "wire/c_api.h"
#include "derive/derive.h"
#include "derive/derive_input.h"
#include "derive/emit.h"
#include "tooling/lexer.h"
#include "syntax/parser.h"
#include "wire/wire.h"
#include "tooling/token_text.h"
#include "tooling/wire_encoders.h"

namespace {

using varn::bench::definition;
using varn::bench::Shape;
using varn::bench::shape_name;

// Printing and aborting here stops a broken setup before it can produce misleading timings. Being
// `[[noreturn]]`, it can also end a function that must return a value, as `emit` does.
[[noreturn]] void fail(const std::string& what) {
  fprintf(stderr, "core_bench: %s\n", what.c_str());
  std::abort();
}

// Every phase's input, computed once per (shape, size) outside the timings.
struct Fixture {
  Shape shape;
  size_t fields;
  std::string source;
  varn::TokenStream tokens;
  varn::Tree tree;
  // Stays null until the constructor body has filled `tree`, since the `DeriveInput` is built from
  // that member.
  std::unique_ptr<varn::DeriveInput> input;
  varn::Analysis analysis;
  varn::TokenStream output;
  std::string wire_input;
  varn::InputRecords records;  // where wire_input's records start

  // The steps run in dependency order: source to tokens, tokens to tree, tree to input, input to
  // analysis, analysis to output. The wire form is a second path that starts again from `tokens`.
  Fixture(Shape s, size_t n) : shape(s), fields(n), source(definition(s, n)) {
    auto lexed = varn::lex(source);
    if (!std::holds_alternative<varn::Lexed>(lexed)) fail("lex failed");
    tokens = std::get<varn::Lexed>(lexed).tokens;
    auto parsed = varn::parse_derive_input(tokens);
    if (!parsed.ok()) fail("parse failed");
    tree = std::move(parsed.tree);
    // Built from the member `tree`, not `parsed.tree`, which the line above has moved from.
    input = std::make_unique<varn::DeriveInput>(tree);
    analysis = varn::analyze(*input, varn::read_item_attributes(*input).value).value;
    output = emit();
    wire_input = varn::encode_input(tokens);
    // `records.data` points into this object's own `wire_input`, so that string must not change
    // afterwards, and a copied Fixture would still point at the original's bytes.
    records.data = reinterpret_cast<const uint8_t*>(wire_input.data());
    varn::Decoded decoded = varn::decode_input(records.data, wire_input.size());
    if (!decoded.ok()) fail("wire decode failed");
    records.offsets = std::move(decoded.record_offsets);
    // The phases called one by one must give what the entry gives.
    if (!varn::same_tokens(varn::varnable_derive(tokens).tokens, output, true))
      fail("phase-by-phase output differs from varnable_derive");
  }

  // Shared by the constructor and `bench_emit`, so the emitter being timed is the one whose output
  // was checked against `varnable_derive`.
  varn::TokenStream emit() const {
    switch (shape) {
      case Shape::LifetimeFree: return varn::emit_lifetime_free(analysis, tree);
      case Shape::Automatic: return varn::emit_automatic(analysis, tree);
      case Shape::Marker: return varn::emit_marker(analysis, tree);
    }
    // Reached only if `shape` holds none of the three enumerators.
    fail("unknown shape");
  }
};

// The first request for a pair builds its fixture and later ones reuse it, across phases and
// across the repeated runs the library makes to settle an iteration count. Benchmarks call this
// before their loop, which keeps the building out of the time.
const Fixture& fixture(Shape shape, size_t fields) {
  static std::map<std::pair<Shape, size_t>, std::unique_ptr<Fixture>> cache;
  // `operator[]` inserts a null pointer for a new key, and the reference lets the next line fill
  // that same slot.
  auto& slot = cache[{shape, fields}];
  if (!slot) slot = std::make_unique<Fixture>(shape, fields);
  return *slot;
}

void set_counters(benchmark::State& state, const Fixture& f) {
  // The rate is fields times iterations over seconds, and `kInvert` turns it into seconds per
  // field. For 100 fields and 1000 iterations in 0.5 s, 200000 per second becomes 5 microseconds
  // per field.
  state.counters["per_field"] = benchmark::Counter(
      static_cast<double>(f.fields), benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
  state.counters["in_tokens"] = static_cast<double>(f.tokens.size());
  state.counters["out_tokens"] = static_cast<double>(f.output.size());
}

void bench_lex(benchmark::State& state, Shape shape) {
  const Fixture& f = fixture(shape, state.range(0));
  for (auto _ : state) {
    // The result is destroyed at the end of each pass, so freeing the tokens counts towards the
    // time here.
    auto lexed = varn::lex(f.source);
    benchmark::DoNotOptimize(lexed);
  }
  set_counters(state, f);
}

// The parser takes its tokens by value; the copy is made outside the
// measured interval.
void bench_parse(benchmark::State& state, Shape shape) {
  const Fixture& f = fixture(shape, state.range(0));
  for (auto _ : state) {
    varn::TokenStream copy = f.tokens;
    auto start = std::chrono::steady_clock::now();
    auto parsed = varn::parse_derive_input(std::move(copy));
    benchmark::DoNotOptimize(parsed);
    // The clock stops while `parsed` is still alive, so unlike in the other phases its destruction
    // is not measured.
    auto stop = std::chrono::steady_clock::now();
    // Takes effect through the `UseManualTime` set in `register_all`; without it the copy would be
    // counted again.
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  set_counters(state, f);
}

void bench_analysis(benchmark::State& state, Shape shape) {
  const Fixture& f = fixture(shape, state.range(0));
  for (auto _ : state) {
    // Reading the item attributes is timed together with the analysis, but building the
    // `DeriveInput` is not, as the fixture already holds it.
    varn::Analysis a = varn::analyze(*f.input, varn::read_item_attributes(*f.input).value).value;
    benchmark::DoNotOptimize(a);
  }
  set_counters(state, f);
}

void bench_emit(benchmark::State& state, Shape shape) {
  const Fixture& f = fixture(shape, state.range(0));
  for (auto _ : state) {
    varn::TokenStream out = f.emit();
    benchmark::DoNotOptimize(out);
  }
  set_counters(state, f);
}

void bench_wire_decode(benchmark::State& state, Shape shape) {
  const Fixture& f = fixture(shape, state.range(0));
  const auto* bytes = reinterpret_cast<const uint8_t*>(f.wire_input.data());
  for (auto _ : state) {
    auto decoded = varn::decode_input(bytes, f.wire_input.size());
    benchmark::DoNotOptimize(decoded);
  }
  set_counters(state, f);
}

void bench_wire_encode(benchmark::State& state, Shape shape) {
  const Fixture& f = fixture(shape, state.range(0));
  for (auto _ : state) {
    VarnBuffer encoded = varn::encode_output(f.output, f.records);
    benchmark::DoNotOptimize(encoded.data);
    // Freed on each pass so that memory does not grow with the iteration count; the release is
    // part of the measured time.
    varn_buffer_free(encoded);
  }
  set_counters(state, f);
}

// What one derive invocation costs the core: the C call the bridge makes,
// wire input to wire output.
void bench_total(benchmark::State& state, Shape shape) {
  const Fixture& f = fixture(shape, state.range(0));
  const auto* bytes = reinterpret_cast<const uint8_t*>(f.wire_input.data());
  for (auto _ : state) {
    // Starts from wire bytes, so lexing is not included. The flags are 0, which leaves
    // `VARN_EXPAND_NO_TEXT` off.
    VarnBuffer out = varn_derive_expand(bytes, f.wire_input.size(), 0);
    benchmark::DoNotOptimize(out.data);
    varn_buffer_free(out);
  }
  set_counters(state, f);
}

// Every .rs file of the directory, lexed and wire-encoded, in name order.
std::vector<std::string> wire_inputs(const std::string& dir) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".rs") paths.push_back(entry.path());
  // Directory iteration has no specified order, so sorting keeps the sequence the same between
  // runs.
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> out;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto lexed = varn::lex(source);
    if (!std::holds_alternative<varn::Lexed>(lexed)) fail("cannot lex " + path.string());
    out.push_back(varn::encode_input(std::get<varn::Lexed>(lexed).tokens));
  }
  if (out.empty()) fail("no .rs file in " + dir);
  return out;
}

// One iteration expands the whole list, so `per_definition` divides by its size: 40 definitions in
// 2 ms give 50 microseconds each.
void bench_inputs(benchmark::State& state, const std::vector<std::string>* inputs) {
  for (auto _ : state) {
    for (const std::string& in : *inputs) {
      VarnBuffer out = varn_derive_expand(reinterpret_cast<const uint8_t*>(in.data()), in.size(), 0);
      benchmark::DoNotOptimize(out.data);
      varn_buffer_free(out);
    }
  }
  state.counters["per_definition"] = benchmark::Counter(
      static_cast<double>(inputs->size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void register_all() {
  if (const char* dir = std::getenv("VARN_BENCH_INPUTS")) {
    // Static because the benchmark keeps a pointer to it and runs after this function has
    // returned. The directory is read at registration, so an unusable one aborts the program even
    // when a filter leaves this benchmark out.
    static const std::vector<std::string> inputs = wire_inputs(dir);
    benchmark::RegisterBenchmark("inputs/total", bench_inputs, &inputs)->Unit(benchmark::kMillisecond);
  }
  using Fn = void (*)(benchmark::State&, Shape);
  const std::pair<const char*, Fn> phases[] = {
      {"lex", bench_lex},           {"parse", bench_parse},
      {"analysis", bench_analysis}, {"emit", bench_emit},
      {"wire_decode", bench_wire_decode}, {"wire_encode", bench_wire_encode},
      {"total", bench_total},
  };
  for (Shape shape : {Shape::LifetimeFree, Shape::Automatic, Shape::Marker}) {
    for (const auto& [phase, fn] : phases) {
      std::string name = std::string(shape_name(shape)) + "/" + phase;
      auto* b = benchmark::RegisterBenchmark(name.c_str(), fn, shape);
      // Each argument reaches the function as `state.range(0)`, the field count. Three shapes,
      // seven phases and five sizes make 105 benchmarks, with names such as
      // `automatic/parse/1000`.
      b->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
      if (fn == bench_parse) b->UseManualTime();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before `RunSpecifiedBenchmarks`, which sees only what is registered by then.
  register_all();
  benchmark::Initialize(&argc, argv);
  // `Initialize` has removed the flags it knows, so anything left, such as a misspelled option,
  // ends the run with status 1 instead of being ignored.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
