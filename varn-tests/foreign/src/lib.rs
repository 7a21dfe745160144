//! Types as other crates define them: without lifetimes, and without a
//! `Varnable` implementation, which the orphan rule keeps any user of them
//! from writing. Each stands for a type of a real crate that a covariant,
//! marked type holds by reference.

use std::sync::Mutex;

/// Base addresses of sections (as in an object file reader).
#[derive(Debug, Default)]
pub struct BaseAddresses {
    pub text: u64,
}

/// Addresses of one section.
#[derive(Debug, Default)]
pub struct SectionBaseAddresses {
    pub section: u64,
}

/// Abbreviations of a table of names.
#[derive(Debug, Default)]
pub struct NameAbbreviations {
    pub codes: Vec<u64>,
}

/// Abbreviations of a debugging unit.
#[derive(Debug, Default)]
pub struct Abbreviations {
    pub codes: Vec<u64>,
}

/// A resolver of XML namespaces.
#[derive(Debug, Default)]
pub struct NamespaceResolver {
    pub bindings: Vec<String>,
}

/// The state of a component (as in a WebAssembly validator).
#[derive(Debug, Default)]
pub struct ComponentState {
    pub depth: u32,
}

/// A list of types.
#[derive(Debug, Default)]
pub struct TypeList {
    pub len: usize,
}

/// A module.
#[derive(Debug, Default)]
pub struct Module {
    pub functions: u32,
}

/// A memory argument.
#[derive(Debug, Default, Clone, Copy)]
pub struct MemArg {
    pub offset: u64,
}

/// Interns recursion groups; held as a trait object.
pub trait InternRecGroup {
    fn groups(&self) -> usize;
}

impl InternRecGroup for TypeList {
    fn groups(&self) -> usize {
        self.len
    }
}

/// A lock, which is invariant in what it holds; shared behind a reference
/// it is covariant in the reference's lifetime all the same.
pub type Lock = Mutex<u8>;
