use varn::Varnable;

#[derive(Varnable)]
struct Boxed<'a> {
    name: &'a str,
    on_event: Box<dyn Fn(&'a str) + 'a>,
}

fn main() {}
