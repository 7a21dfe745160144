// The definitions the core's benchmarks expand: one struct of N fields in
// each output shape.
#pragma once

#include <cstddef>
#include <string>

namespace varn::bench {

enum class Shape { LifetimeFree, Automatic, Marker };

inline const char* shape_name(Shape s) {
  switch (s) {
    case Shape::LifetimeFree: return "lifetime_free";
    case Shape::Automatic: return "automatic";
    case Shape::Marker: return "marker";
  }
  return "?";
}

// Field types as they show up in borrowed-data records; the lifetime-free
// shape gets the same types with `'static` in place of the parameter.
inline const char* const kFieldTypes[] = {
    "&'a str",
    "Vec<T>",
    "Option<Cow<'a, [u8]>>",
    "u32",
    "std::collections::BTreeMap<u64, &'a [u8]>",
    "[u8; 16]",
    "Option<Box<(u16, &'a str)>>",
};

inline std::string field_type(Shape shape, size_t i) {
  std::string ty = kFieldTypes[i % (sizeof kFieldTypes / sizeof kFieldTypes[0])];
  if (shape != Shape::LifetimeFree) return ty;
  for (size_t at = ty.find("'a"); at != std::string::npos; at = ty.find("'a", at))
    ty.replace(at, 2, "'static");
  return ty;
}

inline std::string definition(Shape shape, size_t fields) {
  std::string s = "/// A record of ";
  s += std::to_string(fields);
  s += " fields.\n";
  if (shape == Shape::Marker) s += "#[varn(prove_covariance_manually)]\n";
  s += shape == Shape::LifetimeFree ? "pub struct Record<T: Clone> {\n"
                                    : "pub struct Record<'a, T: Clone> {\n";
  for (size_t i = 0; i < fields; ++i)
    s += "    pub field_" + std::to_string(i) + ": " + field_type(shape, i) + ",\n";
  s += "}\n";
  return s;
}

}  // namespace varn::bench
