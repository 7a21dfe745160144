//! Tests only: the derive's compile-fail snapshots compiled in edition 2018,
//! in `tests/ui/`, beside those of edition 2021 in `varn-tests`.
