// A known limitation: bounds that name the type's own lifetime are copied
// into the implementation as written, where that lifetime is not declared.
use varn::Varnable;

#[derive(Varnable)]
struct Outlives<'a, T: 'a> {
    value: &'a T,
}

#[derive(Varnable)]
struct WhereOutlives<'a, T>
where
    T: 'a,
{
    value: &'a T,
}

fn main() {}
