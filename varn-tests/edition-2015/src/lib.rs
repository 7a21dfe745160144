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
/// Whatever the derive writes beside them is read in this edition too: the
/// type's own lifetime in one (`Box<'a + Named>`), and the copies of the
/// bounds, which a later edition would refuse (E0782).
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
        pub own_lifetime: Vec<Box<'a + Named>>,
        pub own_lifetime_last: Option<&'a (Named + 'a)>,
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

/// Bare trait objects under the marker: in fields that need only be
/// `'static`, in one the compiler proves covariant, and in fields and
/// bounds that need an implementation, which a type of this crate gives
/// whatever it holds.
pub mod marked_objects {
    #![allow(bare_trait_objects)]

    use bare_objects::Named;
    use varn::Varnable;

    /// A box that never lends what it holds at another lifetime.
    pub struct Opaque<T: ?Sized>(pub Box<T>);

    unsafe impl<'a, T: ?Sized + 'static> Varnable<'a> for Opaque<T> {
        type Output = Opaque<T>;

        fn transform(&'a self) -> &'a Opaque<T> {
            self
        }

        fn transform_owned(self) -> Opaque<T> {
            self
        }

        unsafe fn make(from: Opaque<T>) -> Self {
            from
        }

        fn transform_mut<F>(&'a mut self, f: F)
        where
            F: 'static + for<'b> FnOnce(&'b mut Opaque<T>),
        {
            f(self)
        }
    }

    #[derive(Varnable)]
    #[varn(prove_covariance_manually)]
    pub struct Marked<'a, T: AsRef<Named + Sync>>
    where
        T: 'static + Send,
    {
        #[varn(covariant)]
        pub name: &'a (Named + 'a),
        pub boxed: Box<Named>,
        pub pairs: Vec<(T, Box<Named + Send>)>,
        pub opaque: Option<(Opaque<Named>, &'a str)>,
        pub generic: Option<(T, Opaque<Named + Sync>, &'a str)>,
    }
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
            own_lifetime: vec![Box::new("own")],
            own_lifetime_last: None,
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
        assert_eq!(lent_objects_own(&stored_objects_own()), "own");
    }

    fn stored_objects_own() -> bare_objects::Objects<'static> {
        fn default_name() -> Box<dyn bare_objects::Named> {
            Box::new("returned")
        }
        bare_objects::Objects {
            name: "objects",
            boxed: vec![],
            sendable: Box::new("sendable"),
            parenthesised: &"parenthesised",
            in_tuple: (1, Box::new("in tuple")),
            in_array: [Box::new("in array")],
            returned: default_name,
            higher_ranked: Box::new(|s: &str| s.len()),
            in_binding: None,
            own_lifetime: vec![Box::new("own")],
            own_lifetime_last: Some(&"last"),
        }
    }

    fn lent_objects_own<'a>(stored: &'a bare_objects::Objects<'static>) -> &'a str {
        let lent: &bare_objects::Objects<'a> = stored.transform();
        lent.own_lifetime[0].name()
    }

    #[test]
    fn bare_trait_objects_under_the_marker_lend_the_values() {
        use bare_objects::Named;
        use marked_objects::*;

        #[derive(Varnable)]
        struct Shared(&'static str);
        impl AsRef<dyn Named + Sync> for Shared {
            fn as_ref(&self) -> &(dyn Named + Sync + 'static) {
                &self.0
            }
        }
        let stored: Marked<'static, Shared> = Marked {
            name: &"name",
            boxed: Box::new("boxed"),
            pairs: vec![(Shared("pair"), Box::new("sent"))],
            opaque: Some((Opaque(Box::new("opaque")), "text")),
            generic: Some((Shared("generic"), Opaque(Box::new("shared")), "more")),
        };
        let lent: &Marked<Shared> = stored.transform();
        assert_eq!((lent.name.name(), lent.boxed.name()), ("name", "boxed"));
        assert_eq!(lent.pairs[0].0.as_ref().name(), "pair");
        assert_eq!(lent.opaque.as_ref().map(|o| (o.0 .0.name(), o.1)), Some(("opaque", "text")));
        assert_eq!(
            lent.generic.as_ref().map(|g| (g.0.as_ref().name(), g.1 .0.name(), g.2)),
            Some(("generic", "shared", "more"))
        );
    }
}
