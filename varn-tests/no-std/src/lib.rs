//! The derive in a `#![no_std]` crate that has no allocator either.
#![no_std]
#![deny(warnings)]

use core::marker::PhantomData;

use varn::Varnable;

#[derive(Varnable)]
pub struct Header<'a> {
    pub name: &'a str,
    pub value: &'a [u8],
}

#[derive(Varnable)]
pub enum Frame<'a, T> {
    Data(&'a [u8], T),
    Ping(u64),
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
pub struct Headers<'a> {
    pub first: Option<Header<'a>>,
    pub rest: [Option<&'a str>; 4],
    pub marker: PhantomData<&'a ()>,
}

/// Lends stored headers at the lifetime of the borrow.
#[must_use]
pub fn lend<'a>(headers: &'a Headers<'static>) -> &'a Headers<'a> {
    headers.transform()
}
