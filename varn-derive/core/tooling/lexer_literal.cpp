// Literals: numbers, and the character, byte, string, byte string and C
// string literals in their quoted and raw forms, each checked as the
// compiler checks it before a macro sees it.
#include <string>
#include <string_view>
#include <utility>

#include "tooling/lexer_internal.h"

namespace varn::lexing {

// A number: the compiler's scan, then the checks it makes on the result.
bool Lexer::lex_number(size_t start) {
  enum class Base { Binary = 2, Octal = 8, Decimal = 10, Hexadecimal = 16 };
  Base base = Base::Decimal;
  bool empty_int = false;
  const char32_t first = cur_.bump();
  if (first == '0') {
    switch (cur_.peek()) {
      case 'b':
        base = Base::Binary;
        cur_.bump();
        empty_int = !cur_.eat_digits(is_ascii_digit);
        break;
      case 'o':
        base = Base::Octal;
        cur_.bump();
        empty_int = !cur_.eat_digits(is_ascii_digit);
        break;
      case 'x':
        base = Base::Hexadecimal;
        cur_.bump();
        empty_int = !cur_.eat_digits(is_hex_digit);
        break;
      default: cur_.eat_digits(is_ascii_digit); break;
    }
  } else {
    cur_.eat_digits(is_ascii_digit);
  }
  const size_t digits_end = cur_.pos();

  bool is_float = false;
  bool empty_exponent = false;
  auto eat_exponent = [&] {
    cur_.bump();  // e or E
    if (cur_.peek() == '+' || cur_.peek() == '-') cur_.bump();
    empty_exponent = !cur_.eat_digits(is_ascii_digit);
  };
  // `1.` is a float unless a range (`1..`), a field or method (`1.foo`)
  // or `1._` follows; `x.0.1` thus holds the float `0.1`, as in the compiler.
  char32_t c = cur_.peek();
  if (!empty_int && c == '.' && cur_.peek(1) != '.' && !is_id_start(cur_.peek(1))) {
    is_float = true;
    cur_.bump();
    if (is_ascii_digit(cur_.peek())) {
      cur_.eat_digits(is_ascii_digit);
      if (cur_.peek() == 'e' || cur_.peek() == 'E') eat_exponent();
    }
  } else if (!empty_int && (c == 'e' || c == 'E')) {
    is_float = true;
    eat_exponent();
  }
  cur_.eat_identifier();  // the suffix

  if (empty_int) return fail(start, "no valid digits found for number");
  if (empty_exponent) return fail(start, "expected at least one digit in exponent");
  if (is_float && base != Base::Decimal) {
    const char* name = base == Base::Binary  ? "binary"
                       : base == Base::Octal ? "octal"
                                             : "hexadecimal";
    return fail(start, std::string(name) + " float literal is not supported");
  }
  if (base == Base::Binary || base == Base::Octal) {
    const char max_digit = base == Base::Binary ? '1' : '7';
    for (size_t i = start + 2; i < digits_end; ++i) {
      if (src_[i] > max_digit && src_[i] != '_') {
        return fail(
            i, "invalid digit for a base " + std::to_string(static_cast<int>(base)) + " literal");
      }
    }
  }
  push(make_literal(cur_.slice(start)), start, cur_.pos());
  return true;
}

// A literal between quotes, `prefix` letters after `start`.
bool Lexer::lex_quoted(size_t start, size_t prefix, LiteralKind kind) {
  cur_.seek(start + prefix + 1);  // past the prefix and the opening quote
  const size_t body_begin = cur_.pos();
  const bool terminated = is_single_quoted(kind) ? scan_single_quoted() : scan_double_quoted();
  if (!terminated) return fail(start, unterminated_message(kind));
  return finish_literal(start, body_begin, cur_.pos() - 1, kind);
}

// Up to and past the closing `'`. Like the compiler, gives up at a `/` or
// a line break, so a stray apostrophe reports near where it is.
bool Lexer::scan_single_quoted() {
  if (cur_.peek(1) == '\'' && cur_.peek() != '\\') {
    cur_.bump();
    cur_.bump();
    return true;
  }
  for (;;) {
    char32_t c = cur_.peek();
    if (c == '\'') {
      cur_.bump();
      return true;
    }
    if (c == kEof || c == '/' || (c == '\n' && cur_.peek(1) != '\'')) return false;
    if (c == '\\') cur_.bump();
    cur_.bump();
  }
}

// Up to and past the closing `"`: the first quote after an even run of
// backslashes (an odd run escapes it). Bytes suffice, as neither
// character occurs inside a multi-byte one.
bool Lexer::scan_double_quoted() {
  const size_t body_begin = cur_.pos();
  for (size_t p = body_begin;;) {
    size_t quote = src_.find('"', p);
    if (quote == std::string_view::npos) {
      cur_.seek(src_.size());
      return false;
    }
    size_t backslashes = 0;
    while (quote - backslashes > body_begin && src_[quote - backslashes - 1] == '\\')
      ++backslashes;
    if (backslashes % 2 == 0) {
      cur_.seek(quote + 1);
      return true;
    }
    p = quote + 1;
  }
}

// `r"…"`, `r#"…"#` and so on, with `prefix` letters before the `#`s.
bool Lexer::lex_raw_string(size_t start, size_t prefix, LiteralKind kind) {
  cur_.seek(start + prefix);
  cur_.eat_while([](char32_t c) { return c == '#'; });
  const size_t hashes = cur_.pos() - start - prefix;
  const char32_t quote = cur_.peek();
  if (quote == kEof) return fail(start, unterminated_message(kind));
  if (quote != '"') {
    return fail(cur_.pos(),
                "found invalid character; only `#` is allowed in raw string delimitation: " +
                    describe_char(quote));
  }
  if (hashes > kMaxRawStringHashes) {
    return fail(start,
                "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, "
                "but found " +
                    std::to_string(hashes));
  }
  const size_t body_begin = cur_.pos() + 1;
  // Each `"` either closes the literal or is passed over together with
  // the `#`s after it, so every byte is looked at once.
  for (size_t p = body_begin;;) {
    size_t quote_at = src_.find('"', p);
    if (quote_at == std::string_view::npos) return fail(start, unterminated_message(kind));
    size_t q = quote_at + 1;
    while (q < src_.size() && q - quote_at - 1 < hashes && src_[q] == '#') ++q;
    if (q - quote_at - 1 == hashes) {
      cur_.seek(q);
      return finish_literal(start, body_begin, quote_at, kind);
    }
    p = q;
  }
}

// Takes the suffix, checks the body and pushes the literal that began at
// `start`; the cursor is just past its closing delimiter.
bool Lexer::finish_literal(size_t start, size_t body_begin, size_t body_end, LiteralKind kind) {
  cur_.eat_identifier();  // the suffix
  std::string_view body = src_.substr(body_begin, body_end - body_begin);
  BodyCheck problem = is_raw(kind) ? check_raw_body(body, kind) : check_quoted_body(body, kind);
  if (problem) {
    size_t at =
        problem->offset == BodyError::kWholeLiteral ? start : body_begin + problem->offset;
    return fail(at, std::move(problem->message));
  }
  push(make_literal(without_crlf(cur_.slice(start))), start, cur_.pos());
  return true;
}

}  // namespace varn::lexing
