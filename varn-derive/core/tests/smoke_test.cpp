/*
 * Quotes and backslashes inside a Rust string literal must come out escaped.
 */
#include <gtest/gtest.h>

#include "error.h"

TEST(Smoke, RendersErrorLiteral) { EXPECT_EQ(varn::rust_string_literal("a\"b\\"), "\"a\\\"b\\\\\""); }
