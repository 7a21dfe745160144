//! Derived impls of every covariant shape compile, and their conversions
//! keep the values.

use std::borrow::Cow;
use std::marker::PhantomData;
use std::rc::Rc;

use varn::Varnable;
use varn_tests::check_conversions;

#[derive(Varnable, Debug, PartialEq, Clone)]
struct Unit;

#[derive(Varnable, Debug, PartialEq, Clone)]
struct Plain<T: Clone> {
    value: T,
    shared: Rc<String>,
}

#[derive(Varnable, Debug, PartialEq, Clone)]
struct Named<'a> {
    key: &'a str,
    line: u32,
}

#[derive(Varnable, Debug, PartialEq, Clone)]
struct Tuple<'a>(&'a str, Option<&'a [u8]>);

#[derive(Varnable, Debug, PartialEq, Clone)]
struct Generic<'a, T: PartialEq, U>
where
    U: Copy,
{
    borrowed: &'a T,
    copied: U,
}

#[derive(Varnable, Debug, PartialEq, Clone)]
struct ConstGeneric<'a, T, const N: usize> {
    items: [&'a T; N],
}

#[derive(Varnable, Debug, PartialEq, Clone)]
enum Shape<'a, T> {
    Empty,
    Word(&'a str),
    Pair { left: &'a T, right: T },
}

// Fields whose covariance the compiler cannot see through the type
// parameters of `Vec`, `Option` and `Cow`.
#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct Manual<'a, T> {
    words: Vec<&'a str>,
    note: Option<Cow<'a, str>>,
    nested: Vec<Named<'a>>,
    typed: Option<&'a T>,
    plain: T,
    marker: PhantomData<&'a ()>,
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
enum ManualEnum<'a> {
    Text(Cow<'a, str>),
    Tokens(Vec<Shape<'a, u8>>),
}

// Raw identifiers reach the derive as the compiler prints them (`r#type`).
#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct r#Raw<'a, r#T> {
    r#type: &'a r#T,
    r#match: Vec<&'a str>,
}

#[derive(Varnable, Debug, PartialEq, Clone)]
enum RawVariants<'a> {
    r#Some(&'a str),
    r#None { r#ref: u8 },
}

// Keywords as raw names, in the automatic shape.
#[allow(non_camel_case_types)]
#[derive(Varnable, Debug, PartialEq, Clone)]
struct r#struct<'a, T: Copy> {
    r#fn: &'a str,
    r#type: Option<RawVariants<'a>>,
    r#match: T,
}

#[test]
fn conversions_keep_values() {
    let text = String::from("alpha beta");
    let (alpha, beta) = text.split_at(5);
    let number = 7u16;

    check_conversions!(Unit, Unit, |_: &mut Unit| {});
    check_conversions!(Plain<i32>, Plain { value: 1, shared: Rc::new("s".into()) }, |p: &mut Plain<i32>| p.value += 1);
    check_conversions!(Named<'static>, Named { key: alpha, line: 1 }, |n: &mut Named| n.line = 2);
    check_conversions!(Tuple<'static>, Tuple(alpha, Some(beta.as_bytes())), |t: &mut Tuple| t.1 = None);
    check_conversions!(Generic<'static, u16, char>, Generic { borrowed: &number, copied: 'c' }, |g: &mut Generic<
        u16,
        char,
    >| g.copied = 'd');
    check_conversions!(ConstGeneric<'static, u16, 3>, ConstGeneric { items: [&number; 3] }, |c: &mut ConstGeneric<
        u16,
        3,
    >| c.items.swap(0, 2));
    for shape in [Shape::Empty, Shape::Word(alpha), Shape::Pair { left: &number, right: 3 }] {
        check_conversions!(Shape<'static, u16>, shape, |s: &mut Shape<u16>| {
            if let Shape::Pair { right, .. } = s {
                *right = 4;
            }
        });
    }
    check_conversions!(
        Manual<'static, u16>,
        Manual {
            words: vec![alpha, beta],
            note: Some(Cow::Borrowed(beta)),
            nested: vec![Named { key: beta, line: 3 }],
            typed: Some(&number),
            plain: 5,
            marker: PhantomData,
        },
        |m: &mut Manual<u16>| {
            m.words.reverse();
            m.note = Some(Cow::Owned("owned".into()));
        }
    );
    for value in [ManualEnum::Text(Cow::Borrowed(alpha)), ManualEnum::Tokens(vec![Shape::Word(beta)])] {
        check_conversions!(ManualEnum<'static>, value, |e: &mut ManualEnum| {
            if let ManualEnum::Tokens(tokens) = e {
                tokens.push(Shape::Empty);
            }
        });
    }
    let number = 7u8;
    check_conversions!(r#Raw<'static, u8>, r#Raw { r#type: &number, r#match: vec![alpha] }, |r: &mut r#Raw<u8>| {
        r.r#match.push("more")
    });
    for value in [RawVariants::r#Some(alpha), RawVariants::r#None { r#ref: 1 }] {
        check_conversions!(RawVariants<'static>, value, |_: &mut RawVariants| {});
    }
    check_conversions!(
        r#struct<'static, u8>,
        r#struct { r#fn: alpha, r#type: Some(RawVariants::r#Some(beta)), r#match: 1 },
        |s: &mut r#struct<u8>| s.r#match = 2
    );
}

#[test]
fn conversions_neither_drop_nor_leak() {
    let shared = Rc::new(String::from("counted"));
    let plain = Plain { value: (), shared: Rc::clone(&shared) };
    // SAFETY: no borrowed data involved.
    let stored = unsafe { <Plain<()> as Varnable>::make(plain) };
    let owned = stored.transform_owned();
    assert_eq!(Rc::strong_count(&shared), 2);
    drop(owned);
    assert_eq!(Rc::strong_count(&shared), 1);
}

/// Types without a lifetime convert to themselves.
#[test]
fn lifetime_free_types_are_their_own_output() {
    fn output_is_self<T: for<'a> Varnable<'a, Output = T>>() {}
    output_is_self::<Unit>();
    output_is_self::<Plain<String>>();
}
