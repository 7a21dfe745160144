//! Shortening the lifetime of borrowed-data types, safely and without copies.
//!
//! A type such as `Record<'a>` that borrows from a buffer is usually kept
//! as `Record<'static>` where a lifetime cannot be named (in a cache, a
//! `dyn Any`, a self-referential holder), and handed out as `Record<'a>` for
//! as long as the real data lives. [`Varnable`] is the trait that does that
//! conversion: `Self` is the `'static` form, [`Varnable::Output`] the form
//! with the lifetime `'a`.
//!
//! With the `derive` feature (on by default), `use varn::Varnable;` brings
//! both the trait and `#[derive(Varnable)]`:
//!
//! ```
//! use varn::Varnable;
//!
//! #[derive(Varnable, Debug, PartialEq)]
//! struct Record<'a> {
//!     key: &'a str,
//!     fields: [&'a str; 2],
//! }
//!
//! let line = String::from("id name");
//! let mut parts = line.split(' ');
//! let record = Record { key: parts.next().unwrap(), fields: ["x", parts.next().unwrap()] };
//! // Stored as the 'static form, lent back out with the buffer's lifetime.
//! // SAFETY: `stored` is only lent out while `line` is alive.
//! let stored: Record<'static> = unsafe { Record::make(record) };
//! let lent: &Record<'_> = stored.transform();
//! assert_eq!(lent.fields[1], "name");
//! ```
//!
//! # When a type qualifies
//!
//! `#[derive(Varnable)]` takes a struct or an enum:
//! - without a lifetime parameter, always: `Output` is `Self` and every
//!   conversion hands its argument back;
//! - with one lifetime parameter, when the type is covariant in it: the
//!   generated `transform` returns the `'static` form where the shorter form
//!   is expected, so the compiler itself proves covariance, and a type that
//!   is not covariant does not compile (see [Errors](#errors));
//! - with two or more lifetime parameters, never.
//!
//! Type and const parameters may stand beside the lifetime. The
//! implementation requires every type parameter to be `'static`: what the
//! type borrows, it borrows through its one lifetime parameter.
//!
//! # The marker: `#[varn(prove_covariance_manually)]`
//!
//! The compiler works out covariance from the definitions of the field
//! types, and it takes a type to be invariant in any parameter that reaches
//! an associated type. `Cow` is the common case: `Cow<'a, B>` holds a
//! `<B as ToOwned>::Owned`, so a `Cow` whose borrowed type itself carries the
//! lifetime, such as `Cow<'a, [Token<'a>]>` or `Cow<'a, [&'a str]>`, makes
//! the field, and every type that holds it, invariant to the compiler,
//! although shortening both lifetimes at once is sound. The marker beside the
//! derive has the derive check each field on its own instead:
//!
//! ```
//! use std::borrow::Cow;
//! use varn::Varnable;
//!
//! #[derive(Varnable, Clone)]
//! enum Token<'a> {
//!     Word(&'a str),
//!     Number(i64),
//! }
//!
//! #[derive(Varnable)]
//! #[varn(prove_covariance_manually)]
//! struct Query<'a, M> {
//!     tokens: Cow<'a, [Token<'a>]>,
//!     meta: M,
//! }
//!
//! fn lend<'s>(query: &'s Query<'static, u32>) -> &'s Query<'s, u32> {
//!     query.transform()
//! }
//! # let tokens = vec![Token::Word("id"), Token::Number(7)];
//! # let query = Query { tokens: Cow::Owned(tokens), meta: 1 };
//! # assert_eq!(lend(&query).tokens.len(), 2);
//! ```
//!
//! Without the marker, the same definition is refused:
//!
//! ```compile_fail
//! # use std::borrow::Cow;
//! # use varn::Varnable;
//! # #[derive(Varnable, Clone)]
//! # enum Token<'a> {
//! #     Word(&'a str),
//! #     Number(i64),
//! # }
//! #[derive(Varnable)]
//! struct Query<'a, M> {
//!     tokens: Cow<'a, [Token<'a>]>,
//!     meta: M,
//! }
//! ```
//!
//! A type that needed the marker passes the need on: a field of type
//! `Query<'a, M>`, whether `Query` is defined in the same crate or in
//! another one, makes its container invariant to the compiler too, and the
//! container takes the marker as well. A lifetime outside the `Cow`'s
//! borrowed type needs nothing: `Cow<'a, str>`, `Cow<'a, [T]>`,
//! `Option<Cow<'a, T>>` and `Vec<&'a T>` derive without the marker, whatever
//! `T` is.
//!
//! Under the marker, the implementation converts by reinterpretation and
//! the compiler checks every field instead, in one of three ways:
//! - **a field covariant in the lifetime by its form** is proven by the
//!   compiler's own variance: the field at `'static` is taken as the field
//!   at the shorter lifetime, which compiles only if it is covariant. Its
//!   form is that the lifetime stands only as the lifetime of shared
//!   references, and inside what shared references, `*const` pointers,
//!   slices, arrays and tuples hold, with no path, `fn` pointer, trait
//!   object argument, `&mut` or `*mut` around it, and no `Self` or macro in
//!   the type: `&'a Foreign`, `&'a dyn Trait`, `&'a [&'a str]`,
//!   `(&'a str, u32)`. Such a field needs no implementation, and adds
//!   nothing to the `where` clause, so a reference to a type of another
//!   crate, which no implementation can be written for, derives;
//! - **a field marked `#[varn(covariant)]`** is proven the same way, whatever
//!   its type: `Option<&'a Foreign>`, `HashMap<&'a str, &'a Foreign>`,
//!   `Vec<(&'a Foreign, u32)>`. A field so marked that is not covariant gets
//!   rustc's "lifetime may not live long enough" at the field, as a type
//!   without the marker does; on a `Cow` whose borrowed type holds the
//!   lifetime, which the compiler can never prove, the derive says to drop
//!   the attribute. On a type without the marker the attribute changes
//!   nothing, since the compiler proves every field there;
//! - **any other field whose type uses the lifetime** must, with the
//!   lifetime set to `'static`, implement `Varnable` (see
//!   [What implements `Varnable`](#what-implements-varnable); a type of
//!   your own derives it). If it uses a type parameter, it adds its
//!   requirement to the implementation's `where` clause, so the
//!   implementation exists only for the type arguments that meet it
//!   (`Vec<&'a T>` asks `Vec<&'static T>: Varnable<'a, Output = Vec<&'a T>>`,
//!   which every `T` without lifetimes meets);
//!
//! and every field whose type does not use the lifetime must be `'static`.
//! `Self` in a field type stands for the type with its lifetime, so a
//! recursive field such as `Option<Box<Self>>` or `Vec<Self>` is checked as
//! one that uses the lifetime, through the implementation being defined; it
//! adds nothing to the `where` clause, where it would ask for that
//! implementation.
//!
//! ```
//! use std::borrow::Cow;
//! use std::collections::HashMap;
//! use varn::Varnable;
//!
//! // As a type of another crate would be: no `Varnable`, and none can be
//! // written for it there.
//! pub struct Abbreviations(Vec<u64>);
//!
//! #[derive(Varnable, Clone)]
//! enum Token<'a> {
//!     Word(&'a str),
//!     Number(i64),
//! }
//!
//! #[derive(Varnable)]
//! #[varn(prove_covariance_manually)]
//! struct Entries<'a> {
//!     tokens: Cow<'a, [Token<'a>]>,
//!     // Covariant by its form: the compiler proves it.
//!     abbreviations: &'a Abbreviations,
//!     // Covariant, but not by its form: the attribute has the compiler
//!     // prove it, where `Varnable` would be asked of `Abbreviations`.
//!     #[varn(covariant)]
//!     by_name: HashMap<&'a str, &'a Abbreviations>,
//! }
//!
//! fn lend<'s>(entries: &'s Entries<'static>) -> &'s Entries<'s> {
//!     entries.transform()
//! }
//! # static ABBREVIATIONS: Abbreviations = Abbreviations(Vec::new());
//! # let entries = Entries { tokens: Cow::Borrowed(&[]), abbreviations: &ABBREVIATIONS, by_name: HashMap::new() };
//! # assert!(lend(&entries).by_name.is_empty() && lend(&entries).abbreviations.0.is_empty());
//! ```
//!
//! Why each form is covariant, and why the proof holds: a shared reference
//! `&'a U` may be used as a `&'b U'` for any shorter `'b` and any `U'` that
//! `U` may be used as, since nothing can be written through it; a `*const U`
//! likewise in `U`; a slice or array of `U`, and a tuple, are as covariant
//! as their elements, as they hold nothing else that names a lifetime (an
//! array's length is a constant); and these compose, a covariant place
//! inside a covariant place being covariant. A `&'a mut U` whose `U` names
//! no lifetime is covariant in `'a` too, with nothing else to shorten. What
//! a path names depends on its definition, a `fn` pointer is contravariant
//! in what it takes, a trait object is invariant in its arguments, and a
//! `&mut` or `*mut` is invariant in what it points at: none of them is a
//! form. The form only decides that no implementation is asked for: the
//! check that stands in its place, like the one the attribute asks for, is
//! the compiler's, which accepts the field at `'static` as the field at the
//! shorter lifetime only if the field's type is covariant in it. So
//! `&'a Cell<&'a u8>`, `&'a mut &'a u8`, `*mut &'a u8`, `&'a fn(&'a u8)`,
//! `&'a dyn Trait<'a>` and `&'a <T as Trait<'a>>::Assoc` are still refused:
//! each has no implementation, and with `#[varn(covariant)]` each is refused
//! at the field by the compiler's variance.
//!
//! # Errors
//!
//! What rustc prints when a type is refused, and what to do about it. The
//! messages are those of rustc 1.95 (the wording varies a little between
//! versions); the tests compile each example below and compare the lines
//! quoted here with what rustc prints.
//!
//! ## "lifetime may not live long enough", at a field
//!
//! The type is not covariant in its lifetime, or rustc cannot see that it is.
//! The first error points at the first field that keeps the lifetime from
//! being shortened, and its notes name the type inside that field that is
//! invariant; its label reads "assignment requires that `'varn` must outlive
//! `'static`", in a struct and in an enum's variant alike. `'varn` is the
//! derive's name for the shorter lifetime. A second error with the same
//! message follows at `#[derive(Varnable)]`: the implementation's own, for
//! the type as a whole, labelled "returning this value requires that `'varn`
//! must outlive `'static`", with the note that the type "is invariant over
//! the parameter `'a`". rustc reports that one for two of the
//! implementation's methods and shows it once, so cargo counts one error
//! more than it shows ("could not compile … due to 3 previous errors" under
//! two). Only the first error tells which field to change.
//!
//! **The note names `Cow`.** The type is covariant, but rustc cannot see it:
//!
//! ```compile_fail
//! use std::borrow::Cow;
//! use varn::Varnable;
//!
//! #[derive(Varnable, Clone)]
//! enum Token<'a> {
//!     Word(&'a str),
//!     Number(i64),
//! }
//!
//! #[derive(Varnable)]
//! struct Query<'a> {
//!     tokens: Cow<'a, [Token<'a>]>,
//! }
//! ```
//!
//! ```text
//! error: lifetime may not live long enough
//!   --> src/lib.rs:12:5
//! 12 |     tokens: Cow<'a, [Token<'a>]>,
//!    |     ^^^^^^ assignment requires that `'varn` must outlive `'static`
//!    = note: requirement occurs because of the type `Cow<'_, [Token<'_>]>`, which makes the generic argument `[Token<'_>]` invariant
//!    = note: the enum `Cow<'a, B>` is invariant over the parameter `B`
//! ```
//!
//! A `Cow` whose borrowed type holds the lifetime is invariant to rustc (see
//! [the marker](#the-marker-varnprove_covariance_manually)). Add
//! `#[varn(prove_covariance_manually)]` beside the derive: the derive then
//! checks each field on its own, and `Query` derives as it stands.
//!
//! **The note names `Cell`, `RefCell`, `UnsafeCell` or a mutable reference.**
//! The type can never be `Varnable`: through such a field, a shorter-lived
//! reference could be stored where the longer-lived one is kept.
//!
//! ```compile_fail
//! use std::cell::Cell;
//! use varn::Varnable;
//!
//! #[derive(Varnable)]
//! struct Counter<'a> {
//!     name: &'a str,
//!     hits: Cell<&'a u8>,
//! }
//! ```
//!
//! ```text
//! error: lifetime may not live long enough
//!  --> src/lib.rs:7:5
//! 7 |     hits: Cell<&'a u8>,
//!   |     ^^^^ assignment requires that `'varn` must outlive `'static`
//!   = note: requirement occurs because of the type `Cell<&u8>`, which makes the generic argument `&u8` invariant
//!   = note: the struct `Cell<T>` is invariant over the parameter `T`
//! ```
//!
//! The marker does not help here. Change the field so that it holds no
//! borrow that can be replaced (`Cell<u8>`, an index into the borrowed data),
//! or keep the type out of what needs `Varnable`.
//!
//! **No note at all: a function pointer or a boxed closure.** A
//! `fn(&'a str)`, or a `Box<dyn Fn(&'a str) + 'a>`, takes only strings that
//! live for `'a`; at a shorter lifetime it would be handed shorter-lived
//! ones:
//!
//! ```compile_fail
//! use varn::Varnable;
//!
//! #[derive(Varnable)]
//! struct Handler<'a> {
//!     name: &'a str,
//!     on_event: fn(&'a str),
//! }
//! ```
//!
//! ```text
//! error: lifetime may not live long enough
//!  --> src/lib.rs:6:5
//! 6 |     on_event: fn(&'a str),
//!   |     ^^^^^^^^ assignment requires that `'varn` must outlive `'static`
//! ```
//!
//! ```compile_fail
//! use varn::Varnable;
//!
//! #[derive(Varnable)]
//! struct Boxed<'a> {
//!     name: &'a str,
//!     on_event: Box<dyn Fn(&'a str) + 'a>,
//! }
//! ```
//!
//! ```text
//! error: lifetime may not live long enough
//!  --> src/lib.rs:6:5
//! 6 |     on_event: Box<dyn Fn(&'a str) + 'a>,
//!   |     ^^^^^^^^ assignment requires that `'varn` must outlive `'static`
//! ```
//!
//! A callback that takes a string of any lifetime, `fn(&str)` or
//! `Box<dyn Fn(&str) + 'a>`, names the type's lifetime only where it is
//! covariant, and `Handler` then derives. So does a closure held in a type
//! parameter, `struct Handler<'a, F: Fn(&'a str)>`: its bound becomes one
//! for every lifetime, `F: for<'a> Fn(&'a str)` (see [Limits](#limits)).
//!
//! ## E0277 under the marker: "… does not implement `Varnable`"
//!
//! With `#[varn(prove_covariance_manually)]`, a field whose type uses the
//! lifetime, unless it is covariant by its form or marked
//! `#[varn(covariant)]`, must implement `Varnable` with the lifetime set to
//! `'static` (see [the marker](#the-marker-varnprove_covariance_manually)).
//! The error points at the field's type:
//!
//! ```compile_fail
//! use std::borrow::Cow;
//! use varn::Varnable;
//!
//! struct Opaque<'a>(&'a str);
//!
//! #[derive(Varnable)]
//! #[varn(prove_covariance_manually)]
//! struct Query<'a> {
//!     words: Cow<'a, [&'a str]>,
//!     extra: Opaque<'a>,
//! }
//! ```
//!
//! ```text
//! error[E0277]: `Opaque<'static>` does not implement `Varnable`, so its lifetime cannot be shortened
//!   --> src/lib.rs:10:12
//! 10 |     extra: Opaque<'a>,
//!    |            ^^^^^^^^^^ not `Varnable`
//!    = note: for a type of your own, add `#[derive(Varnable)]` to its definition
//!    = note: types with interior mutability (`Cell`, `RefCell`, `Mutex`, atomics), `&mut` and function pointers taking the lifetime are not covariant in it: a type holding one can never be `Varnable`
//!    = note: std types such as `HashMap`, `HashSet` and `PathBuf` implement it with varn's `std` feature (on by default)
//!    = note: under `#[varn(prove_covariance_manually)]`, a field whose type has no implementation and cannot have one (a type of another crate) can be proven by the compiler instead: put `#[varn(covariant)]` on the field
//! ```
//!
//! A type of your own gets its implementation from the derive. A type of
//! another crate that has none cannot get one there, but needs none where
//! the compiler can prove the field covariant: a shared reference to it is
//! covariant by its form, and any other covariant field holding it can be
//! marked `#[varn(covariant)]`, as the last note says: `extra` above
//! derives as `#[varn(covariant)] extra: Opaque<'a>` (see the example of
//! [the marker](#the-marker-varnprove_covariance_manually)).
//!
//! Wrapping the type in one of your own that derives `Varnable` without the
//! marker works too. See [What implements `Varnable`](#what-implements-varnable)
//! for the std types; when the type inside a container lacks an
//! implementation, a note names the container too ("required for
//! `Vec<Opaque<'static>>` to implement `Varnable<'varn>`").
//!
//! ## "derive(Varnable) cannot have multiple lifetime parameters"
//!
//! The derive's own error, at the generics:
//!
//! ```compile_fail
//! use varn::Varnable;
//!
//! #[derive(Varnable)]
//! struct Pair<'a, 'b, T> {
//!     left: &'a T,
//!     right: &'b T,
//! }
//! ```
//!
//! ```text
//! error: derive(Varnable) cannot have multiple lifetime parameters
//!  --> src/lib.rs:4:12
//! 4 | struct Pair<'a, 'b, T> {
//!   |            ^^^^^^^^^^^
//! ```
//!
//! A type with one lifetime for all its borrows (`Pair<'a, T>`) derives.
//!
//! ## "nesting too deep"
//!
//! A definition whose types, expressions or brackets nest more than 512
//! levels deep, at the level that goes too far:
//!
//! ```text
//! error: nesting too deep: this definition nests deeper than the derive supports
//! ```
//!
//! ## Bounds that rustc refuses
//!
//! A bound that names the type's lifetime is rewritten for the
//! implementation (see [Limits](#limits)); rustc refuses three forms of it.
//! The lifetime only in an associated-type binding:
//!
//! ```compile_fail
//! use varn::Varnable;
//!
//! #[derive(Varnable)]
//! struct Items<'a, I: Iterator<Item = &'a u8>> {
//!     bytes: &'a [u8],
//!     iter: I,
//! }
//! ```
//!
//! ```text
//! error[E0582]: binding for associated type `Item` references lifetime `'a`, which does not appear in the trait input types
//!  --> src/lib.rs:4:30
//! 4 | struct Items<'a, I: Iterator<Item = &'a u8>> {
//!   |                              ^^^^^^^^^^^^^
//! ```
//!
//! A type lifetime named `'varn`, like the implementation's own, in a bound:
//!
//! ```compile_fail
//! use varn::Varnable;
//!
//! trait Source<'s> {}
//!
//! #[derive(Varnable)]
//! struct Reader<'varn, S: Source<'varn>> {
//!     text: &'varn str,
//!     source: S,
//! }
//! ```
//!
//! ```text
//! error[E0496]: lifetime name `'varn` shadows a lifetime name that is already in scope
//!  --> src/lib.rs:6:15
//! 6 | struct Reader<'varn, S: Source<'varn>> {
//!   |               ^^^^^ lifetime `'varn` already in scope
//! ```
//!
//! A where predicate whose bounded type names the lifetime while a bound has
//! a binder of its own:
//!
//! ```compile_fail
//! use varn::Varnable;
//!
//! trait Source<'s> {}
//!
//! #[derive(Varnable)]
//! struct Nested<'a, T>
//! where
//!     &'a T: for<'b> Source<'b>,
//! {
//!     value: &'a T,
//! }
//! ```
//!
//! ```text
//! error[E0316]: nested quantification of lifetimes
//!  --> src/lib.rs:8:12
//! 8 |     &'a T: for<'b> Source<'b>,
//!   |            ^^^^^^^^^^^^^^^^^^
//! ```
//!
//! Rename a lifetime called `'varn`. For the other two, put the bound on
//! the functions or impls that need it rather than on the type.
//!
//! ## A union
//!
//! The derive panics, and rustc reports the panic at `#[derive(Varnable)]`:
//!
//! ```compile_fail
//! use varn::Varnable;
//!
//! #[derive(Varnable)]
//! union Bits {
//!     int: u32,
//!     float: f32,
//! }
//! ```
//!
//! ```text
//! error: proc-macro derive panicked
//!  --> src/lib.rs:3:10
//! 3 | #[derive(Varnable)]
//!   |          ^^^^^^^^
//!   = help: message: failed to create the structure view of the type: unexpected unsupported untagged union
//! ```
//!
//! # Limits
//!
//! - **One lifetime parameter at most**: "derive(Varnable) cannot have
//!   multiple lifetime parameters".
//! - **No unions**: a union cannot be checked field by field; the derive
//!   panics with "failed to create the structure view of the type:
//!   unexpected unsupported untagged union".
//! - **Nesting**: a definition whose types, expressions or brackets nest
//!   more than 512 levels deep gets the error "nesting too deep: this
//!   definition nests deeper than the derive supports" at the level that
//!   goes too far. For much deeper definitions rustc's own parser overflows
//!   its stack before the derive runs. Attributes and macro invocations are
//!   not parsed by the derive and may nest deeper.
//! - **Bounds that name the type's lifetime** cannot name it in the
//!   implementation, where the type stands at `'static`: a bound `T: 'a`
//!   becomes `T: 'static`, and a bound `R: Read<'a>` becomes the
//!   higher-ranked `R: for<'a> Read<'a>` (so `R` must read for every
//!   lifetime). rustc refuses three forms all the same:
//!   - the lifetime only inside an associated-type binding or a `Fn` return
//!     type in a bound, such as `I: Iterator<Item = &'a u8>`: error E0582,
//!     "binding for associated type `Item` references lifetime `'a`, which
//!     does not appear in the trait input types";
//!   - an input lifetime named `'varn`, like the implementation's own, in
//!     such a bound: error E0496, "lifetime name `'varn` shadows a lifetime
//!     name that is already in scope";
//!   - a where predicate whose bounded type names the lifetime while one of
//!     its bounds has a binder of its own, such as
//!     `&'a T: for<'b> Tr<'b>`: made higher-ranked it would nest one binder
//!     in another, error E0316, "nested quantification of lifetimes".
//! - **Macro invocations in field types under the marker**: the derive
//!   replaces the lifetime in every field type but cannot see into a macro's
//!   tokens, so a field such as `text!('a)` leaves `'a` undeclared (error
//!   E0261). A type alias (`type Text<'a> = text!('a);`) serves instead.
//!   Without the marker such fields need nothing.
//!
//! A type parameter named `F` is fine: the generated method's own type
//! parameter takes a name that the input does not use.
//!
//! # Naming the crate: `#[varn(crate = ...)]`
//!
//! The generated code names the trait by the absolute path
//! `::varn::Varnable`, which holds wherever the derive expands, whatever
//! the surrounding code calls `varn`, as long as the crate depends on
//! `varn` under that name. A crate that reaches `varn` another way says how,
//! in the derive's attribute on the type: `#[varn(crate = path)]` makes the
//! generated code name `path::Varnable`. The path is written bare
//! (`crate = my_facade::varn`) or as a string (`crate = "my_facade::varn"`),
//! and may share the attribute with the marker
//! (`#[varn(crate = "my_facade::varn", prove_covariance_manually)]`). What
//! follows `crate =` must be a path; anything else is an error at what was
//! written: "`crate` takes the path of the varn crate".
//!
//! The two usual cases are a dependency renamed in `Cargo.toml`
//! (`varn2 = { package = "varn", version = "0.1" }`, then
//! `#[varn(crate = varn2)]`) and a facade: a crate that re-exports `varn`
//! for its users, so that they need no dependency of their own. Its macros
//! name the re-export through `$crate`:
//!
//! ```ignore
//! // my_facade/src/lib.rs
//! pub use varn;
//!
//! #[macro_export]
//! macro_rules! record {
//!     ($name:ident) => {
//!         #[derive($crate::varn::Varnable)]
//!         #[varn(crate = $crate::varn)]
//!         pub struct $name<'a> {
//!             pub text: &'a str,
//!         }
//!     };
//! }
//!
//! // A user's crate, which depends on my_facade only:
//! my_facade::record!(Line);
//! ```
//!
//! Users that write the derive themselves name the same path. Here a
//! module stands for the facade crate, and one in it for its `varn`:
//!
//! ```
//! mod my_facade {
//!     pub mod varn {
//!         pub use ::varn::Varnable;
//!     }
//! }
//!
//! use my_facade::varn::Varnable;
//!
//! #[derive(Varnable)]
//! #[varn(crate = my_facade::varn, prove_covariance_manually)]
//! struct Line<'a> {
//!     text: &'a str,
//!     next: Option<Box<Self>>,
//! }
//!
//! let first = Line { text: "first", next: Some(Box::new(Line { text: "second", next: None })) };
//! let shortened: Line<'_> = first.transform_owned();
//! assert_eq!(shortened.next.unwrap().text, "second");
//! ```
//!
//! # Building
//!
//! The derive (the `varn-derive` package) is written in C++ and compiled by
//! its build script, so building it needs a C++17 compiler: g++ or clang++,
//! or MSVC on Windows; the `CXX` environment variable selects one. Without
//! one the build stops with "varn-derive needs a C++17 compiler (g++ or
//! clang++, or MSVC on Windows); set CXX to choose one". Without the
//! `derive` feature this crate needs no C++ compiler.
//!
//! # What implements `Varnable`
//!
//! Besides derived types, `Varnable` is implemented for what fields hold:
//! - types without lifetimes, as their own `Output`: integers, floats,
//!   `bool`, `char`, `()`, `Duration`, `Ordering`, the `NonZero` integers,
//!   `RangeFull`, `String`, `Box<str>`, `Rc<str>`, `Arc<str>`, `PathBuf`,
//!   `OsString`, `Instant`, `SystemTime`;
//! - `&'static str`, `&'static CStr`, `&'static Path` and `&'static OsStr`
//!   (and their `Cow`s), shortened to `&'a str` and so on;
//! - containers, mapping each element `T` to `T::Output`: `&'static T`,
//!   `&'static [T]`, `Cow<'static, T>`, `Cow<'static, [T]>`, `Option`,
//!   `Result`, `PhantomData`, arrays, tuples up to twelve elements, the
//!   ranges and `Bound`, `Wrapping`, `Reverse`, `ManuallyDrop`, `Box`,
//!   `Box<[T]>`, `Vec`, `VecDeque`, `BTreeMap`, `BTreeSet`, `BinaryHeap`,
//!   `LinkedList`, `Rc`, `Rc<[T]>`, `Arc`, `Arc<[T]>`, and `HashMap` and
//!   `HashSet`, whose hasher is kept as it is.
//!
//! A reference maps its pointee rather than keeping it: `&'a Cell<&'a u8>`
//! can only have its outer lifetime shortened, so it has no implementation,
//! and a field of that type is refused under
//! `#[varn(prove_covariance_manually)]`. A field that is a shared reference
//! to a type without an implementation, `&'a Foreign` or `&'a T` of a type
//! parameter, needs none under the marker: it is covariant by its form,
//! and the compiler proves it (see [the marker](#the-marker-varnprove_covariance_manually)).
//!
//! There is no implementation for `&mut T`, `Cell`, `RefCell`, function
//! pointers or any other type that is not covariant.
//!
//! # Features
//! - `derive` (default): re-exports the derive macro from `varn-derive`.
//! - `std` (default, and `alloc` with it): implementations for `HashMap`,
//!   `HashSet`, `Path`, `OsStr`, `PathBuf`, `OsString`, `Instant` and
//!   `SystemTime`.
//! - `alloc` (default through `std`): implementations for `String`, `Box`,
//!   `Vec`, `Rc`, `Cow` and the other `alloc` types. Without it the crate
//!   needs only `core`.

#![no_std]

#[cfg(feature = "alloc")]
extern crate alloc;
#[cfg(feature = "std")]
extern crate std;

#[cfg(feature = "derive")]
pub use varn_derive::Varnable;

mod impls;

/// A type whose one lifetime parameter can be shortened: `Self` is the type
/// at `'static`, `Output` the same type at `'a`.
///
/// # Safety
///
/// An implementation is sound only when
/// - `Output` is `Self` with its lifetime parameter set to `'a` (a type
///   without a lifetime parameter has `Output = Self`), so both have the
///   same layout, and
/// - `Self` is covariant in that lifetime: a value at `'static` may be used
///   at any shorter `'a`.
///
/// The derive checks both: it refuses to compile for a type that is not
/// covariant. Implementations written by hand must uphold them.
///
/// # Why `Sized`
///
/// `Output` is an ordinary associated type and so is `Sized`; since it is
/// `Self` up to a lifetime, `Self` is sized too. Stating it as a supertrait
/// lets [`transform_owned`](Self::transform_owned) and
/// [`make`](Self::make) move `Self` by value without `where Self: Sized` on
/// each method, and makes the `where Self: Sized` that the derive writes on
/// impls of lifetime-free types a bound that always holds. Those impls also
/// write `fn transform(&self) -> &Self::Output` with elided lifetimes: a
/// method that accepts any borrow is more general than the trait's
/// `&'a self`, which the compiler accepts without a warning.
#[diagnostic::on_unimplemented(
    message = "`{Self}` does not implement `Varnable`, so its lifetime cannot be shortened",
    label = "not `Varnable`",
    note = "for a type of your own, add `#[derive(Varnable)]` to its definition",
    note = "types with interior mutability (`Cell`, `RefCell`, `Mutex`, atomics), `&mut` and function \
            pointers taking the lifetime are not covariant in it: a type holding one can never be `Varnable`",
    note = "std types such as `HashMap`, `HashSet` and `PathBuf` implement it with varn's `std` feature \
            (on by default)",
    note = "under `#[varn(prove_covariance_manually)]`, a field whose type has no implementation and cannot have \
            one (a type of another crate) can be proven by the compiler instead: put `#[varn(covariant)]` on the field"
)]
pub unsafe trait Varnable<'a>: Sized + 'static {
    /// `Self` with its lifetime parameter set to `'a`.
    type Output: 'a;

    /// Views the value at the shorter lifetime `'a`.
    fn transform(&'a self) -> &'a Self::Output;

    /// Converts the value to its form at the shorter lifetime `'a`.
    fn transform_owned(self) -> Self::Output;

    /// Converts a value at `'a` back to the `'static` form.
    ///
    /// # Safety
    ///
    /// This lengthens the lifetime back to `'static`: the caller must make
    /// sure that the result is not used after the data borrowed for `'a` is
    /// gone (for instance by only ever handing it out again through
    /// [`transform`](Self::transform), bounded by the owner of that data).
    unsafe fn make(from: Self::Output) -> Self;

    /// Lends the value at the shorter lifetime `'a` to `f` for changes.
    ///
    /// `f` is `'static` and must work for any borrow, so it cannot store
    /// anything that lives only for `'a` into the `'static` value.
    fn transform_mut<F>(&'a mut self, f: F)
    where
        F: 'static + for<'b> FnOnce(&'b mut Self::Output);
}
