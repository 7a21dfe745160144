//! Derives that go through varn-derive's wire and then throw the result
//! away, so that the crate they expand in compiles as if they were absent:
//!
//! - `BenchNop`: returns nothing, reads nothing (what any derive costs).
//! - `BenchEcho`: encodes the input, hands it to the core's wire decoder and
//!   encoder (`varn_bench_echo`), rebuilds the answer: encode + crossing +
//!   rebuild of an input-sized stream.
//! - `BenchBridge`: the real derive's path (`varn_derive_expand`), its
//!   output rebuilt: encode + core + rebuild of the real output.
//!
//! Two more return what they rebuild, for what the compiler then does with
//! it: `BenchExpand` is the real derive through this crate's copy of the
//! bridge; `BenchExpandCallSite` the same tokens with every span the plain
//! call site.
//!
//! With `VARN_BENCH_LOG=FILE` in the compiler's environment each invocation
//! appends `name encode_ns call_ns rebuild_ns drop_ns` to FILE.

#[path = "../../../varn-derive/src/ffi.rs"]
mod ffi;
#[path = "../../../varn-derive/src/wire.rs"]
#[allow(dead_code)]
mod wire;

use std::io::Write;
use std::time::Instant;

use proc_macro::TokenStream;

#[proc_macro_derive(BenchNop, attributes(varn))]
pub fn bench_nop(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}

#[proc_macro_derive(BenchEcho, attributes(varn))]
pub fn bench_echo(input: TokenStream) -> TokenStream {
    through_wire("echo", input, bench_ffi::echo)
}

#[proc_macro_derive(BenchBridge, attributes(varn))]
pub fn bench_bridge(input: TokenStream) -> TokenStream {
    through_wire("bridge", input, |bytes| ffi::expand(bytes, wire::parse_keeps_call_site()))
}

#[proc_macro_derive(BenchExpand, attributes(varn))]
pub fn bench_expand(input: TokenStream) -> TokenStream {
    let mut encoded = wire::Input::encode(input);
    let output = ffi::expand(encoded.bytes(), wire::parse_keeps_call_site());
    encoded.decode_output(output.as_slice()).unwrap_or_else(|m| panic!("{}", m))
}

#[proc_macro_derive(BenchExpandCallSite, attributes(varn))]
pub fn bench_expand_call_site(input: TokenStream) -> TokenStream {
    let mut encoded = wire::Input::encode(input);
    let output = bench_ffi::expand_call_site(encoded.bytes());
    encoded.decode_output(output.as_slice()).unwrap_or_else(|m| panic!("{}", m))
}

fn through_wire(name: &str, input: TokenStream, call: fn(&[u8]) -> ffi::Output) -> TokenStream {
    let start = Instant::now();
    let mut encoded = wire::Input::encode(input);
    let encoded_at = Instant::now();
    let output = call(encoded.bytes());
    let called_at = Instant::now();
    let rebuilt = encoded.decode_output(output.as_slice()).unwrap_or_else(|m| panic!("{}", m));
    let rebuilt_at = Instant::now();
    drop(rebuilt);
    drop(output);
    drop(encoded);
    log(name, [start, encoded_at, called_at, rebuilt_at, Instant::now()]);
    TokenStream::new()
}

/// Appends `name encode_ns call_ns rebuild_ns drop_ns` to $VARN_BENCH_LOG.
fn log(name: &str, at: [Instant; 5]) {
    let Some(path) = std::env::var_os("VARN_BENCH_LOG") else {
        return;
    };
    let ns: Vec<String> = at.windows(2).map(|w| (w[1] - w[0]).as_nanos().to_string()).collect();
    let line = format!("{} {}\n", name, ns.join(" "));
    let mut file = std::fs::OpenOptions::new().create(true).append(true).open(path).unwrap();
    file.write_all(line.as_bytes()).unwrap();
}

/// The bench-only entry points of echo.cpp, beside the core's own.
mod bench_ffi {
    use super::ffi::{Output, VarnBuffer};

    extern "C" {
        fn varn_bench_echo(input: *const u8, len: usize) -> VarnBuffer;
        fn varn_bench_expand_call_site(input: *const u8, len: usize) -> VarnBuffer;
    }

    pub fn echo(input: &[u8]) -> Output {
        // SAFETY: as for `varn_derive_expand`: `len` bytes read, nothing
        // thrown across the call.
        Output::new(unsafe { varn_bench_echo(input.as_ptr(), input.len()) })
    }

    pub fn expand_call_site(input: &[u8]) -> Output {
        // SAFETY: as for `echo`.
        Output::new(unsafe { varn_bench_expand_call_site(input.as_ptr(), input.len()) })
    }
}
