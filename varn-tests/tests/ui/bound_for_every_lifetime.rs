// A bound that names the type's lifetime is asked of every lifetime at
// once: for parameters that meet it only at some, the implementation does
// not apply.
use varn::Varnable;

trait Source<'a> {
    fn piece(&self) -> &'a str;
}

struct StaticOnly;

impl Source<'static> for StaticOnly {
    fn piece(&self) -> &'static str {
        "static"
    }
}

#[derive(Varnable)]
struct Reader<'a, S: Source<'a>> {
    text: &'a str,
    source: S,
}

fn main() {
    // SAFETY: nothing is borrowed.
    let stored: Reader<'static, StaticOnly> =
        unsafe { Varnable::make(Reader { text: "text", source: StaticOnly }) };
    let _ = stored.transform();
}
