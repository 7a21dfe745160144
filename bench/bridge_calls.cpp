// Counts what the bridge (varn-derive/src/wire.rs) asks of the compiler to
// rebuild one derive's output, replaying its decoding of the wire form over
// the core's answer: the calls that cross into the compiler (a parse, a
// collect of trees or streams, a literal, a located span, the clone of an
// input group) and the tokens it builds on its own side of proc_macro's
// bridge (`Ident::new`, `Punct::new`, `Group::new` and `set_span` keep a
// value in the macro and cross nothing until a collect carries it over).
//
//   bridge_calls [--no-text] SHAPE FIELDS   one struct (shape lifetime_free,
//                                           automatic or marker) of FIELDS
//                                           fields
//   bridge_calls [--no-text] FILE...        the definition in each file
//
// --no-text: the output the bridge asks for where the compiler's parse
// does not keep the call-site span (rust-analyzer), every token a record.
//
// One line per definition. Exit status 2 when a definition cannot be read or
// its output is not a token stream.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "bench_definitions.h"
#include "tooling/lexer.h"
#include "tooling/wire_encoders.h"
#include "wire/c_api.h"
#include "wire/wire_records.h"

namespace {

using namespace varn;

struct Calls {
  // Across the bridge.
  size_t parses = 0, literals = 0, tree_collects = 0, trees = 0, stream_collects = 0, streams = 0;
  size_t located = 0, group_clones = 0;
  // On the macro's side.
  size_t idents = 0, puncts = 0, groups = 0, set_spans = 0;

  size_t crossing() const { return parses + literals + tree_collects + stream_collects + located + group_clones; }
};

// A group being filled, as wire.rs's `Level`: streams so far and the trees
// after the last of them.
struct Level {
  size_t streams = 0, trees = 0;
};

// wire.rs's `Level::push_stream` and `Level::finish`.
void push_stream(Level& level, Calls& calls) {
  if (level.trees != 0) {
    ++calls.tree_collects;
    calls.trees += level.trees;
    level.trees = 0;
    ++level.streams;
  }
  ++level.streams;
}

void finish(Level& level, Calls& calls) {
  if (level.trees != 0) {
    ++calls.tree_collects;
    calls.trees += level.trees;
    ++level.streams;
  }
  if (level.streams > 1) {
    ++calls.stream_collects;
    calls.streams += level.streams;
  }
}

bool count(const std::string& source, uint32_t flags, Calls& calls) {
  auto lexed = lex(source);
  if (!std::holds_alternative<Lexed>(lexed)) return false;
  const TokenStream& input = std::get<Lexed>(lexed).tokens;
  const std::string wire = encode_input(input);
  const std::string out =
      take_output(varn_derive_expand(reinterpret_cast<const uint8_t*>(wire.data()), wire.size(), flags));
  if (out.size() < 8 || out[0] != 0) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(out.data());
  const uint32_t records = wire::read_u32le(bytes + 4);
  std::vector<Level> open;
  Level level;
  std::set<uint32_t> located;
  for (uint32_t r = 0; r < records; ++r) {
    const uint8_t* record = bytes + 8 + 12 * size_t{r};
    const uint8_t tag = record[0];
    const uint32_t word = wire::read_u32le(record + 4);
    if (tag == wire::kText) {
      ++calls.parses;
      push_stream(level, calls);
      continue;
    }
    if (tag == wire::kInputTree) {
      // An input group's clone copies its stream's handle, which the
      // compiler holds; an empty group has none.
      if (word >= input.size()) return false;
      const Token& t = input[word];
      if (t.kind == TokenKind::Open && t.partner.index != word + 1) ++calls.group_clones;
      ++level.trees;
      continue;
    }
    if ((word >> 30) == 2 && located.insert(word).second) ++calls.located;
    switch (tag) {
      case wire::kIdent:
      case wire::kRawIdent:
        ++calls.idents;
        ++level.trees;
        break;
      case wire::kPunctAlone:
      case wire::kPunctJoint:
        ++calls.puncts;
        ++calls.set_spans;
        ++level.trees;
        break;
      case wire::kLiteral:
        ++calls.literals;
        ++calls.set_spans;
        ++level.trees;
        break;
      case wire::kOpen:
        open.push_back(level);
        level = Level{};
        break;
      case wire::kClose: {
        if (open.empty()) return false;
        finish(level, calls);
        level = open.back();
        open.pop_back();
        ++calls.groups;
        ++calls.set_spans;
        ++level.trees;
        break;
      }
      default: return false;
    }
  }
  if (!open.empty()) return false;
  finish(level, calls);
  return true;
}

void print(const char* what, const Calls& c) {
  std::printf(
      "%s: %zu calls into the compiler (%zu parses, %zu tree collects of %zu trees, %zu stream collects of %zu "
      "streams, %zu literals, %zu located spans, %zu group clones); built in the macro: %zu Ident::new, "
      "%zu Punct::new, %zu Group::new, %zu set_span\n",
      what, c.crossing(), c.parses, c.tree_collects, c.trees, c.stream_collects, c.streams, c.literals, c.located,
      c.group_clones, c.idents, c.puncts, c.groups, c.set_spans);
}

}  // namespace

int main(int argc, char** argv) {
  using varn::bench::Shape;
  uint32_t flags = 0;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--no-text") == 0) {
    flags = VARN_EXPAND_NO_TEXT;
    ++first;
  }
  if (argc - first == 2) {
    for (Shape shape : {Shape::LifetimeFree, Shape::Automatic, Shape::Marker}) {
      if (std::strcmp(argv[first], varn::bench::shape_name(shape)) != 0) continue;
      Calls calls;
      if (!count(varn::bench::definition(shape, std::strtoul(argv[first + 1], nullptr, 10)), flags, calls)) return 2;
      print((std::string(argv[first]) + " " + argv[first + 1]).c_str(), calls);
      return 0;
    }
  }
  if (argc - first < 1) {
    std::fprintf(stderr, "usage: bridge_calls [--no-text] SHAPE FIELDS | bridge_calls [--no-text] FILE...\n");
    return 2;
  }
  for (int i = first; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    Calls calls;
    if (!in || !count(std::string(std::istreambuf_iterator<char>(in), {}), flags, calls)) {
      std::fprintf(stderr, "bridge_calls: cannot count %s\n", argv[i]);
      return 2;
    }
    print(argv[i], calls);
  }
}
