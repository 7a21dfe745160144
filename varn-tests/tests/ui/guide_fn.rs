use varn::Varnable;

#[derive(Varnable)]
struct Handler<'a> {
    name: &'a str,
    on_event: fn(&'a str),
}

fn main() {}
