use varn::Varnable;

#[derive(Varnable)]
struct Items<'a, I: Iterator<Item = &'a u8>> {
    bytes: &'a [u8],
    iter: I,
}

fn main() {}
