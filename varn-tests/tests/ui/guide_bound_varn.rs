use varn::Varnable;

trait Source<'s> {}

#[derive(Varnable)]
struct Reader<'varn, S: Source<'varn>> {
    text: &'varn str,
    source: S,
}

fn main() {}
