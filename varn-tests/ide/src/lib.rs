//! Calls of what `#[derive(Varnable)]` writes, for rust-analyzer to
//! navigate from: each method of each output shape, and the associated
//! type through a path.

use varn::Varnable;

#[derive(Varnable, Clone)]
pub struct Plain<T: Clone> {
    pub value: T,
}

#[derive(Varnable)]
pub struct Borrowed<'a> {
    pub key: &'a str,
    pub count: u32,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
pub struct Marked<'a> {
    pub words: Vec<&'a str>,
}

pub type PlainOutput = <Plain<u8> as Varnable<'static>>::Output;

pub fn plain(mut plain: Plain<u8>) -> u8 {
    plain.transform_mut(|p| p.value += 1);
    let value = plain.transform().value;
    // SAFETY: nothing is borrowed.
    let plain = unsafe { Plain::make(plain.transform_owned()) };
    value + plain.value
}

pub fn borrowed(mut borrowed: Borrowed<'static>) -> u32 {
    borrowed.transform_mut(|b| b.count += 1);
    let count = borrowed.transform().count;
    // SAFETY: the key is 'static.
    let borrowed = unsafe { Borrowed::make(borrowed.transform_owned()) };
    count + borrowed.count
}

pub fn marked(mut marked: Marked<'static>) -> usize {
    marked.transform_mut(|m| m.words.clear());
    let words = marked.transform().words.len();
    // SAFETY: the words are 'static.
    let marked = unsafe { Marked::make(marked.transform_owned()) };
    words + marked.words.len()
}
