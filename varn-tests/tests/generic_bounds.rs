//! Generic parameters as users write them: defaults (which an impl may not
//! repeat), const parameters, and `?Sized` bounds that do not name the
//! lifetime. Bounds that name the type's own lifetime are copied as written,
//! where that lifetime is not declared: tests/ui/lifetime_in_bounds.rs shows
//! what the user sees then.

use varn::Varnable;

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
