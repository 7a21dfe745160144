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

/// Trait objects as this edition writes them, without `dyn`, and with their
/// lifetime first: `Box<'static + Named>` is `Box<dyn Named + 'static>`.
///
/// In fields their lifetime is `'static`, not the type's own: a field that
/// names `'a` is copied into the derive's field check, where rustc takes a
/// bare trait object for one of a later edition and refuses it (E0782).
pub mod bare_objects {
    // The lints ask for the `dyn` that this edition does without, and for
    // no parentheses around a bound.
    #![allow(bare_trait_objects, unused_parens)]

    use varn::Varnable;

    pub trait Named {
        fn name(&self) -> &str;
    }

    impl Named for &str {
        fn name(&self) -> &str {
            self
        }
    }

    #[derive(Varnable)]
    pub struct Objects<'a> {
        pub name: &'a str,
        pub boxed: Vec<Box<'static + Named>>,
        pub sendable: Box<'static + Named + Send>,
        pub parenthesised: &'static ('static + (Named) + Sync),
        pub in_tuple: (u8, Box<'static + Named>),
        pub in_array: [Box<'static + Named>; 1],
        pub returned: fn() -> Box<'static + Named>,
        pub higher_ranked: Box<'static + for<'b> Fn(&'b str) -> usize>,
        pub in_binding: Option<Box<Iterator<Item = Box<'static + Named>>>>,
    }

    /// A name that lends itself as a trait object of any lifetime.
    pub struct Name(pub &'static str);

    impl<'a> AsRef<'a + Named> for Name {
        fn as_ref(&self) -> &('a + Named) {
            &self.0
        }
    }

    #[derive(Varnable)]
    pub struct Bounded<'a, T: AsRef<'a + Named>>
    where
        'a + Named: Named,
    {
        pub name: &'a T,
    }

    // A lifetime fragment before the `+`.
    macro_rules! with_object {
        ($name:ident, $lt:lifetime) => {
            #[derive(Varnable)]
            pub struct $name<'a> {
                pub name: &'a str,
                pub object: Box<$lt + Named>,
            }
        };
    }

    with_object!(Fragment, 'static);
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

    #[test]
    fn bare_trait_objects_lend_the_values() {
        use bare_objects::*;

        fn default_name() -> Box<dyn Named> {
            Box::new("returned")
        }
        let stored = Objects {
            name: "objects",
            boxed: vec![Box::new("boxed")],
            sendable: Box::new("sendable"),
            parenthesised: &"parenthesised",
            in_tuple: (1, Box::new("in tuple")),
            in_array: [Box::new("in array")],
            returned: default_name,
            higher_ranked: Box::new(|s: &str| s.len()),
            in_binding: Some(Box::new(vec![Box::new("bound") as Box<dyn Named>].into_iter())),
        };
        let lent: &Objects = stored.transform();
        let names = [
            lent.name,
            lent.boxed[0].name(),
            lent.sendable.name(),
            lent.parenthesised.name(),
            lent.in_tuple.1.name(),
            lent.in_array[0].name(),
        ];
        assert_eq!(names, ["objects", "boxed", "sendable", "parenthesised", "in tuple", "in array"]);
        assert_eq!((lent.returned)().name(), "returned");
        assert_eq!((lent.higher_ranked)("four"), 4);
        let mut owned = stored.transform_owned();
        let bound = owned.in_binding.as_mut().and_then(|items| items.next());
        assert_eq!(bound.map(|b| b.name().to_string()), Some("bound".to_string()));

        static NAME: Name = Name("name");
        let stored: Bounded<'static, Name> = Bounded { name: &NAME };
        let lent: &Bounded<Name> = stored.transform();
        assert_eq!(lent.name.as_ref().name(), "name");

        let stored = Fragment { name: "fragment", object: Box::new("object") };
        let lent: &Fragment = stored.transform();
        assert_eq!((lent.name, lent.object.name()), ("fragment", "object"));
    }
}
