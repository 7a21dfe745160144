use varn::Varnable;

trait Source<'s> {}

#[derive(Varnable)]
struct Nested<'a, T>
where
    &'a T: for<'b> Source<'b>,
{
    value: &'a T,
}

fn main() {}
