//! Generic parameters as users write them: defaults (which an impl may not
//! repeat), const parameters, `?Sized`, parameters named as the generated
//! code's own (`F`), and bounds that name the type's own lifetime, which the
//! implementation does not declare: those become `'static` or higher-ranked
//! over the lifetime.

use std::marker::PhantomData;

use varn::Varnable;
use varn_tests::check_conversions;

#[derive(Varnable)]
struct Unsized<'a, T: ?Sized> {
    value: &'a T,
}

#[derive(Varnable)]
struct WhereCopy<'a, T>
where
    T: Copy,
{
    value: &'a T,
}

#[derive(Varnable)]
struct Defaults<'a, T = u8, const N: usize = 2> {
    items: [&'a T; N],
}

#[derive(Varnable)]
struct LifetimeFreeDefault<T = u8> {
    value: T,
}

#[test]
fn parameters_survive_conversion() {
    let text = String::from("unsized");
    let number = 3u8;
    // SAFETY: every stored value is converted back before `text` and
    // `number` are dropped.
    let stored: Unsized<'static, str> = unsafe { Varnable::make(Unsized { value: text.as_str() }) };
    assert_eq!(stored.transform_owned().value, "unsized");
    let stored: WhereCopy<'static, u8> = unsafe { Varnable::make(WhereCopy { value: &number }) };
    assert_eq!(*stored.transform().value, 3);
    let stored: Defaults<'static> = unsafe { Varnable::make(Defaults { items: [&number; 2] }) };
    assert_eq!(stored.transform().items, [&3, &3]);
    assert_eq!(LifetimeFreeDefault { value: 4u8 }.transform_owned().value, 4);
}

// Parameters named `F`, `_F` and `__F`, of a type and of a const: the
// callback parameter of `transform_mut` takes a name none of them has.

#[derive(Varnable, Clone, Debug, PartialEq)]
struct Callback<F: Clone> {
    f: F,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
struct Parser<'a, F, _F> {
    input: &'a str,
    state: F,
    other: _F,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
#[varn(prove_covariance_manually)]
struct ManualParser<'a, F, const _F: usize> {
    tokens: Vec<&'a str>,
    state: F,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
enum Step<'a, __F, F> {
    Done(__F),
    Next(&'a str, F),
}

#[test]
fn parameters_named_f_convert() {
    let text = String::from("f g");
    let (f, g) = text.split_at(1);
    check_conversions!(Callback<u8>, Callback { f: 1 }, |c: &mut Callback<u8>| c.f = 2);
    check_conversions!(Parser<'static, u8, char>, Parser { input: f, state: 1, other: 'x' }, |p: &mut Parser<
        u8,
        char,
    >| p.state = 2);
    check_conversions!(
        ManualParser<'static, u8, 3>,
        ManualParser { tokens: vec![f, g], state: 1 },
        |p: &mut ManualParser<u8, 3>| p.tokens.reverse()
    );
    check_conversions!(Step<'static, u8, u16>, Step::Next(g, 2), |s: &mut Step<u8, u16>| *s = Step::Done(1));
}

// Bounds that name the lifetime: outlives bounds, and traits whose methods
// take or give data of the lifetime, for every lifetime here.

/// Hands out pieces of text borrowed for `'a`.
trait Source<'a> {
    fn piece(&self, text: &'a str) -> &'a str;
}

/// Relates data of two lifetimes, to sit beside a binder of its own.
trait Pair<'a, 'b> {
    fn pick(&self, first: &'a str, second: &'b str) -> &'a str;
}

#[derive(Clone, Debug, PartialEq)]
struct Head(usize);

impl<'a> Source<'a> for Head {
    fn piece(&self, text: &'a str) -> &'a str {
        &text[..self.0]
    }
}

impl<'a, 'b> Pair<'a, 'b> for Head {
    fn pick(&self, first: &'a str, _: &'b str) -> &'a str {
        &first[..self.0]
    }
}

#[derive(Varnable, Clone, Debug, PartialEq)]
struct Outlives<'a, T: Clone + 'a> {
    value: &'a T,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
struct WhereOutlives<'a, T>
where
    T: 'a,
{
    value: &'a T,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
struct Reader<'a, S: Source<'a>> {
    text: &'a str,
    source: S,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
struct WhereReader<'a, S>
where
    S: Source<'a> + Clone,
{
    text: &'a str,
    source: S,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
struct BesideBinder<'a, P: for<'b> Pair<'a, 'b>> {
    text: &'a str,
    pair: P,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
struct WhereBinder<'a, P>
where
    for<'b> P: Pair<'a, 'b>,
{
    text: &'a str,
    pair: P,
}

// The bound's own binder takes the lifetime: one on the predicate would
// nest another.
#[derive(Varnable, Clone, Debug, PartialEq)]
struct WhereBoundBinder<'a, P>
where
    P: for<'b> Pair<'a, 'b>,
{
    text: &'a str,
    pair: P,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
struct BorrowedIterates<'a, T>
where
    &'a T: IntoIterator<Item = &'a u8>,
{
    items: &'a T,
}

#[derive(Varnable, Clone, Debug, PartialEq)]
#[varn(prove_covariance_manually)]
struct ManualReader<'a, S: Source<'a> + 'a, F: Fn(&'a str) -> bool> {
    words: Vec<&'a str>,
    source: S,
    keep: PhantomData<F>,
}

/// Uses the bounds through the value at the shorter lifetime.
fn first_piece<'a, S: Source<'a>>(reader: &Reader<'a, S>) -> &'a str {
    reader.source.piece(reader.text)
}

#[test]
fn bounds_naming_the_lifetime_convert() {
    let text = String::from("alpha beta");
    let number = 7u16;
    let bytes = vec![1u8, 2];
    check_conversions!(Outlives<'static, u16>, Outlives { value: &number }, |_: &mut Outlives<u16>| {});
    check_conversions!(WhereOutlives<'static, u16>, WhereOutlives { value: &number }, |_: &mut WhereOutlives<u16>| {});
    check_conversions!(Reader<'static, Head>, Reader { text: &text, source: Head(2) }, |r: &mut Reader<Head>| r
        .source =
        Head(3));
    check_conversions!(
        WhereReader<'static, Head>,
        WhereReader { text: &text, source: Head(2) },
        |r: &mut WhereReader<Head>| r.source.0 += 1
    );
    check_conversions!(
        BesideBinder<'static, Head>,
        BesideBinder { text: &text, pair: Head(1) },
        |b: &mut BesideBinder<Head>| b.pair = Head(4)
    );
    check_conversions!(
        WhereBinder<'static, Head>,
        WhereBinder { text: &text, pair: Head(1) },
        |b: &mut WhereBinder<Head>| b.pair = Head(4)
    );
    check_conversions!(
        WhereBoundBinder<'static, Head>,
        WhereBoundBinder { text: &text, pair: Head(1) },
        |b: &mut WhereBoundBinder<Head>| b.pair = Head(4)
    );
    check_conversions!(
        BorrowedIterates<'static, Vec<u8>>,
        BorrowedIterates { items: &bytes },
        |_: &mut BorrowedIterates<Vec<u8>>| {}
    );
    check_conversions!(
        ManualReader<'static, Head, fn(&str) -> bool>,
        ManualReader { words: text.split(' ').collect(), source: Head(1), keep: PhantomData },
        |m: &mut ManualReader<Head, fn(&str) -> bool>| m.words.truncate(1)
    );

    // SAFETY: `stored` is only lent out while `text` lives.
    let stored: Reader<'static, Head> = unsafe { Reader::make(Reader { text: &text, source: Head(5) }) };
    assert_eq!(first_piece(stored.transform()), "alpha");
    let stored: BesideBinder<'static, Head> =
        unsafe { BesideBinder::make(BesideBinder { text: &text, pair: Head(2) }) };
    let lent = stored.transform();
    assert_eq!(lent.pair.pick(lent.text, "other"), "al");
}

/// The implementations apply to every lifetime.
#[test]
fn mended_implementations_are_general() {
    fn varnable_at_every_lifetime<T: for<'a> Varnable<'a>>() {}
    varnable_at_every_lifetime::<Reader<'static, Head>>();
    varnable_at_every_lifetime::<WhereBinder<'static, Head>>();
    varnable_at_every_lifetime::<ManualReader<'static, Head, fn(&str) -> bool>>();
    varnable_at_every_lifetime::<Parser<'static, u8, u8>>();
}
