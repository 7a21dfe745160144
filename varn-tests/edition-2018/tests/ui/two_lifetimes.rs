use varn::Varnable;

#[derive(Varnable)]
struct Pair<'a, 'b, T> {
    left: &'a T,
    right: &'b T,
}

fn main() {}
