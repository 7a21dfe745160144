/*
 * Turns token streams into bytes and output buffers into strings. In the input form each token is
 * a tag byte and then a payload whose shape depends on its kind; the output form goes through
 * Writer, which is given the token count and a text bound up front. take_output copies the bytes
 * before it frees the buffer, so the caller must not use that buffer again.
 */
#include "tooling/wire_encoders.h"

#include <limits>
#include <stdexcept>
#include <string_view>

#include "wire/wire_records.h"
#include "wire/wire_writer.h"

namespace varn {

using namespace wire;

namespace {

// Shifts make the order little-endian on every host: 0x0102 becomes 02 01 00 00.
void put_u32(std::string& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                         static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  out.append(bytes, 4);
}

void put_text(std::string& out, std::string_view text) {
  if (text.size() > std::numeric_limits<uint32_t>::max())
    throw std::length_error("token text too long for the wire");
  put_u32(out, static_cast<uint32_t>(text.size()));
  out.append(text.data(), text.size());
}

// The payload that follows the tag in the input form.
void put_payload(std::string& out, const Token& t) {
  switch (t.kind) {
    case TokenKind::Ident:
      out += t.text;
      return;
    case TokenKind::Literal:
      put_text(out, t.text);
      return;
    case TokenKind::Punct:
      // Exactly one byte goes out, with `?` standing in when the text is empty.
      out += t.text.empty() ? '?' : t.text[0];
      return;
    case TokenKind::Open:
      out += static_cast<char>(t.delimiter);
      return;
    case TokenKind::Close:
    case TokenKind::End:
      return;
  }
}

}  // namespace

std::string encode_input(const TokenStream& tokens) {
  std::string out;
  for (const Token& t : tokens.tokens) {
    out += static_cast<char>(tag_of(t));
    put_payload(out, t);
  }
  return out;
}

VarnBuffer encode_output_tokens(const TokenStream& tokens) {
  Writer w(tokens.size(), max_output_text(tokens));
  for (const Token& t : tokens.tokens) w.full_record(t);
  return w.finish();
}

std::string take_output(VarnBuffer buffer) {
  if (buffer.data == nullptr) return "";
  std::string bytes(reinterpret_cast<const char*>(buffer.data), buffer.len);
  varn_buffer_free(buffer);
  return bytes;
}

}  // namespace varn
