//! The environment variables that choose the C++ toolchain, read as the
//! `cc` crate reads them, so that what users set for every C and C++ build of
//! their graph holds here too: `CXX_<target>`, `CXX_<target with
//! underscores>`, `HOST_CXX` (`TARGET_CXX` in a cross build) and `CXX`, the
//! first set one for a tool, every set one for flags. Each variable read is
//! remembered, so that cargo reruns the build script when it changes.

use crate::refusal::Refusal;

/// A word of a flags variable, with the name of the variable.
pub struct Flag {
    pub var: String,
    pub word: String,
}

pub struct Env {
    target: String,
    kind: &'static str,
    read: Vec<String>,
}

impl Env {
    pub fn from_cargo() -> Result<Env, Refusal> {
        let target = cargo_var("TARGET")?;
        let kind = if cargo_var("HOST")? == target { "HOST" } else { "TARGET" };
        Ok(Env { target, kind, read: Vec::new() })
    }

    /// The names a variable is looked up by, the most specific first.
    fn variants(&self, var: &str) -> [String; 4] {
        let target = &self.target;
        let underscored = target.replace(['-', '.'], "_");
        [format!("{var}_{target}"), format!("{var}_{underscored}"), format!("{}_{var}", self.kind), var.to_owned()]
    }

    /// A variable without target variants, `None` when unset.
    pub fn plain(&mut self, var: &str) -> Option<String> {
        self.note(var);
        Some(std::env::var_os(var)?.to_string_lossy().into_owned())
    }

    /// A tool's variable: the first set variant, with its name.
    pub fn tool(&mut self, var: &str) -> Option<(String, String)> {
        for name in self.variants(var) {
            if let Some(value) = self.plain(&name) {
                return Some((name, value));
            }
        }
        None
    }

    /// A flags variable: the words of every set variant, the most general
    /// first so that the specific ones come later and win, each with the
    /// name of its variable. Words are split at white space, as cc splits
    /// them.
    pub fn flags(&mut self, var: &str, into: &mut Vec<Flag>) {
        let names = self.variants(var);
        for name in names.iter().rev() {
            if let Some(value) = self.plain(name) {
                for word in value.split_ascii_whitespace() {
                    into.push(Flag { var: name.clone(), word: word.to_owned() });
                }
            }
        }
    }

    /// Remembers a variable that is read elsewhere, by the compiler itself.
    pub fn note(&mut self, var: &str) {
        self.read.push(var.to_owned());
    }

    /// The `cargo:rerun-if-env-changed` lines of every variable read.
    pub fn print_reruns(&self) {
        for var in &self.read {
            println!("cargo:rerun-if-env-changed={var}");
        }
    }
}

/// A variable cargo sets for every build script.
fn cargo_var(var: &'static str) -> Result<String, Refusal> {
    match std::env::var(var) {
        Ok(value) => Ok(value),
        Err(_) => Err(Refusal::not_under_cargo(var)),
    }
}
