//! A client of cargo's jobserver, so that the compilers started here share
//! the build's `-j` with everything else cargo runs. The protocol is make's:
//! `CARGO_MAKEFLAGS` names a pipe (`--jobserver-auth=R,W`, two inherited file
//! descriptors) or a named FIFO (`--jobserver-auth=fifo:PATH`); each byte in
//! it is a token, one more job may run for each token read, and each token
//! goes back, the same byte, when its job is done. The build script holds one
//! job without a token: its first compiler needs none.
//!
//! Tokens are read without blocking, so that a build that has started all its
//! compilers never waits on the pipe, and none is left read at exit. The pipe
//! is opened again through `/proc/self/fd`, which gives this process a file
//! of its own to make non-blocking, leaving cargo's as it was.

use std::fs::File;
use std::io::{ErrorKind, Read, Write};
use std::os::unix::fs::{FileTypeExt, OpenOptionsExt};

/// `O_NONBLOCK` of Linux, which most architectures share.
#[cfg(any(target_arch = "mips", target_arch = "mips64", target_arch = "mips32r6", target_arch = "mips64r6"))]
const O_NONBLOCK: i32 = 0x80;
#[cfg(any(target_arch = "sparc", target_arch = "sparc64"))]
const O_NONBLOCK: i32 = 0x4000;
#[cfg(not(any(
    target_arch = "mips",
    target_arch = "mips64",
    target_arch = "mips32r6",
    target_arch = "mips64r6",
    target_arch = "sparc",
    target_arch = "sparc64"
)))]
const O_NONBLOCK: i32 = 0o4000;

pub struct Jobserver {
    pipe: File,
}

impl Jobserver {
    /// The jobserver cargo passes down, if any can be used. One that cannot
    /// (a descriptor that was not inherited, an auth this client does not
    /// read) refuses nothing: the compilers then keep to cargo's `-j` alone,
    /// as cc's do when their jobserver client fails.
    pub fn from_cargo() -> Option<Jobserver> {
        let flags = std::env::var("CARGO_MAKEFLAGS").ok()?;
        // make 4.2 and later write --jobserver-auth, older ones
        // --jobserver-fds; the last one given holds.
        let mut auth = None;
        for word in flags.split_ascii_whitespace() {
            if let Some(value) = word.strip_prefix("--jobserver-auth=") {
                auth = Some(value);
            } else if let Some(value) = word.strip_prefix("--jobserver-fds=") {
                auth = Some(value);
            }
        }
        let auth = auth?;
        let path = match auth.strip_prefix("fifo:") {
            Some(path) => path.to_owned(),
            None => {
                let (read, write) = auth.split_once(',')?;
                let (read, _): (usize, usize) = (read.parse().ok()?, write.parse().ok()?);
                format!("/proc/self/fd/{read}")
            }
        };
        // A descriptor that was not inherited may be closed, or reused by
        // something else than a pipe.
        if !matches!(std::fs::metadata(&path), Ok(meta) if meta.file_type().is_fifo()) {
            return None;
        }
        let pipe = File::options().read(true).write(true).custom_flags(O_NONBLOCK).open(&path).ok()?;
        Some(Jobserver { pipe })
    }

    /// A token, if one is free now.
    pub fn try_acquire(&self) -> Option<u8> {
        let mut byte = [0u8];
        loop {
            match (&self.pipe).read(&mut byte) {
                Ok(1) => return Some(byte[0]),
                Err(error) if error.kind() == ErrorKind::Interrupted => continue,
                _ => return None,
            }
        }
    }

    /// Gives a token back.
    pub fn release(&self, token: u8) {
        // The pipe has room for every token there is, so the write does not
        // wait; a failing one would only lose cargo a job, not the build.
        let _ = (&self.pipe).write_all(&[token]);
    }
}
