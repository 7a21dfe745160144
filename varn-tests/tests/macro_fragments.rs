//! Types declared by `macro_rules!`: the compiler hands fragments such as
//! `$vis:vis` or `$t:ty` to the derive inside invisible groups, which must
//! parse as what they stand for.

use varn::Varnable;

macro_rules! record {
    (
        $(#[$meta:meta])*
        $vis:vis struct $name:ident<$lt:lifetime, $param:ident: $bound:path> {
            $($field_vis:vis $field:ident: $ty:ty),* $(,)?
        }
    ) => {
        $(#[$meta])*
        #[derive(Varnable)]
        $vis struct $name<$lt, $param: $bound> {
            $($field_vis $field: $ty),*
        }
    };
}

record! {
    /// A record declared through a macro.
    #[derive(Debug, PartialEq)]
    pub struct Record<'r, T: Clone> {
        pub key: &'r str,
        value: Option<&'r T>,
        count: [u8; 1 + 1],
    }
}

macro_rules! discriminants {
    ($name:ident, $t:ty, $first:expr, $second:literal) => {
        #[derive(Varnable, Debug, PartialEq)]
        #[repr(u8)]
        enum $name<'a> {
            Borrowed(&'a $t) = $first,
            Plain = $second,
        }
    };
}

discriminants!(Kind, str, 1 + 1, 7);

#[test]
fn macro_declared_types_convert() {
    let text = String::from("key");
    let record = Record { key: text.as_str(), value: Some(&5u8), count: [1, 2] };
    // SAFETY: `stored` is converted back before `text` is dropped.
    let stored: Record<'static, u8> = unsafe { Varnable::make(record) };
    assert_eq!(stored.transform().key, "key");
    assert_eq!(stored.transform_owned(), Record { key: "key", value: Some(&5), count: [1, 2] });

    // SAFETY: as above.
    let stored: Kind<'static> = unsafe { Varnable::make(Kind::Borrowed(text.as_str())) };
    assert_eq!(*stored.transform(), Kind::Borrowed("key"));
    assert_eq!(Kind::Plain.transform_owned(), Kind::Plain);
}
