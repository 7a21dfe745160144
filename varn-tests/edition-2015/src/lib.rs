//! The derive in an edition 2015 crate, where `async`, `await`, `dyn` and
//! `try` name types, fields, variants and modules, and the compiler hands
//! them to the derive as identifiers.
#![deny(warnings)]
#![allow(non_camel_case_types)]

extern crate varn;

use varn::Varnable;

#[derive(Varnable)]
pub struct try {
    pub try: u32,
}

#[derive(Varnable)]
pub struct async<'a> {
    pub await: &'a str,
    pub dyn: Option<&'a try>,
}

#[derive(Varnable)]
pub enum await<'a> {
    async(async<'a>),
    try { try: &'a [u8] },
    dyn,
}

pub mod dyn {
    pub type Bytes<'a> = &'a [u8];
    pub type Item = u8;
}

/// `dyn::Bytes<'a>` is a path here, not a trait object.
#[derive(Varnable)]
pub struct Paths<'a> {
    pub bytes: dyn::Bytes<'a>,
    pub items: Vec<::dyn::Item>,
}

/// Lends a stored value at the lifetime of the borrow.
pub fn lend<'a>(stored: &'a await<'static>) -> &'a await<'a> {
    stored.transform()
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn derived_impls_lend_the_values() {
        let stored = await::async(async { await: "x", dyn: Some(&try { try: 7 }) });
        match lend(&stored) {
            await::async(a) => {
                assert_eq!(a.await, "x");
                assert_eq!(a.dyn.map(|t| t.try), Some(7));
            }
            _ => unreachable!(),
        }
        let stored = Paths { bytes: b"ab", items: vec![1] };
        let lent: &Paths = stored.transform();
        assert_eq!(lent.bytes.len() + lent.items.len(), 3);
    }
}
