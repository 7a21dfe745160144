// Compiles only in edition 2015, where `async` and `dyn` are names: the
// snapshots beside it are compiled in the edition this crate declares.
fn main() {
    let async = 1;
    let dyn = async;
    assert_eq!(dyn, 1);
}
