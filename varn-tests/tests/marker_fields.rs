//! Under the marker, a field covariant in the lifetime by its form, such as
//! a shared reference to a type of another crate, needs no `Varnable`
//! implementation: the compiler proves it, as it does a field marked
//! `#[varn(covariant)]`. Each type below stands for one that real crates
//! define (an object file reader, an XML reader, a WebAssembly validator),
//! with the marker that a `Cow` of its own tokens needs, and a field that
//! points at a type of another crate (`varn_tests_foreign`), for which the
//! orphan rule keeps anyone here from writing an implementation. Each
//! derives, and converts.

use std::borrow::Cow;
use std::collections::HashMap;
use std::sync::Mutex;

use varn::Varnable;
use varn_tests_foreign::{
    Abbreviations, BaseAddresses, ComponentState, InternRecGroup, MemArg, Module, NameAbbreviations, NamespaceResolver,
    SectionBaseAddresses, TypeList,
};

#[derive(Varnable, Debug, Clone, PartialEq)]
enum Tok<'a> {
    Word(&'a str),
    Number(i64),
}

/// Stores `value` at `'static`, lends it back at the borrow's lifetime, and
/// takes it back by value: `$check` sees the lent and the taken value.
macro_rules! converts {
    ($ty:ident, $value:expr, |$v:ident| $check:expr) => {{
        let value: $ty<'_> = $value;
        // SAFETY: `stored` is dropped before the data `value` borrows.
        let stored: $ty<'static> = unsafe { $ty::make(value) };
        {
            let $v: &$ty<'_> = stored.transform();
            assert!($check);
        }
        let taken: $ty<'_> = stored.transform_owned();
        let $v = &taken;
        assert!($check);
    }};
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct CfiEntriesIter<'bases> {
    tokens: Cow<'bases, [Tok<'bases>]>,
    bases: &'bases BaseAddresses,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct PartialFrameDescriptionEntry<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    bases: &'a BaseAddresses,
    offset: u64,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct PointerEncodingParameters<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    bases: &'a SectionBaseAddresses,
    address_size: u8,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct NameEntryIter<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    abbreviations: &'a NameAbbreviations,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct EntriesRaw<'abbrev> {
    tokens: Cow<'abbrev, [Tok<'abbrev>]>,
    abbreviations: &'abbrev Abbreviations,
    depth: isize,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct NamespaceBindingsIter<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    resolver: &'a NamespaceResolver,
    cursor: usize,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct NamespaceBindingsOfLevelIter<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    resolver: &'a NamespaceResolver,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct FlattenCx<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    component: &'a ComponentState,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct SubtypeArena<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    types: &'a TypeList,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct TypesRef<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    kind: TypesRefKind<'a>,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
enum TypesRefKind<'a> {
    Module(&'a Module),
    Component(&'a ComponentState, Cow<'a, [Tok<'a>]>),
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct MemAddr<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    memarg: &'a MemArg,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct TypeCanonicalizer<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    module: &'a dyn InternRecGroup,
}

/// Holds two of the others: it needs their implementations, which they
/// derive.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct SubtypeCx<'a> {
    a: SubtypeArena<'a>,
    b: SubtypeArena<'a>,
}

/// A shared reference to a lock: covariant in its lifetime, whatever the
/// lock holds.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Locked<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    lock: &'a Mutex<u8>,
}

/// A reference to a type parameter pins no `Output`: `T = &'static str`
/// converts.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct View<'a, T> {
    v: &'a T,
    toks: Cow<'a, [Tok<'a>]>,
}

/// Fields covariant, but not by their form, which the attribute has the
/// compiler prove.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Marked<'a> {
    tokens: Cow<'a, [Tok<'a>]>,
    #[varn(covariant)]
    maybe: Option<&'a MemArg>,
    #[varn(covariant)]
    by_name: HashMap<&'a str, &'a Module>,
    #[varn(covariant)]
    counted: Vec<(&'a TypeList, u32)>,
}

/// The attribute on variants' fields, and among a field's other
/// attributes.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
enum MarkedVariants<'a> {
    Words(Cow<'a, [Tok<'a>]>),
    Module {
        /// The module.
        #[varn(covariant)]
        module: Option<&'a Module>,
    },
}

#[test]
fn references_to_types_of_another_crate_derive_and_convert() {
    let text = String::from("x 7");
    let tokens = [Tok::Word(&text[..1]), Tok::Number(7)];
    let tokens = || Cow::Borrowed(&tokens[..]);
    let (bases, section) = (BaseAddresses { text: 16 }, SectionBaseAddresses { section: 32 });
    let (names, abbreviations) = (NameAbbreviations { codes: vec![1] }, Abbreviations { codes: vec![2, 3] });
    let resolver = NamespaceResolver { bindings: vec!["xml".into()] };
    let (component, types, module, memarg) =
        (ComponentState { depth: 4 }, TypeList { len: 5 }, Module { functions: 6 }, MemArg { offset: 8 });

    converts!(CfiEntriesIter, CfiEntriesIter { tokens: tokens(), bases: &bases }, |v| v.bases.text == 16
        && v.tokens.len() == 2);
    converts!(
        PartialFrameDescriptionEntry,
        PartialFrameDescriptionEntry { tokens: tokens(), bases: &bases, offset: 1 },
        |v| v.bases.text + v.offset == 17
    );
    converts!(
        PointerEncodingParameters,
        PointerEncodingParameters { tokens: tokens(), bases: &section, address_size: 8 },
        |v| v.bases.section == 32
    );
    converts!(NameEntryIter, NameEntryIter { tokens: tokens(), abbreviations: &names }, |v| v.abbreviations.codes
        == [1]);
    converts!(EntriesRaw, EntriesRaw { tokens: tokens(), abbreviations: &abbreviations, depth: -1 }, |v| v
        .abbreviations
        .codes
        .len()
        == 2);
    converts!(NamespaceBindingsIter, NamespaceBindingsIter { tokens: tokens(), resolver: &resolver, cursor: 0 }, |v| v
        .resolver
        .bindings[0]
        == "xml");
    converts!(
        NamespaceBindingsOfLevelIter,
        NamespaceBindingsOfLevelIter { tokens: tokens(), resolver: &resolver },
        |v| v.tokens[0] == Tok::Word("x")
    );
    converts!(FlattenCx, FlattenCx { tokens: tokens(), component: &component }, |v| v.component.depth == 4);
    converts!(SubtypeArena, SubtypeArena { tokens: tokens(), types: &types }, |v| v.types.len == 5);
    converts!(
        TypesRef,
        TypesRef { tokens: tokens(), kind: TypesRefKind::Module(&module) },
        |v| matches!(v.kind, TypesRefKind::Module(m) if m.functions == 6)
    );
    converts!(
        TypesRef,
        TypesRef { tokens: tokens(), kind: TypesRefKind::Component(&component, tokens()) },
        |v| matches!(&v.kind, TypesRefKind::Component(c, t) if c.depth == 4 && t.len() == 2)
    );
    converts!(MemAddr, MemAddr { tokens: tokens(), memarg: &memarg }, |v| v.memarg.offset == 8);
    converts!(TypeCanonicalizer, TypeCanonicalizer { tokens: tokens(), module: &types }, |v| v.module.groups() == 5);
    converts!(
        SubtypeCx,
        SubtypeCx {
            a: SubtypeArena { tokens: tokens(), types: &types },
            b: SubtypeArena { tokens: tokens(), types: &types }
        },
        |v| v.a.types.len + v.b.types.len == 10
    );
    let lock = Mutex::new(9);
    converts!(Locked, Locked { tokens: tokens(), lock: &lock }, |v| *v.lock.lock().unwrap() == 9);
}

#[test]
fn a_reference_to_a_type_parameter_takes_any_static_type() {
    let text = String::from("word");
    let inner: &'static str = "static";
    let toks = [Tok::Word(&text)];
    let view = View { v: &inner, toks: Cow::Borrowed(&toks[..]) };
    // SAFETY: `stored` is dropped before `text` and `toks`.
    let stored: View<'static, &'static str> = unsafe { View::make(view) };
    let lent: &View<'_, &'static str> = stored.transform();
    assert_eq!(*lent.v, "static");
    assert_eq!(lent.toks[0], Tok::Word("word"));
}

#[test]
fn fields_the_attribute_marks_derive_and_convert() {
    let text = String::from("m");
    let tokens = [Tok::Word(&text)];
    let (memarg, module, types) = (MemArg { offset: 1 }, Module { functions: 2 }, TypeList { len: 3 });
    let by_name = HashMap::from([(&text[..], &module)]);
    converts!(
        Marked,
        Marked {
            tokens: Cow::Borrowed(&tokens[..]),
            maybe: Some(&memarg),
            by_name: by_name.clone(),
            counted: vec![(&types, 4)]
        },
        |v| v.maybe.unwrap().offset == 1 && v.by_name["m"].functions == 2 && v.counted[0].0.len == 3
    );
    let words = MarkedVariants::Words(Cow::Borrowed(&tokens[..]));
    // SAFETY: `stored` is dropped before `text` and `module`.
    let stored: MarkedVariants<'static> = unsafe { MarkedVariants::make(words) };
    assert!(matches!(stored.transform(), MarkedVariants::Words(w) if w.len() == 1));
    // SAFETY: as above.
    let mut stored: MarkedVariants<'static> =
        unsafe { MarkedVariants::make(MarkedVariants::Module { module: Some(&module) }) };
    assert!(matches!(stored.transform(), MarkedVariants::Module { module: Some(m) } if m.functions == 2));
    stored.transform_mut(|v| *v = MarkedVariants::Module { module: None });
    assert!(matches!(stored.transform_owned(), MarkedVariants::Module { module: None }));
}
