//! Re-exports the trivial derive as `Varnable`, as varn re-exports its
//! derive.

pub use varn_bench_trivial_derive::Varnable;
