//! The std types users hold in fields, one family per test: a marked type
//! holding them compiles only if each field's 'static form implements
//! `Varnable`, and the type and each field convert keeping their values.

use std::borrow::Cow;
use std::cmp::Reverse;
use std::collections::{BinaryHeap, HashMap, HashSet, LinkedList};
use std::ffi::{OsStr, OsString};
use std::hash::{BuildHasherDefault, DefaultHasher};
use std::mem::ManuallyDrop;
use std::num::Wrapping;
use std::ops::{Bound, Range, RangeFrom, RangeFull, RangeInclusive, RangeTo, RangeToInclusive};
use std::path::{Path, PathBuf};
use std::rc::Rc;
use std::sync::Arc;
use std::time::{Duration, Instant, SystemTime};

use varn::Varnable;
use varn_tests::check_conversions;

/// Each field's own conversions, at its 'static form.
macro_rules! check_each {
    ($($static_ty:ty = $value:expr;)*) => {
        $(check_conversions!($static_ty, $value, |_: &mut _| {});)*
    };
}

/// A hasher other than the default, which the conversions keep.
type Fixed = BuildHasherDefault<DefaultHasher>;

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct Index<'a> {
    by_name: HashMap<&'a str, Vec<&'a str>>,
    seen: HashSet<&'a str, Fixed>,
}

#[test]
fn hash_map_and_set() {
    let text = String::from("key value");
    let (key, value) = text.split_at(3);
    let index = Index { by_name: HashMap::from([(key, vec![value])]), seen: HashSet::from_iter([key]) };
    check_conversions!(Index<'static>, index, |i: &mut Index| i.by_name.clear());
    check_each! {
        HashMap<&'static str, &'static str> = HashMap::from([(key, value)]);
        HashSet<&'static str, Fixed> = HashSet::from_iter([key, value]);
    }
}

// `BinaryHeap` has no `PartialEq`: compared by its sorted elements.
#[derive(Varnable, Debug, Clone)]
#[varn(prove_covariance_manually)]
struct Queue<'a> {
    pending: BinaryHeap<Reverse<&'a str>>,
    log: LinkedList<&'a str>,
}

impl PartialEq for Queue<'_> {
    fn eq(&self, other: &Self) -> bool {
        self.pending.clone().into_sorted_vec() == other.pending.clone().into_sorted_vec() && self.log == other.log
    }
}

#[test]
fn heap_and_list() {
    let text = String::from("one two");
    let (one, two) = text.split_at(3);
    let queue = Queue { pending: BinaryHeap::from([Reverse(two), Reverse(one)]), log: LinkedList::from([one]) };
    check_conversions!(Queue<'static>, queue, |q: &mut Queue| q.log.push_back("three"));
    check_each! {
        LinkedList<&'static str> = LinkedList::from([one, two]);
    }
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct Shared<'a> {
    words: Rc<[&'a str]>,
    lines: Arc<[Cow<'a, str>]>,
}

#[test]
fn shared_slices() {
    let text = String::from("one two");
    let (one, two) = text.split_at(3);
    let shared = Shared { words: Rc::from([one, two]), lines: Arc::from([Cow::Borrowed(two)]) };
    check_conversions!(Shared<'static>, shared, |s: &mut Shared| s.words = Rc::from([]));
    check_each! {
        Rc<[&'static str]> = Rc::from(vec![one]);
        Arc<[&'static str]> = Arc::from(vec![two]);
    }
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct Paths<'a> {
    dir: &'a Path,
    name: &'a OsStr,
    file: Cow<'a, Path>,
    argument: Cow<'a, OsStr>,
    owned: PathBuf,
    variable: OsString,
}

#[test]
fn paths_and_os_strings() {
    let text = String::from("/tmp/file");
    let dir = Path::new(&text[..4]);
    let name = OsStr::new(&text[5..]);
    let paths = Paths {
        dir,
        name,
        file: Cow::Borrowed(Path::new(&text)),
        argument: Cow::Borrowed(name),
        owned: dir.join(name),
        variable: name.to_owned(),
    };
    check_conversions!(Paths<'static>, paths, |p: &mut Paths| p.file.to_mut().push("more"));
    check_each! {
        &'static Path = dir;
        &'static OsStr = name;
        Cow<'static, Path> = Cow::Borrowed(dir);
        Cow<'static, OsStr> = Cow::Borrowed(name);
        PathBuf = dir.join(name);
        OsString = name.to_owned();
    }
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct Timed<'a> {
    label: &'a str,
    started: Instant,
    at: SystemTime,
}

#[test]
fn instants() {
    let text = String::from("run");
    let (started, at) = (Instant::now(), SystemTime::now());
    let timed = Timed { label: &text, started, at };
    check_conversions!(Timed<'static>, timed, |t: &mut Timed| t.at += Duration::from_secs(1));
    check_each! {
        Instant = started;
        SystemTime = at;
    }
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct Spans<'a> {
    half_open: Range<&'a str>,
    closed: RangeInclusive<&'a str>,
    from: RangeFrom<&'a str>,
    to: RangeTo<&'a str>,
    to_closed: RangeToInclusive<&'a str>,
    all: RangeFull,
    bound: Bound<&'a str>,
}

#[test]
fn ranges() {
    let text = String::from("a z");
    let (a, z) = (&text[..1], &text[2..]);
    let spans = Spans {
        half_open: a..z,
        closed: a..=z,
        from: a..,
        to: ..z,
        to_closed: ..=z,
        all: ..,
        bound: Bound::Excluded(z),
    };
    check_conversions!(Spans<'static>, spans, |s: &mut Spans| s.bound = Bound::Unbounded);
    check_each! {
        Range<&'static str> = a..z;
        RangeInclusive<&'static str> = a..=z;
        RangeFrom<&'static str> = a..;
        RangeTo<&'static str> = ..z;
        RangeToInclusive<&'static str> = ..=z;
        RangeFull = ..;
        Bound<&'static str> = Bound::Included(a);
    }
}

#[derive(Varnable, Debug, PartialEq, Clone)]
#[varn(prove_covariance_manually)]
struct Wrapped<'a> {
    count: Wrapping<&'a u32>,
    order: Reverse<&'a str>,
    kept: ManuallyDrop<&'a str>,
}

#[test]
fn wrappers() {
    let text = String::from("word");
    let text = text.as_str();
    let count = 7;
    let wrapped = Wrapped { count: Wrapping(&count), order: Reverse(text), kept: ManuallyDrop::new(text) };
    check_conversions!(Wrapped<'static>, wrapped, |w: &mut Wrapped| *w.kept = "other");
    check_each! {
        Wrapping<&'static u32> = Wrapping(&count);
        Reverse<&'static str> = Reverse(text);
        ManuallyDrop<&'static str> = ManuallyDrop::new(text);
    }
}
