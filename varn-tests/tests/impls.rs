//! The implementations for std types: each converts to the same type at
//! the shorter lifetime and back, keeping the value, and never drops or
//! leaks what it owns.

use std::borrow::Cow;
use std::collections::{BTreeMap, BTreeSet, VecDeque};
use std::ffi::CStr;
use std::marker::PhantomData;
use std::num::NonZeroU32;
use std::rc::Rc;
use std::sync::Arc;
use std::time::Duration;

use varn::Varnable;

/// `make` from a value borrowing local data, then `transform`,
/// `transform_mut` (with `change`, checked against a copy) and
/// `transform_owned`.
macro_rules! check {
    ($static_ty:ty, $value:expr) => {
        check!($static_ty, $value, |_: &mut _| {})
    };
    ($static_ty:ty, $value:expr, $change:expr) => {{
        let value = $value;
        let mut expected = Clone::clone(&value);
        // SAFETY: `stored` is converted back before the data it borrows
        // is dropped.
        let mut stored: $static_ty = unsafe { <$static_ty as Varnable>::make(value) };
        // Qualified calls: on a reference, method lookup would find the
        // pointee's implementation first.
        assert_eq!(*<$static_ty as Varnable>::transform(&stored), expected);
        $change(&mut expected);
        <$static_ty as Varnable>::transform_mut(&mut stored, $change);
        assert_eq!(<$static_ty as Varnable>::transform_owned(stored), expected);
    }};
}

/// The longest tuple with an implementation.
type Twelve = (u8, &'static str, char, u16, u32, u64, i8, i16, i32, i64, bool, Option<&'static str>);

#[test]
fn std_types_keep_their_values() {
    let text = String::from("one two");
    let (one, two) = text.split_at(3);
    let bytes = text.as_bytes();
    let c_text: &CStr = c"c";

    check!(u64, 7, |n: &mut u64| *n += 1);
    check!(char, 'x');
    check!((), ());
    check!(String, String::from("owned"), |s: &mut String| s.push('!'));
    check!(Duration, Duration::from_millis(5));
    check!(NonZeroU32, NonZeroU32::MIN);
    check!(Box<str>, Box::<str>::from("boxed"));
    check!(&'static str, one);
    check!(&'static [u8], bytes);
    check!(&'static CStr, c_text);
    check!(&'static &'static str, &two);
    check!(&'static [&'static str], &[one, two][..]);
    check!(Cow<'static, str>, Cow::Borrowed(one), |c: &mut Cow<str>| c.to_mut().push('!'));
    let words = [one];
    check!(Cow<'static, [&'static str]>, Cow::Borrowed(&words[..]), |c: &mut Cow<[&str]>| {
        c.to_mut().push("pushed");
    });
    check!(Cow<'static, CStr>, Cow::Borrowed(c_text));
    check!(Option<&'static str>, Some(one), |o: &mut Option<&str>| *o = None);
    check!(Result<&'static str, u8>, Ok(two));
    check!(Result<u8, &'static str>, Err(two));
    check!(Box<&'static str>, Box::new(one));
    check!(Box<[&'static str]>, vec![one, two].into_boxed_slice());
    check!(Vec<&'static str>, vec![one, two], |v: &mut Vec<&str>| v.reverse());
    check!(VecDeque<&'static str>, VecDeque::from([one]), |v: &mut VecDeque<&str>| v.push_front("x"));
    check!(BTreeMap<&'static str, Vec<&'static str>>, BTreeMap::from([(one, vec![two])]));
    check!(BTreeSet<&'static str>, BTreeSet::from([one, two]));
    check!(Rc<&'static str>, Rc::new(one));
    check!(Arc<&'static str>, Arc::new(two));
    check!(PhantomData<&'static str>, PhantomData);
    check!([&'static str; 2], [one, two], |a: &mut [&str; 2]| a.swap(0, 1));
    check!((&'static str,), (one,));
    check!(Twelve, (1, one, 'c', 2, 3, 4, -1, -2, -3, -4, true, Some(two)));
}

#[test]
fn ownership_moves_through_conversions() {
    let shared = Rc::new(());
    let value = vec![Rc::clone(&shared), Rc::clone(&shared)];
    // SAFETY: no borrowed data involved.
    let stored: Vec<Rc<()>> = unsafe { Varnable::make(value) };
    assert_eq!(Rc::strong_count(&shared), 3);
    let owned = (stored, Box::new(Rc::clone(&shared))).transform_owned();
    assert_eq!(Rc::strong_count(&shared), 4);
    drop(owned);
    assert_eq!(Rc::strong_count(&shared), 1);
}
