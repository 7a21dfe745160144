//! Re-exports the do-nothing derive as `Varnable`, as varn re-exports its
//! derive.

pub use varn_bench_syn2_derive::Varnable;
