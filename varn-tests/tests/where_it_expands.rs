//! The generated code holds wherever it expands: names the user's code
//! shadows, `#[varn(crate = ...)]`, and the marker's shapes that depend on
//! what surrounds a field (`Self`, `#[repr(packed)]`, labels).
#![allow(non_camel_case_types)]

use varn::Varnable;
use varn_tests::check_conversions;

// A renamed dependency, and a facade module re-exporting the crate.
extern crate varn as varn_renamed;
mod facade {
    pub use varn;
}

// `Self` in a field type counts as the lifetime: recursive types.
#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct List<'a> {
    value: &'a str,
    next: Option<Box<Self>>,
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
enum Tree<'a, T> {
    Leaf(&'a T),
    Node { kids: Vec<Self>, parent: Option<&'a Self> },
}

// Packed structs are checked without a reference to a field.
#[derive(Varnable, Debug, PartialEq, Clone, Copy)]
#[varn(prove_covariance_manually)]
#[repr(packed)]
#[allow(clippy::repr_packed_without_abi)]
struct Packed<'a> {
    tag: u8,
    text: &'a str,
    count: u64,
}

#[derive(Varnable, Debug, PartialEq, Clone, Copy)]
#[varn(prove_covariance_manually)]
#[repr(C, packed(2))]
struct PackedTuple<'a, T: Copy>(u8, &'a [u32], T);

// Labels named like the lifetime keep their names.
#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct Labelled<'a> {
    looped: [&'a u8; 'a: { break 'a 2 }],
    counted: [&'a str; {
        let mut i = 0;
        'a: while i < 3 {
            i += 1;
            continue 'a;
        }
        i
    }],
}

// The same bound twice, and again in the where clause: each rewritten.
trait Source<'x> {}
impl Source<'_> for u8 {}

#[derive(Varnable, Debug, PartialEq, Clone)]
struct Repeated<'a, T: Source<'a> + Source<'a>>
where
    T: Source<'a>,
{
    from: &'a T,
}

// The derive's own attribute stays on the input's parameters.
#[derive(Varnable, Debug, PartialEq, Clone)]
struct Tagged<'a, #[varn(note)] T, #[cfg(any())] U, #[varn] const N: usize> {
    items: &'a [T; N],
}

// A type parameter named like a std trait or the crate.
#[derive(Varnable, Debug, PartialEq, Clone)]
struct Shadows<'a, FnOnce, Sized, varn> {
    call: &'a FnOnce,
    size: Sized,
    crate_name: varn,
}

mod local {
    // Local items named like the std traits and the crate.
    #![allow(dead_code)]
    pub trait Sized {}
    pub trait FnOnce<T> {}
    mod varn {}

    #[derive(::varn::Varnable, Debug, PartialEq, Clone)]
    pub struct Free {
        pub n: u32,
    }

    #[derive(::varn::Varnable, Debug, PartialEq, Clone)]
    pub struct Lent<'a> {
        pub s: &'a str,
    }
}

// `crate = ...`: a string or a bare path, alone or beside the marker.
#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(crate = "varn_renamed")]
struct Renamed<'a> {
    s: &'a str,
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(crate = crate::facade::varn)]
enum ThroughFacade<'a> {
    Word(&'a str),
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(crate = "crate::facade::varn", prove_covariance_manually)]
struct FacadeMarked<'a> {
    s: &'a str,
    next: Option<Box<Self>>,
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
#[varn(crate = ::varn_renamed)]
struct SeparateAttributes<'a>(&'a str);

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(crate = self::facade::varn)]
struct FreeThroughFacade(u8);

// From a macro: the path arrives as a fragment.
macro_rules! through {
    ($path:path) => {
        #[derive(Varnable, Debug, PartialEq, Clone)]
        #[varn(crate = $path)]
        struct FromMacro<'a>(&'a str);
    };
}
through!(crate::facade::varn);

#[test]
fn every_case_converts() {
    let text = String::from("alpha beta");
    let (alpha, beta) = text.split_at(5);
    let number = 7u8;

    let list = List { value: alpha, next: Some(Box::new(List { value: beta, next: None })) };
    check_conversions!(List<'static>, list, |l: &mut List| l.next = None);
    let leaf = Tree::Leaf(&number);
    let tree = Tree::Node { kids: vec![leaf.clone(), Tree::Leaf(&number)], parent: Some(&leaf) };
    check_conversions!(Tree<'static, u8>, tree, |t: &mut Tree<u8>| {
        if let Tree::Node { kids, .. } = t {
            kids.pop();
        }
    });

    check_conversions!(Packed<'static>, Packed { tag: 1, text: alpha, count: 9 }, |p: &mut Packed| p.count = 10);
    let words = [1u32, 2];
    check_conversions!(PackedTuple<'static, u16>, PackedTuple(3, &words, 4), |p: &mut PackedTuple<u16>| p.0 = 5);

    check_conversions!(
        Labelled<'static>,
        Labelled { looped: [&number; 2], counted: [alpha, beta, alpha] },
        |l: &mut Labelled| l.counted.reverse()
    );
    check_conversions!(Repeated<'static, u8>, Repeated { from: &number }, |_: &mut Repeated<u8>| {});
    let items = [1u16, 2, 3];
    check_conversions!(Tagged<'static, u16, 3>, Tagged { items: &items }, |_: &mut Tagged<u16, 3>| {});
    check_conversions!(
        Shadows<'static, u8, i32, char>,
        Shadows { call: &number, size: -1, crate_name: 'v' },
        |s: &mut Shadows<u8, i32, char>| s.size = 1
    );
    check_conversions!(local::Free, local::Free { n: 1 }, |f: &mut local::Free| f.n = 2);
    check_conversions!(local::Lent<'static>, local::Lent { s: alpha }, |l: &mut local::Lent| l.s = "changed");

    check_conversions!(Renamed<'static>, Renamed { s: alpha }, |r: &mut Renamed| r.s = "changed");
    check_conversions!(ThroughFacade<'static>, ThroughFacade::Word(alpha), |_: &mut ThroughFacade| {});
    check_conversions!(
        FacadeMarked<'static>,
        FacadeMarked { s: alpha, next: Some(Box::new(FacadeMarked { s: beta, next: None })) },
        |m: &mut FacadeMarked| m.next = None
    );
    check_conversions!(SeparateAttributes<'static>, SeparateAttributes(alpha), |s: &mut SeparateAttributes| {
        s.0 = "changed"
    });
    check_conversions!(FreeThroughFacade, FreeThroughFacade(1), |f: &mut FreeThroughFacade| f.0 = 2);
    check_conversions!(FromMacro<'static>, FromMacro(alpha), |f: &mut FromMacro| f.0 = "changed");
}
