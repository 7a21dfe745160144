// Compiles only in edition 2018: `async fn` needs 2018 or later, and from
// 2021 on a `pat` fragment takes in or-patterns, so none may be followed by
// `|`. The snapshots beside it are compiled in the edition this crate
// declares.
macro_rules! either {
    ($first:pat | $second:pat) => {
        matches!(2, $first | $second)
    };
}

async fn nothing() {}

fn main() {
    drop(nothing());
    assert!(either!(1 | 2));
}
